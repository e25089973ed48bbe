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

// Encrypts a finished PDF with AES-256 (PDF 2.0, revision 6): the user
// password opens it, the owner password lifts the restrictions; printing,
// copying, changing and filling in are all allowed. An empty user password
// still gives an encrypted document that opens without asking. Throws
// AdviceCheckError when the input is not a PDF.
std::string ProtectPdf(std::string_view pdf, const std::string& userPassword, const std::string& ownerPassword);

// Opens the document in memory with the password (empty: none) and decodes
// every stream of it (page contents, fonts), so that a document that would
// not open or show for its reader, is not protected as asked, or has another
// number of pages than expected is caught before it is stored. Throws
// AdviceCheckError.
void CheckAdvice(std::string_view pdf, const std::string& password, bool encrypted, int expectedPages);

// The number of pages of a document that opens with the password; throws
// AdviceCheckError otherwise (a wrong password included).
int PdfPageCount(std::string_view pdf, const std::string& password);

}  // namespace epayslip
