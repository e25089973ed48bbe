#include "app/DesktopSession.h"

#include "ui/QtUserInterface.h"

namespace app {

int RunDesktopSession(const host::HostArguments& arguments, const host::StartupOptions& startup) {
    ui::QtUserInterface ui;
    try {
        auto session = host::StartSession(arguments, startup, ui);
    } catch (const host::StartupError& e) {
        ui.ShowError(e.what());
        return 1;
    }
    return 0;
}

}  // namespace app
