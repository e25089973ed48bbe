#pragma once

#include "report/engine/PagePainter.h"
#include "report/engine/PageSink.h"

class QPrinter;

namespace report {

// Prints pages on a QPrinter set up by the caller (printer name, copies);
// each page is drawn from the paper's top-left corner, without margins.
class PrinterSink : public PageSink {
public:
    explicit PrinterSink(QPrinter& printer);
    ~PrinterSink() override;

    void AddPage(const Page& page) override;
    void Finish() override;

private:
    QPrinter& printer_;
    PagePainter pages_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace report
