/*
 * Paints a page's display list in three passes, images, then lines, then texts, turning
 * millimetres into device units at the device's logical resolution. Fonts and their metrics are
 * cached per FontDef and resolution across calls, so later pages reuse fonts already measured.
 */
#include "report/engine/PagePainter.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include "report/engine/Fonts.h"

namespace report {

PagePainter::FontEntry& PagePainter::Font(const FontDef& def, QPainter& painter, int dpi) {
    for (auto& entry : fonts_) {
        if (entry->dpi == dpi && entry->def == def) return *entry;
    }
    QFont font = ToQFont(def);
    // Entries sit behind unique_ptr so references returned earlier stay valid when the vector
    // grows; the metrics are measured on the painter's device.
    fonts_.push_back(std::make_unique<FontEntry>(FontEntry{def, dpi, font, QFontMetricsF(font, painter.device())}));
    return *fonts_.back();
}

void PagePainter::Paint(QPainter& painter, const Page& page) {
    const int dpi = painter.device()->logicalDpiX();
    // Device units per millimetre: at 1200 dpi one millimetre is about 47.24 units.
    const double unit = dpi / 25.4;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    for (const auto& item : page.images) {
        if (!item.image) continue;
        QRectF target(item.box.left * unit, item.box.top * unit, item.box.width * unit, item.box.height * unit);
        painter.drawImage(target, *item.image);
    }

    QPen pen(Qt::black);
    pen.setCapStyle(Qt::FlatCap);
    for (const auto& line : page.lines) {
        // Pen widths are in points of 1/72 inch: 0.75 points at 1200 dpi draw 12.5 units wide.
        pen.setWidthF(line.penWidth * dpi / 72.0);
        painter.setPen(pen);
        painter.drawLine(QLineF(line.x1 * unit, line.y1 * unit, line.x2 * unit, line.y2 * unit));
    }

    painter.setPen(Qt::black);
    const FontEntry* current = nullptr;
    for (const auto& run : page.texts) {
        FontEntry& entry = Font(run.font, painter, dpi);
        // The painter's font changes only when a run's font entry differs from the previous run's.
        if (&entry != current) {
            painter.setFont(entry.font);
            current = &entry;
        }
        QString text = QString::fromUtf8(run.text.data(), static_cast<qsizetype>(run.text.size()));
        double x = run.box.left * unit;
        if (run.align != Align::Left) {
            double free = run.box.width * unit - entry.metrics.horizontalAdvance(text);
            // Right alignment adds all the free space and centring adds half; text wider than its
            // box gives negative free space and extends left of the box.
            x += run.align == Align::Right ? free : free / 2;
        }
        // The box top is the top of the text, so the baseline sits one ascent lower.
        painter.drawText(QPointF(x, run.box.top * unit + entry.metrics.ascent()), text);
    }
    painter.restore();
}

}  // namespace report
