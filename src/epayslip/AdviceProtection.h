#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace epayslip {

// A finished advice that fails its check; what() says what is wrong with it.
class AdviceCheckError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A protected document and the key its contents are encrypted with; the key
// lets the check open it without deriving it again from the password.
struct ProtectedPdf {
    std::string pdf;
    std::string fileKey;  // 32 bytes; secret, never stored
};

// Encrypts a finished PDF with AES-256 (PDF 2.0, revision 6): the user
// password opens it, the owner password lifts the restrictions; printing,
// copying, changing and filling in are all allowed. An empty user password
// still gives an encrypted document that opens without asking. Throws
// AdviceCheckError when the input is not a PDF.
ProtectedPdf ProtectPdf(std::string_view pdf, const std::string& userPassword, const std::string& ownerPassword);

// Opens the document in memory with the password (empty: none) and decodes
// every stream of it (page contents, fonts), so that a document that would
// not open or show for its reader, is not protected as asked, or has another
// number of pages than expected is caught before it is stored. Throws
// AdviceCheckError.
void CheckAdvice(std::string_view pdf, const std::string& password, bool encrypted, int expectedPages);

// The same check of a protected document, opened with the key ProtectPdf
// gave: the password is tested against the document's own dictionary as a
// reader tests it (user password, else owner password) and the key against
// its permissions entry, and the streams are decoded with the key, which
// spares the slow derivations of opening it with the password alone.
void CheckAdvice(std::string_view pdf, const std::string& password, const std::string& fileKey, int expectedPages);

// The number of pages of a document that opens with the password; throws
// AdviceCheckError otherwise (a wrong password included).
int PdfPageCount(std::string_view pdf, const std::string& password);

}  // namespace epayslip
