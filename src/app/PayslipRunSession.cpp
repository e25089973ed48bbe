#include "app/PayslipRunSession.h"

#include "host/HostDir.h"
#include "host/SettingsFile.h"
#include "ui/UserInterface.h"

namespace app {

host::StartupOptions ReadStartupOptions(const std::optional<std::string>& hostDirFlag) {
    host::StartupOptions startup;
    startup.hostDir = host::ResolveHostDir(hostDirFlag);
    startup.settings = host::ReadSettingsFile(startup.hostDir);
    return startup;
}

PayslipRunSession::PayslipRunSession(const host::HostArguments& arguments, const host::StartupOptions& startup,
                                     ui::UserInterface& ui)
    : session_(host::StartSession(arguments, startup, ui)),
      dataModule_(session_->connection(), session_->context()),
      actions_(session_->connection(), session_->context(), ui) {
    const bool diagnostic = session_->context().Site.DiagnosticUser;
    if (diagnostic) ui.ShowMessage("DM_PaySlip");
    dialog_.emplace(session_->connection(), session_->context(), ui, actions_);
    if (diagnostic) ui.ShowMessage("RptParamPaySlip");
    dialog_->FormShow();
    actions_.SetInstallation(session_->hostDir(), session_->settings());
}

PayslipRunSession::~PayslipRunSession() = default;

}  // namespace app
