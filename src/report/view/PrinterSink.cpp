/*
 * Draws report pages on a caller-supplied QPrinter. The first AddPage sets the paper size and
 * orientation from that page and starts the painter, and each later AddPage starts a new sheet.
 * Finish or the destructor then ends the print job.
 */
#include "report/view/PrinterSink.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <stdexcept>

namespace report {

struct PrinterSink::Impl {
    QPainter painter;
    int count = 0;
};

PrinterSink::PrinterSink(QPrinter& printer) : printer_(printer), impl_(std::make_unique<Impl>()) {
    printer_.setFullPage(true);
}

PrinterSink::~PrinterSink() {
    if (impl_->painter.isActive()) impl_->painter.end();
}

void PrinterSink::AddPage(const Page& page) {
    // Only the first page sets the layout; later pages print on that paper whatever their own
    // size. If begin fails, count stays 0, so the next AddPage tries the layout and begin again.
    if (impl_->count == 0) {
        printer_.setPageLayout(QPageLayout(QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter),
                                           page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait,
                                           QMarginsF(0, 0, 0, 0)));
        if (!impl_->painter.begin(&printer_)) throw std::runtime_error("cannot start printing");
    } else {
        printer_.newPage();
    }
    pages_.Paint(impl_->painter, page);
    // The count rises only after painting succeeds.
    ++impl_->count;
}

void PrinterSink::Finish() {
    if (impl_->painter.isActive()) impl_->painter.end();
}

}  // namespace report
