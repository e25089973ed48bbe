#pragma once

#include <string>

class QWidget;

namespace util {

// Renders a window as it would appear on screen (also offscreen, without
// showing it) and writes it to path as a PNG at 100 %. Throws
// std::runtime_error naming the path when the file cannot be written.
void SaveWindowImage(QWidget& window, const std::string& path);

}  // namespace util
