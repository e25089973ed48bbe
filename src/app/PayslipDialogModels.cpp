/*
 * Builds the payslip run's three parts in order: the data module, then the actions with the
 * session's installation set, then the dialog model over those actions. The diagnostic user is
 * told after the first part and after the last.
 */
#include "app/PayslipDialogModels.h"

#include "host/Session.h"
#include "ui/UserInterface.h"

namespace app {
namespace {

run::TDM_PaySlip MakeDataModule(host::Session& session, ui::UserInterface& ui) {
    run::TDM_PaySlip dataModule(session.connection(), session.context());
    if (session.context().Site.DiagnosticUser) ui.ShowMessage("DM_PaySlip");
    return dataModule;
}

}  // namespace

PayslipDialogModels::PayslipDialogModels(host::Session& session, ui::UserInterface& ui)
    : dataModule_(MakeDataModule(session, ui)), actions_(session.connection(), session.context(), ui) {
    actions_.SetInstallation(session.hostDir(), session.settings());
    // dialog_ is an optional emplaced in the body, so the dialog is built only after
    // SetInstallation has given the actions their folder and settings.
    dialog_.emplace(session.connection(), session.context(), ui, actions_);
    if (session.context().Site.DiagnosticUser) ui.ShowMessage("RptParamPaySlip");
}

PayslipDialogModels::~PayslipDialogModels() = default;

}  // namespace app
