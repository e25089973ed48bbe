#pragma once

#include <QByteArray>
#include <memory>
#include <string>

#include "report/engine/PageSink.h"

class QIODevice;

namespace report {

class ReportLayout;
class RowSource;

// Writes pages one after another into one PDF (A4 or the pages' own size),
// fonts embedded as subsets. Only the page being drawn is held, so a file of
// ten thousand pages costs no more memory than one of ten.
class PdfSink : public PageSink {
public:
    // Throws std::runtime_error ("cannot write PATH: reason").
    explicit PdfSink(const std::string& path);
    // The device must stay open until Finish.
    explicit PdfSink(QIODevice& device);
    ~PdfSink() override;

    void SetTitle(const std::string& title);
    void AddPage(const Page& page) override;
    // Ends the document. A render without pages leaves one blank page, as a
    // PDF needs one.
    void Finish() override;
    int PageCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Renders every row into one PDF in memory (one employee's rows: one advice).
QByteArray RenderPdf(ReportLayout& layout, RowSource& rows);

}  // namespace report
