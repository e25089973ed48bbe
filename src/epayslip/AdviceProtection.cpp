#include "epayslip/AdviceProtection.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

namespace epayslip {
namespace {

std::unique_ptr<QPDF> Open(std::string_view pdf, const std::string& password) {
    auto document = std::make_unique<QPDF>();
    // Damage is an error here, not something to repair quietly and warn about.
    document->setSuppressWarnings(true);
    document->setAttemptRecovery(false);
    document->processMemoryFile("pay advice", pdf.data(), pdf.size(), password.c_str());
    return document;
}

}  // namespace

std::string ProtectPdf(std::string_view pdf, const std::string& userPassword, const std::string& ownerPassword) {
    try {
        std::unique_ptr<QPDF> document = Open(pdf, "");
        QPDFWriter writer(*document);
        writer.setOutputMemory();
        writer.setR6EncryptionParameters(userPassword.c_str(), ownerPassword.c_str(), true, true, true, true, true,
                                         true, qpdf_r3p_full, true);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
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
    std::vector<QPDFPageObjectHelper> pages;
    std::unique_ptr<QPDF> document;
    try {
        document = Open(pdf, password);
        if (document->isEncrypted() != encrypted)
            throw AdviceCheckError(encrypted ? "the pay advice is not protected" : "the pay advice is protected");
        pages = QPDFPageDocumentHelper(*document).getAllPages();
        // Decrypting and inflating every stream shows a wrong key or damaged
        // data, which opening alone does not; a damaged font spoils the page
        // as surely as damaged page content. Images stay compressed.
        for (QPDFObjectHandle& object : document->getAllObjects()) {
            if (!object.isStream()) continue;
            Pl_Discard discard;
            bool filtered = false;
            if (!object.pipeStreamData(&discard, &filtered, 0, qpdf_dl_generalized, true, false))
                throw AdviceCheckError("the pay advice has damaged data in object " +
                                       std::to_string(object.getObjectID()));
        }
    } catch (const AdviceCheckError&) {
        throw;
    } catch (const std::exception& e) {
        throw AdviceCheckError(std::string("the pay advice does not open: ") + e.what());
    }
    if (static_cast<int>(pages.size()) != expectedPages)
        throw AdviceCheckError("the pay advice has " + std::to_string(pages.size()) + " pages instead of " +
                               std::to_string(expectedPages));
}

}  // namespace epayslip
