#pragma once

namespace tool {

// The QGuiApplication of a command that paints; the first call creates it and
// it lives until the process ends, as the report engine keeps fonts beyond
// main's scope. Without a display Qt draws offscreen.
void StartGuiApplication();
// The same with widgets (a QApplication), for the desktop windows.
void StartWidgetApplication();

}  // namespace tool
