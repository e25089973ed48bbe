#pragma once

#include <memory>
#include <string>

#include "report/engine/PageSink.h"

class QIODevice;

namespace report {

// Writes pages into one PDF by turning the page's display list straight into
// PDF operators: one text operator per run, TrueType faces embedded once as
// subsets at the end. It draws what PagePainter draws on a QPdfWriter, at
// about a third of the cost and two thirds of the size, which is what lets a
// preview of a whole large employer keep up with its layout. Pages are
// written as they come; only the object offsets and the fonts' used glyphs
// are held.
class DirectPdfSink : public PageSink {
public:
    // Throws std::runtime_error ("cannot write PATH: reason"). The file is
    // replaced only when the document is finished.
    explicit DirectPdfSink(const std::string& path);
    // The device must stay open until Finish.
    explicit DirectPdfSink(QIODevice& device);
    ~DirectPdfSink() override;

    void SetTitle(const std::string& title);
    // Throws std::runtime_error when the file cannot be written (disk full).
    void AddPage(const Page& page) override;
    // Ends the document. A render without pages leaves one blank page, as a
    // PDF needs one.
    void Finish() override;
    int PageCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace report
