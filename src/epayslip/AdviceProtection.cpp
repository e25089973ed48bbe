/*
 * Encrypts a painted pay advice with AES-256 (revision 6 standard security) and checks a finished
 * advice. ProtectPdf gets the encryption values and file key from MakeR6Security, puts them into a
 * tiny carrier PDF, opens the carrier with that key and has the writer copy the carrier's
 * encryption to the advice. It returns the file key along with the bytes. One CheckAdvice overload
 * opens with the key and then tests the password and /Perms itself; the other opens with a
 * password. In both, every stream is decoded and the page count is compared, and failures come out
 * as AdviceCheckError.
 */
#include "epayslip/AdviceProtection.h"

#include <openssl/rand.h>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <memory>

#include "epayslip/PdfSecurityR6.h"

namespace epayslip {
namespace {

std::unique_ptr<QPDF> Open(std::string_view pdf, const std::string& password, bool passwordIsHexKey = false) {
    auto document = std::make_unique<QPDF>();
    // Damage is an error here, not something to repair quietly and warn about.
    document->setSuppressWarnings(true);
    document->setAttemptRecovery(false);
    // When the flag is set, the password given is the file key in hex, not a user or owner
    // password.
    document->setPasswordIsHexKey(passwordIsHexKey);
    document->processMemoryFile("pay advice", pdf.data(), pdf.size(), password.c_str());
    return document;
}

// An empty document whose only purpose is its encryption dictionary: opened
// with the file key, it hands the writer the dictionary and the key, so that
// the PDF library encrypts without deriving anything from the passwords.
std::string EncryptionCarrier(const R6Security& s) {
    // Sixteen random bytes serve as both halves of the document id.
    unsigned char idBytes[16];
    if (RAND_bytes(idBytes, sizeof idBytes) != 1) throw std::runtime_error("no random bytes for the document id");
    const std::string id = QUtil::hex_encode(std::string(reinterpret_cast<const char*>(idBytes), sizeof idBytes));
    // Numbered 1 to 3 in order: catalog, empty page tree and encryption dictionary. The trailer's
    // /Root 1 and /Encrypt 3 depend on that order.
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [] /Count 0 >>",
        "<< /Filter /Standard /V 5 /R 6 /Length 256 /P " + std::to_string(s.P) +
            " /EncryptMetadata true /CF << /StdCF << /AuthEvent /DocOpen /CFM /AESV3 /Length 32 >> >>"
            " /StmF /StdCF /StrF /StdCF /O <" +
            QUtil::hex_encode(s.O) + "> /U <" + QUtil::hex_encode(s.U) + "> /OE <" + QUtil::hex_encode(s.OE) +
            "> /UE <" + QUtil::hex_encode(s.UE) + "> /Perms <" + QUtil::hex_encode(s.Perms) + "> >>",
    };
    std::string pdf = "%PDF-1.7\n";
    // The table starts with the free entry for object 0, and each entry must be exactly 20 bytes.
    std::string xref = "xref\n0 4\n0000000000 65535 f \n";
    int number = 0;
    for (const std::string& object : objects) {
        char entry[21];
        // Ten digits, space, "00000", space, "n", space and newline make 20 bytes; 21 leaves room
        // for the terminating NUL. The offset is taken before the object is appended, so it points
        // at the "obj" line: the first object sits at 9, after the 9-byte header.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.size());
        xref += entry;
        pdf += std::to_string(++number) + " 0 obj\n" + object + "\nendobj\n";
    }
    // startxref must give the byte offset of the "xref" keyword.
    const std::size_t xrefOffset = pdf.size();
    pdf += xref + "trailer\n<< /Size 4 /Root 1 0 R /Encrypt 3 0 R /ID [<" + id + "> <" + id + ">] >>\nstartxref\n" +
           std::to_string(xrefOffset) + "\n%%EOF\n";
    return pdf;
}

// Decrypting and inflating every stream shows a wrong key or damaged data,
// which opening alone does not; a damaged font spoils the page as surely as
// damaged page content. Images stay compressed. Returns the page count.
std::size_t DecodeEverything(QPDF& document) {
    const std::size_t pages = QPDFPageDocumentHelper(document).getAllPages().size();
    for (QPDFObjectHandle& object : document.getAllObjects()) {
        if (!object.isStream()) continue;
        Pl_Discard discard;
        bool filtered = false;
        // Generalized decoding undoes the general filters but leaves image compressions alone, and
        // the data goes to a discard sink. A false return means a stream could not be decrypted or
        // inflated.
        if (!object.pipeStreamData(&discard, &filtered, 0, qpdf_dl_generalized, true, false))
            throw AdviceCheckError("the pay advice has damaged data in object " + std::to_string(object.getObjectID()));
    }
    return pages;
}

void CheckPageCount(std::size_t pages, int expectedPages) {
    if (static_cast<int>(pages) != expectedPages)
        throw AdviceCheckError("the pay advice has " + std::to_string(pages) + " pages instead of " +
                               std::to_string(expectedPages));
}

}  // namespace

ProtectedPdf ProtectPdf(std::string_view pdf, const std::string& userPassword, const std::string& ownerPassword) {
    try {
        // The painted advice is unencrypted, so it opens with an empty password.
        std::unique_ptr<QPDF> document = Open(pdf, "");
        R6Security security = MakeR6Security(userPassword, ownerPassword);
        const std::string carrierPdf = EncryptionCarrier(security);
        // Opened with the hex file key, the carrier passes its dictionary and key to the writer
        // without the passwords being derived again.
        std::unique_ptr<QPDF> carrier = Open(carrierPdf, QUtil::hex_encode(security.fileKey), true);
        QPDFWriter writer(*document);
        writer.setOutputMemory();
        writer.copyEncryptionParameters(*carrier);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // The file key goes back with the PDF so that the check can open the document without the
        // password.
        return {{reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()}, std::move(security.fileKey)};
    } catch (const std::exception& e) {
        throw AdviceCheckError(std::string("cannot protect the pay advice: ") + e.what());
    }
}

int PdfPageCount(std::string_view pdf, const std::string& password) {
    try {
        std::unique_ptr<QPDF> document = Open(pdf, password);
        return static_cast<int>(QPDFPageDocumentHelper(*document).getAllPages().size());
    } catch (const std::exception& e) {
        throw AdviceCheckError(std::string("the pay advice does not open: ") + e.what());
    }
}

void CheckAdvice(std::string_view pdf, const std::string& password, bool encrypted, int expectedPages) {
    std::size_t pages = 0;
    try {
        std::unique_ptr<QPDF> document = Open(pdf, password);
        if (document->isEncrypted() != encrypted)
            throw AdviceCheckError(encrypted ? "the pay advice is not protected" : "the pay advice is protected");
        pages = DecodeEverything(*document);
    } catch (const AdviceCheckError&) {
        throw;
    } catch (const std::exception& e) {
        throw AdviceCheckError(std::string("the pay advice does not open: ") + e.what());
    }
    CheckPageCount(pages, expectedPages);
}

void CheckAdvice(std::string_view pdf, const std::string& password, const std::string& fileKey, int expectedPages) {
    std::size_t pages = 0;
    try {
        // Opening with the key proves nothing about the password, which is why the password and
        // /Perms are tested explicitly below.
        std::unique_ptr<QPDF> document = Open(pdf, QUtil::hex_encode(fileKey), true);
        if (!document->isEncrypted()) throw AdviceCheckError("the pay advice is not protected");
        QPDFObjectHandle encrypt = document->getTrailer().getKey("/Encrypt");
        if (encrypt.getKey("/V").getIntValue() != 5 || encrypt.getKey("/R").getIntValue() != 6)
            throw AdviceCheckError("the pay advice is not protected with AES-256");
        const std::string U = encrypt.getKey("/U").getStringValue();
        const std::string O = encrypt.getKey("/O").getStringValue();
        // Either the user or the owner password is accepted.
        if (!IsR6UserPassword(password, U) && !IsR6OwnerPassword(password, O, U))
            throw AdviceCheckError("the pay advice does not open: invalid password");
        // /Perms, decrypted with the file key, must agree with /P; otherwise the key does not
        // belong to this dictionary.
        if (!R6PermsMatch(fileKey, encrypt.getKey("/Perms").getStringValue(),
                          static_cast<int>(encrypt.getKey("/P").getIntValue())))
            throw AdviceCheckError("the pay advice does not open: its key does not match it");
        pages = DecodeEverything(*document);
    } catch (const AdviceCheckError&) {
        throw;
    } catch (const std::exception& e) {
        throw AdviceCheckError(std::string("the pay advice does not open: ") + e.what());
    }
    CheckPageCount(pages, expectedPages);
}

}  // namespace epayslip
