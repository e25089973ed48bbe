/*
 * Builds one in-memory PDF per group: BeginGroup opens a fresh buffer and PdfSink, AddPage writes
 * into it, and EndGroup finishes the document and passes its bytes to the handler with the group
 * key.
 */
#include "report/engine/PdfGroupSink.h"

#include <QBuffer>
#include <stdexcept>

#include "report/engine/PdfSink.h"

namespace report {

struct PdfGroupSink::Document {
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<PdfSink> sink;
};

PdfGroupSink::PdfGroupSink(Handler handler) : handler_(std::move(handler)) {}
PdfGroupSink::~PdfGroupSink() = default;

void PdfGroupSink::BeginGroup(const std::string& key, int groupNumber) {
    document_ = std::make_unique<Document>();
    document_->buffer.open(QIODevice::WriteOnly);
    document_->sink = std::make_unique<PdfSink>(document_->buffer);
}

void PdfGroupSink::AddPage(const Page& page) {
    if (!document_) throw std::logic_error("PdfGroupSink needs a layout that starts every group on a new page");
    document_->sink->AddPage(page);
}

void PdfGroupSink::EndGroup(const std::string& key) {
    if (!document_) return;
    document_->sink->Finish();
    document_->buffer.close();
    // Moving the document out first leaves no open document while the handler runs; it is
    // destroyed when EndGroup returns.
    std::unique_ptr<Document> done = std::move(document_);
    handler_(key, done->bytes);
}

}  // namespace report
