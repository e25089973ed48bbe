#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <memory>
#include <vector>

#include "report/engine/Page.h"

class QPainter;

namespace report {

// Draws pages with QPainter on any device (PDF, printer, image, widget):
// millimetres become device units through the device's resolution, so a
// scaled painter (preview zoom) scales the whole page.
class PagePainter {
public:
    // The page's top-left corner goes to the painter's origin; the page is
    // not cleared (a white background is the device's business).
    void Paint(QPainter& painter, const Page& page);

private:
    struct FontEntry {
        FontDef def;
        int dpi;
        QFont font;
        QFontMetricsF metrics;
    };
    FontEntry& Font(const FontDef& def, QPainter& painter, int dpi);
    std::vector<std::unique_ptr<FontEntry>> fonts_;
};

}  // namespace report
