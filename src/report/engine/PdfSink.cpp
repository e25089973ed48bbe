/*
 * Streams pages into one PDF through QPdfWriter and a single QPainter that stays active from the
 * first page to Finish. Each page gets its own size and orientation, with the layout switched only
 * when a page differs from the one before. The target is either a file the sink opens and owns or
 * a caller's device.
 */
#include "report/engine/PdfSink.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

#include "report/engine/GuiApplication.h"
#include "report/engine/PagePainter.h"
#include "report/engine/Renderer.h"

namespace report {
namespace {

// Orientation follows the longer side and margins are zero, so the page's millimetre origin is the
// paper's corner.
QPageLayout LayoutFor(const Page& page) {
    return QPageLayout(QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter),
                       page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}  // namespace

struct PdfSink::Impl {
    std::unique_ptr<QFile> file;
    QPdfWriter writer;
    QPainter painter;
    PagePainter pages;
    int count = 0;
    bool finished = false;

    explicit Impl(QIODevice* device) : writer(device) {
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("payslip"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    }

    void Add(const Page& page) {
        QPageLayout layout = LayoutFor(page);
        // The layout must be set before painter.begin, which starts the first page; later pages
        // change it only when needed, before newPage.
        if (count == 0) {
            writer.setPageLayout(layout);
            if (!painter.begin(&writer)) throw std::runtime_error("cannot start the PDF document");
        } else {
            if (!layout.isEquivalentTo(writer.pageLayout())) writer.setPageLayout(layout);
            writer.newPage();
        }
        pages.Paint(painter, page);
        ++count;
    }

    void End() {
        if (finished) return;
        finished = true;
        // With no page added, beginning and ending the painter yields one blank A4 page from the
        // constructor's layout; the flag makes repeated calls harmless.
        if (count == 0 && !painter.begin(&writer)) throw std::runtime_error("cannot start the PDF document");
        painter.end();
        // A caller's device stays open; only a file the sink opened is closed.
        if (file) file->close();
    }
};

namespace {

std::unique_ptr<QFile> OpenFile(const std::string& path) {
    RequireGuiApplication();
    auto file = std::make_unique<QFile>(QString::fromStdString(path));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("cannot write " + path + ": " + file->errorString().toStdString());
    }
    return file;
}

}  // namespace

PdfSink::PdfSink(const std::string& path) {
    auto file = OpenFile(path);
    // Impl keeps the file after the writer receives its pointer, so the file lives as long as the
    // writer.
    impl_ = std::make_unique<Impl>(file.get());
    impl_->file = std::move(file);
}

PdfSink::PdfSink(QIODevice& device) {
    RequireGuiApplication();
    impl_ = std::make_unique<Impl>(&device);
}

PdfSink::~PdfSink() {
    // Ends a painter still active when Finish was never called.
    if (impl_->painter.isActive()) impl_->painter.end();
}

void PdfSink::SetTitle(const std::string& title) { impl_->writer.setTitle(QString::fromStdString(title)); }
void PdfSink::AddPage(const Page& page) { impl_->Add(page); }
void PdfSink::Finish() { impl_->End(); }
int PdfSink::PageCount() const { return impl_->count; }

QByteArray RenderPdf(ReportLayout& layout, RowSource& rows) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        PdfSink sink(buffer);
        Renderer(layout).Run(rows, sink);
    }
    return bytes;
}

}  // namespace report
