/*
 * Passes each page and the final Finish to a PDF writer and, when a PNG folder was given, to a PNG
 * writer too, PDF first; group starts and ends reach only the PDF writer.
 */
#include "report/engine/FileSink.h"

namespace report {

FileSink::FileSink(const std::string& pdfPath, const std::string& pngFolder) : pdf_(pdfPath) {
    if (!pngFolder.empty()) png_.emplace(pngFolder);
}

void FileSink::BeginGroup(const std::string& key, int groupNumber) { pdf_.BeginGroup(key, groupNumber); }

void FileSink::AddPage(const Page& page) {
    pdf_.AddPage(page);
    if (png_) png_->AddPage(page);
}

void FileSink::EndGroup(const std::string& key) { pdf_.EndGroup(key); }

void FileSink::Finish() {
    pdf_.Finish();
    if (png_) png_->Finish();
}

}  // namespace report
