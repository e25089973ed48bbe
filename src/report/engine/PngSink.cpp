/*
 * Draws each page it receives into a white RGB image whose pixel size comes from the page's
 * millimetre size and the resolution. PagePainter does the drawing, and the image is saved as
 * page-NNNN.png in the folder, which the constructor creates. LastFile reports the path written
 * last.
 */
#include "report/engine/PngSink.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "report/engine/GuiApplication.h"

namespace report {

PngSink::PngSink(std::string folder, double dpi) : folder_(std::move(folder)), dpi_(dpi) {
    RequireGuiApplication();
    QDir().mkpath(QString::fromStdString(folder_));
}

void PngSink::AddPage(const Page& page) {
    // Millimetres to pixels: a 210 mm wide page at 150 dpi gives 210 / 25.4 * 150 ≈ 1240 pixels.
    const int width = static_cast<int>(std::lround(page.width / 25.4 * dpi_));
    const int height = static_cast<int>(std::lround(page.height / 25.4 * dpi_));
    QImage image(width, height, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi_ / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        // The painter lives in its own scope so that it has ended on the image before the image is
        // saved.
        QPainter painter(&image);
        painter_.Paint(painter, page);
    }
    char name[32];
    std::snprintf(name, sizeof name, "page-%04d.png", page.number);
    lastFile_ = folder_ + "/" + name;
    if (!image.save(QString::fromStdString(lastFile_), "PNG")) throw std::runtime_error("cannot write " + lastFile_);
}

}  // namespace report
