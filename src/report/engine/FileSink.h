#pragma once

#include <optional>
#include <string>

#include "report/engine/PageSink.h"
#include "report/engine/DirectPdfSink.h"
#include "report/engine/PngSink.h"

namespace report {

// A report written to files: one PDF, and every page also as a PNG in a
// folder when one is given (named by page number, as PngSink does).
class FileSink : public PageSink {
public:
    // An empty pngFolder writes no PNG. Throws what DirectPdfSink and PngSink throw.
    FileSink(const std::string& pdfPath, const std::string& pngFolder);

    void BeginGroup(const std::string& key, int groupNumber) override;
    void AddPage(const Page& page) override;
    void EndGroup(const std::string& key) override;
    void Finish() override;

private:
    DirectPdfSink pdf_;
    std::optional<PngSink> png_;
};

}  // namespace report
