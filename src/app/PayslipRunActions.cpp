#include "app/PayslipRunActions.h"

#include <stdexcept>

#include "report/blocks/PayslipBlocks.h"
#include "worktable/BuildPayslipLines.h"

namespace app {
namespace {

[[noreturn]] void Unavailable(const char* action) {
    throw std::runtime_error(std::string(action) + " is not available in this version");
}

}  // namespace

PayslipRunActions::PayslipRunActions(db::Connection& connection, const host::TSessionContext& session,
                                     ui::UserInterface& ui)
    : connection_(connection), session_(session), ui_(ui) {}

bool PayslipRunActions::BuildPayslipLines(const run::RunParameters& parameters) {
    worktable::BuildSummary summary;
    bool ok = worktable::BuildPayslipLines(connection_, session_, parameters, ui_, &summary);
    linesWritten_ = summary.linesWritten;
    return ok;
}

void PayslipRunActions::PrepareAndPreview(const run::RunParameters& parameters) {
    if (preview_) return preview_(parameters);
    // The screen preview comes with the main window; until then only a
    // device given by the caller can show the report.
    if (!output_) Unavailable("Preview");
    std::unique_ptr<report::PageSink> device = output_();
    report::PayslipBlocks blocks({connection_, session_, parameters, ui_});
    lastPreview_ = report::PreviewPayslips(connection_, session_, parameters, ui_, *device, siteMailbox_, &blocks);
}

void PayslipRunActions::GeneratePayAdvices(const run::RunParameters&) { Unavailable("Generate Payslip"); }
void PayslipRunActions::ClearPayAdvices(const run::RunParameters&) { Unavailable("Clear PaySlip"); }
void PayslipRunActions::ViewPayAdvices(const run::RunParameters&) { Unavailable("View Payslip Info"); }
void PayslipRunActions::DeleteResignedStaff() { Unavailable("Delete resigned staff"); }
bool PayslipRunActions::ConfirmUserPassword(const std::string&) { Unavailable("Password confirmation"); }

}  // namespace app
