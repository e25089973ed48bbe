#include "app/DesktopSession.h"

#include <memory>

#include <QGuiApplication>
#include <QWindow>

#include "app/TFormMainView.h"
#include "ui/QtUserInterface.h"

namespace app {
namespace {

// The host's window as a foreign Qt window, or null when the platform cannot
// reach native windows (offscreen, minimal) or the id gives none.
std::unique_ptr<QWindow> HostWindow(std::uintptr_t id) {
    if (id == 0) return nullptr;
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal") return nullptr;
    std::unique_ptr<QWindow> window(QWindow::fromWinId(static_cast<WId>(id)));
    if (window != nullptr && window->handle() == nullptr) return nullptr;
    return window;
}

}  // namespace

int RunDesktopSession(const host::HostArguments& arguments, const host::StartupOptions& startup) {
    auto ui = std::make_unique<ui::QtUserInterface>();
    std::unique_ptr<host::Session> session;
    try {
        session = host::StartSession(arguments, startup, *ui);
    } catch (const host::StartupError& e) {
        ui->ShowError(e.what());
        return 1;
    }
    const std::unique_ptr<QWindow> hostWindow = HostWindow(arguments.HostWindow);
    {
        TFormMainView mainWindow(*session, *ui);
        ui->SetParent(&mainWindow);
        if (hostWindow != nullptr) {
            mainWindow.winId();  // makes the native window the owner is set on
            mainWindow.windowHandle()->setTransientParent(hostWindow.get());
        }
        mainWindow.exec();
        ui->SetParent(nullptr);
    }
    // The main window is gone; then the progress window, then the connection.
    ui.reset();
    session.reset();
    return 0;
}

}  // namespace app
