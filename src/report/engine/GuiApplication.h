#pragma once

namespace report {

// Makes sure a QGuiApplication exists, which fonts and painting need; creates
// one for tools and tests that run without a display (QT_QPA_PLATFORM is set
// to "offscreen" when neither DISPLAY nor WAYLAND_DISPLAY is set). A caller
// that shows widgets creates its QApplication first.
void EnsureGuiApplication();

}  // namespace report
