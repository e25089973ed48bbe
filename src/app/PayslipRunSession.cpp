/*
 * Starts a host session, optionally makes a saved query active, then builds the payslip data
 * module, the run actions and the run dialog over the session's connection and context, and shows
 * the dialog. ReadStartupOptions resolves the host folder and reads its settings before any
 * session exists. The member order of PayslipRunSession fixes construction: the session comes
 * first so the data module and actions can take its connection. The dialog is emplaced in the
 * constructor body because it takes a reference to the already built actions.
 */
#include "app/PayslipRunSession.h"

#include "host/HostDir.h"
#include "host/SettingsFile.h"
#include "query/QuerySelection.h"
#include "ui/UserInterface.h"

namespace app {
namespace {

std::unique_ptr<host::Session> StartWithQuery(const host::HostArguments& arguments,
                                              const host::StartupOptions& startup, ui::UserInterface& ui,
                                              const std::string& queryCode) {
    std::unique_ptr<host::Session> session = host::StartSession(arguments, startup, ui);
    // The query is applied inside session_'s initialiser, so it is active before dataModule_ and
    // the dialog are made.
    if (!queryCode.empty()) query::UseSavedQuery(session->mainWindow(), queryCode);
    return session;
}

}  // namespace

host::StartupOptions ReadStartupOptions(const std::optional<std::string>& hostDirFlag) {
    host::StartupOptions startup;
    startup.hostDir = host::ResolveHostDir(hostDirFlag);
    // The settings file is read from the folder just resolved, so the folder must be resolved
    // first.
    startup.settings = host::ReadSettingsFile(startup.hostDir);
    return startup;
}

PayslipRunSession::PayslipRunSession(const host::HostArguments& arguments, const host::StartupOptions& startup,
                                     ui::UserInterface& ui, const std::string& queryCode)
    : session_(StartWithQuery(arguments, startup, ui, queryCode)),
      dataModule_(session_->connection(), session_->context()),
      actions_(session_->connection(), session_->context(), ui) {
    // The flag is read once, so both messages follow the same setting.
    const bool diagnostic = session_->context().Site.DiagnosticUser;
    if (diagnostic) ui.ShowMessage("DM_PaySlip");
    dialog_.emplace(session_->connection(), session_->context(), ui, actions_);
    if (diagnostic) ui.ShowMessage("RptParamPaySlip");
    dialog_->FormShow();
    // The installation is handed to the actions only after the dialog's FormShow has run.
    actions_.SetInstallation(session_->hostDir(), session_->settings());
}

// Members are destroyed in reverse order: dialog, actions, data module, and the session last.
PayslipRunSession::~PayslipRunSession() = default;

}  // namespace app
