/*
 * Controls the payslip run dialog around a RunParameters value. On show it loads the sort, message
 * and leave options stored in PAYPARA1 for the session year. Setters mark the options the user
 * changes in a bit set, and only those are written back on close or before a preview. The run
 * buttons hand the parameters to RunActions, writing audit lines for Generate and the resignee
 * purge. The From and To picks read the lists of the TDataModuleEmp that is created with the
 * dialog.
 */
#include "run/TRptParamPaySlip.h"

#include <exception>
#include <optional>

#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "run/AuditTrail.h"
#include "run/RunActions.h"
#include "ui/UserInterface.h"

namespace run {
namespace {

// FormShow appends this text to the caption.
constexpr const char* kVersionDate = " 03/03/2016";

// A stored choice outside the items selects none (-1).
int ChoiceOrNone(const db::Cursor& row, const char* column, int items) {
    // A null value gives -1. With 12 items, a stored 12 or -1 also gives -1.
    if (row.IsNull(column)) return -1;
    const auto value = row.Int(column);
    return value >= 0 && value < items ? static_cast<int>(value) : -1;
}

// The folder keeps the delimiter style it came with: "C:\OUT" gets a
// backslash, a POSIX path a slash.
std::string WithTrailingDelimiter(std::string folder) {
    // A folder that already ends with either delimiter is returned unchanged.
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder;
    // Backslash style is chosen only when the folder has a backslash and no slash, so "/tmp/out"
    // gives "/tmp/out/", "OUT" gives "OUT/", and an empty folder gives "/".
    const bool windowsStyle = folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos;
    folder += windowsStyle ? '\\' : '/';
    return folder;
}

}  // namespace

TRptParamPaySlip::TRptParamPaySlip(db::Connection& connection, const host::TSessionContext& session,
                                   ui::UserInterface& ui, RunActions& actions)
    : connection_(connection), session_(session), ui_(ui), actions_(actions) {
    activePage_ = "Parameter";
    // This holds only until FormShow sets RadioGroup1, which replaces the cycle code.
    parameters_.CycleCode = session_.Cycle;
    // The data module's constructor opens tables and may throw, which ends the dialog's creation.
    dataModuleEmp_ = std::make_unique<TDataModuleEmp>(connection_, session_, ui_);
    if (session_.Site.CompanyDialogCaption) caption_ = "Payslip Dialog CO version";
    if (session_.Site.OutputFolderPanel) panel3Visible_ = true;
}

TRptParamPaySlip::~TRptParamPaySlip() = default;

void TRptParamPaySlip::FormShow() {
    LoadPrintOptions();
    // The stored sort must be loaded before the range lookups, because it chooses their lists and
    // defaults.
    ApplyRangeLookups();
    // Cycle "E" selects End Month (index 1), and any other cycle selects Mid Month (index 0).
    SetRadioGroup1(session_.Cycle == "E" ? 1 : 0);
    caption_ += kVersionDate;
}

void TRptParamPaySlip::FormClose() { SavePrintOptions(); }

void TRptParamPaySlip::LoadPrintOptions() {
    // PAYPARA is opened with the dialog though no column of it is read.
    connection_.CheckTableOpens("PAYPARA");
    db::Cursor row = connection_.Query(
        "SELECT PAYSLIP_SORT,PAYSLIP_MSG,PAYSLIP_ANLV_FLAG,PAYSLIP_SKLV_FLAG FROM PAYPARA1 WHERE \"YEAR\"=:YEAR",
        {db::Param::Text("YEAR", session_.Year)});
    // Clearing the bits here keeps loaded values from counting as the user's changes.
    dirtyFields_ = 0;
    hasPrintOptionsRow_ = row.Next();
    // Without the year's row the dialog shows its defaults and saves nothing.
    if (!hasPrintOptionsRow_) return;
    parameters_.DBRadioGroupSort = ChoiceOrNone(row, "PAYSLIP_SORT", 12);
    parameters_.DBRadioGroupMsg = ChoiceOrNone(row, "PAYSLIP_MSG", 2);
    parameters_.wwCheckBoxAnnu = row.Text("PAYSLIP_ANLV_FLAG") == "T";
    parameters_.wwCheckBoxSick = row.Text("PAYSLIP_SKLV_FLAG") == "T";
}

void TRptParamPaySlip::ApplyRangeLookups() {
    lookup_ = dataModuleEmp_->SetupRangeLookups(parameters_.DBRadioGroupSort);
    parameters_.wwDBLookupComboDlg1 = lookup_.From;
    parameters_.wwDBLookupComboDlg2 = lookup_.To;
}

void TRptParamPaySlip::SetRadioGroup1(int index) {
    parameters_.RadioGroup1 = index;
    parameters_.CycleCode = RunParameters::CycleCodeOf(index);
}

// The option is marked only when it changes, but the lookups are rebuilt and From and To are reset
// to their defaults every time.
void TRptParamPaySlip::SetSort(int index) {
    if (parameters_.DBRadioGroupSort != index) dirtyFields_ |= kSort;
    parameters_.DBRadioGroupSort = index;
    ApplyRangeLookups();
}

void TRptParamPaySlip::SetAnnualLeave(bool checked) {
    if (parameters_.wwCheckBoxAnnu != checked) dirtyFields_ |= kAnnualLeave;
    parameters_.wwCheckBoxAnnu = checked;
}

void TRptParamPaySlip::SetSickLeave(bool checked) {
    if (parameters_.wwCheckBoxSick != checked) dirtyFields_ |= kSickLeave;
    parameters_.wwCheckBoxSick = checked;
}

void TRptParamPaySlip::SetMessageFrom(int index) {
    if (parameters_.DBRadioGroupMsg != index) dirtyFields_ |= kMessage;
    parameters_.DBRadioGroupMsg = index;
}

void TRptParamPaySlip::SavePrintOptions() {
    // Without the year's row nothing is written, and the bits stay set.
    if (!hasPrintOptionsRow_ || dirtyFields_ == 0) return;
    // Only the options the user changed are written, so that a concurrent
    // change of another option in the same row survives.
    std::string set;
    db::Params params{db::Param::Text("YEAR", session_.Year)};
    // Each changed option adds "COLUMN=:NAME" to the SET list. For example, a changed sort and
    // sick-leave flag give "PAYSLIP_SORT=:SORT,PAYSLIP_SKLV_FLAG=:SKLV".
    auto add = [&](const char* column, const char* name, std::string value) {
        set += (set.empty() ? "" : ",") + std::string(column) + "=:" + name;
        params.push_back(db::Param::Text(name, std::move(value)));
    };
    if (dirtyFields_ & kSort) add("PAYSLIP_SORT", "SORT", std::to_string(parameters_.DBRadioGroupSort));
    if (dirtyFields_ & kMessage) add("PAYSLIP_MSG", "MSG", std::to_string(parameters_.DBRadioGroupMsg));
    if (dirtyFields_ & kAnnualLeave) add("PAYSLIP_ANLV_FLAG", "ANLV", parameters_.wwCheckBoxAnnu ? "T" : "F");
    if (dirtyFields_ & kSickLeave) add("PAYSLIP_SKLV_FLAG", "SKLV", parameters_.wwCheckBoxSick ? "T" : "F");
    connection_.Execute("UPDATE PAYPARA1 SET " + set + " WHERE \"YEAR\"=:YEAR", params);
    // The bits are cleared only after the update succeeds, so a failed update is tried again by
    // the next save.
    dirtyFields_ = 0;
}

bool TRptParamPaySlip::PreviewRun() {
    // Options are saved before the build reads them.
    SavePrintOptions();
    if (!actions_.BuildPayslipLines(parameters_)) return false;
    actions_.PrepareAndPreview(parameters_);
    return true;
}

bool TRptParamPaySlip::GenerateRun() {
    // Options changed in the dialog are used for this run but saved on close.
    if (session_.Site.PasswordBeforeGenerate && !actions_.ConfirmUserPassword(session_.UserId)) return false;
    if (!actions_.BuildPayslipLines(parameters_)) return false;
    // The audit line is written after a successful build and before the pay advices are generated,
    // so it stays even if generation then fails.
    WriteAuditLine(connection_, session_,
                   GenerateOperationText(parameters_.wwDBLookupComboDlg1, parameters_.wwDBLookupComboDlg2));
    actions_.GeneratePayAdvices(parameters_);
    return true;
}

bool TRptParamPaySlip::ClearRun() {
    // The confirmation is asked here; ClearPayAdvices writes its own audit line.
    if (!ui_.AskYesNo("Delete Pay slip?")) return false;
    actions_.ClearPayAdvices(parameters_);
    return true;
}

bool TRptParamPaySlip::ViewRun() {
    actions_.ViewPayAdvices(parameters_);
    return true;
}

bool TRptParamPaySlip::DeleteResignedStaff() {
    if (!session_.Site.PurgesResignedStaff) return false;
    if (!ui_.AskYesNo("Delete Resigned staff?")) return false;
    actions_.DeleteResignedStaff();
    // The audit line follows the purge only when DeleteResignedStaff returned without throwing.
    WriteAuditLine(connection_, session_, kDeleteResigneeOperation);
    return true;
}

bool TRptParamPaySlip::ChooseOutputFolder() {
    std::optional<std::string> folder = ui_.PickFolder("", parameters_.wwDbEdtLocation);
    if (!folder) return false;
    parameters_.wwDbEdtLocation = WithTrailingDelimiter(*folder);
    return true;
}

// Only std::exception is caught and shown; any other thrown type passes to the caller.
bool TRptParamPaySlip::RunGuarded(const std::function<bool()>& step) {
    try {
        return step();
    } catch (const std::exception& e) {
        ui_.ShowError(e.what());
        return false;
    }
}

std::string TRptParamPaySlip::ProcessStatus() const { return actions_.ProcessStatus(); }

bool TRptParamPaySlip::PickRangeValue(const std::string& caption, std::string& field) {
    const auto rows = dataModuleEmp_->PickRows();
    std::optional<int> pick = ui_.PickFromList(caption, lookup_.Columns, rows);
    // A cancelled pick or an index outside the rows leaves the field unchanged.
    if (!pick || *pick < 0 || *pick >= static_cast<int>(rows.size())) return false;
    // The first text of the row is the value taken, as the first Columns entry describes.
    field = rows[*pick].front();
    return true;
}

bool TRptParamPaySlip::PickFrom() { return PickRangeValue(lookup_.FromCaption, parameters_.wwDBLookupComboDlg1); }
bool TRptParamPaySlip::PickTo() { return PickRangeValue(lookup_.ToCaption, parameters_.wwDBLookupComboDlg2); }

}  // namespace run
