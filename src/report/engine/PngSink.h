#pragma once

#include <string>

#include "report/engine/PagePainter.h"
#include "report/engine/PageSink.h"

namespace report {

// One PNG file per page, FOLDER/page-0001.png and on, drawn on white at the
// given resolution.
class PngSink : public PageSink {
public:
    // Creates the folder when missing.
    explicit PngSink(std::string folder, double dpi = 150);
    // Throws std::runtime_error ("cannot write FILE") when a file fails.
    void AddPage(const Page& page) override;
    const std::string& LastFile() const { return lastFile_; }

private:
    std::string folder_;
    double dpi_;
    PagePainter painter_;
    std::string lastFile_;
};

}  // namespace report
