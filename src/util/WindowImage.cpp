#include "util/WindowImage.h"

#include <stdexcept>

#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <QWidget>

namespace util {

void SaveWindowImage(QWidget& window, const std::string& path) {
    // A window never shown has not been laid out yet; its size stays as set.
    window.ensurePolished();
    if (window.layout() != nullptr) window.layout()->activate();
    QImage image = window.grab().toImage();
    image.setDevicePixelRatio(1.0);
    if (!image.save(QString::fromStdString(path), "PNG")) {
        throw std::runtime_error("cannot write the window image " + path);
    }
}

}  // namespace util
