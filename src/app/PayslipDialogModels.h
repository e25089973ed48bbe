#pragma once

#include <optional>

#include "app/PayslipRunActions.h"
#include "run/TDM_PaySlip.h"
#include "run/TRptParamPaySlip.h"

namespace host {
class Session;
}
namespace ui {
class UserInterface;
}

namespace app {

// What the main window's Payslip action creates over an open session, in the
// host's order: the data module, the dialog's actions (with the session's
// installation) and the run dialog's model. The diagnostic user is told
// "DM_PaySlip" once the data module exists and "RptParamPaySlip" once the
// dialog does. A failure on the way releases what was made and propagates;
// the session is left as it was. The dialog's show and close steps are the
// caller's, as they belong to the shown window.
class PayslipDialogModels {
public:
    PayslipDialogModels(host::Session& session, ui::UserInterface& ui);
    PayslipDialogModels(const PayslipDialogModels&) = delete;
    PayslipDialogModels& operator=(const PayslipDialogModels&) = delete;
    ~PayslipDialogModels();

    run::TRptParamPaySlip& dialog() { return *dialog_; }
    PayslipRunActions& actions() { return actions_; }

private:
    // Released in reverse: the dialog before the actions it calls.
    run::TDM_PaySlip dataModule_;
    PayslipRunActions actions_;
    std::optional<run::TRptParamPaySlip> dialog_;
};

}  // namespace app
