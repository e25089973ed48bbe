#pragma once

namespace report {

// Fonts and painting need a QGuiApplication. The program creates it (the
// tool's main, the desktop app, a test's environment), choosing the platform
// and the process environment; the engine only requires that one exists.
// Throws std::logic_error when there is none.
void RequireGuiApplication();

}  // namespace report
