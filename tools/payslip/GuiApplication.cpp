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
        // Ours alone, so it goes again when the tool ends.
        struct RuntimeDir {
            std::string path;
            RuntimeDir() {
                path = (std::filesystem::temp_directory_path() / "payslip-runtime-XXXXXX").string();
                if (!mkdtemp(path.data())) path.clear();
            }
            ~RuntimeDir() {
                std::error_code ignored;
                if (!path.empty()) std::filesystem::remove_all(path, ignored);
            }
        };
        static RuntimeDir runtimeDir;
        if (!runtimeDir.path.empty()) setenv("XDG_RUNTIME_DIR", runtimeDir.path.c_str(), 0);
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
