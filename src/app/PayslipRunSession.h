#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/PayslipRunActions.h"
#include "host/HostArguments.h"
#include "host/Session.h"
#include "run/TDM_PaySlip.h"
#include "run/TRptParamPaySlip.h"

namespace ui {
class UserInterface;
}

namespace app {

// The start-up options of a host folder: the folder (the flag, else
// PAYSLIP_HOST_DIR, else the executable's folder) and its settings file.
// Throws what reading the folder or its settings file throws.
host::StartupOptions ReadStartupOptions(const std::optional<std::string>& hostDirFlag);

// The main window's Payslip action up to the shown run dialog: the host's
// start-up, then the data module, the dialog's actions and the dialog in the
// order the host creates them. The diagnostic user is told "DM_PaySlip" once
// the data module exists and "RptParamPaySlip" once the dialog does. A failed
// start-up is thrown as host::StartupError, before anything is shown.
//
// A non-empty queryCode is made the active saved query right after start-up,
// as Query Selection would, so the data module and the dialog see its
// condition; an unknown or untranslatable query throws query::QueryError
// before either is created.
//
// The actions carry the settings' site mailbox; the caller chooses the
// preview's output device (PayslipRunActions::SetPreviewOutput) or replaces
// the preview, then runs one of the dialog's buttons.
class PayslipRunSession {
public:
    PayslipRunSession(const host::HostArguments& arguments, const host::StartupOptions& startup,
                      ui::UserInterface& ui, const std::string& queryCode = {});
    PayslipRunSession(const PayslipRunSession&) = delete;
    PayslipRunSession& operator=(const PayslipRunSession&) = delete;
    ~PayslipRunSession();

    host::Session& session() { return *session_; }
    run::TRptParamPaySlip& dialog() { return *dialog_; }
    PayslipRunActions& actions() { return actions_; }

private:
    // Released in reverse: the dialog first, the session (and its
    // connection) last.
    std::unique_ptr<host::Session> session_;
    run::TDM_PaySlip dataModule_;
    PayslipRunActions actions_;
    std::optional<run::TRptParamPaySlip> dialog_;
};

}  // namespace app
