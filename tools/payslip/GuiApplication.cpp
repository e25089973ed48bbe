#include "GuiApplication.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tool {

namespace {

void PrepareEnvironment() {
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    // Qt warns on stderr without a runtime folder, and the tool's stderr
    // carries only the module's messages.
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        static std::string runtimeDir = [] {
            std::string dir = (std::filesystem::temp_directory_path() / "payslip-runtime-XXXXXX").string();
            return mkdtemp(dir.data()) ? dir : std::string();
        }();
        if (!runtimeDir.empty()) setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 0);
    }
}

}  // namespace

void StartGuiApplication() {
    if (QCoreApplication::instance()) return;
    PrepareEnvironment();
    // Qt's own options (-platform, -style) are not the tool's: the real
    // arguments stay with the command line parser.
    static int argc = 1;
    static char name[] = "payslip";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

void StartWidgetApplication() {
    if (QCoreApplication::instance()) return;
    PrepareEnvironment();
    static int argc = 1;
    static char name[] = "payslip";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

}  // namespace tool
