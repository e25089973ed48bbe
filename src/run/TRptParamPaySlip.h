#pragma once

#include <functional>
#include <memory>
#include <string>

#include "run/RunParameters.h"
#include "run/TDataModuleEmp.h"

namespace db {
class Connection;
}

namespace host {
struct TSessionContext;
}

namespace ui {
class UserInterface;
}

namespace run {

class RunActions;

// The run dialog as a model: the run parameters with their defaults, the
// print options bound to the session year's PAYPARA1 row, the range lookups
// and the actions. The later steps of the actions go through RunActions.
// Failures of an action propagate to the caller; the parameters stay as they
// were and the dialog stays usable.
class TRptParamPaySlip {
public:
    // Creation: page "Parameter", CycleCode from the session's Cycle, the
    // selection lookups (TDataModuleEmp), the company-version caption and
    // the output-folder panel of their sites. Engine errors of the lookups propagate.
    TRptParamPaySlip(db::Connection& connection, const host::TSessionContext& session, ui::UserInterface& ui,
                     RunActions& actions);
    ~TRptParamPaySlip();
    TRptParamPaySlip(const TRptParamPaySlip&) = delete;
    TRptParamPaySlip& operator=(const TRptParamPaySlip&) = delete;

    // Show: loads the print options of the year's PAYPARA1 row (the defaults
    // when there is none), sets up the range lookups, puts RadioGroup1 on the
    // session's cycle and appends the version date to the title.
    void FormShow();
    // Any close of the dialog (Close button included): saves pending print options.
    void FormClose();

    const std::string& Caption() const { return caption_; }
    const std::string& ActivePage() const { return activePage_; }
    bool Panel3Visible() const { return panel3Visible_; }
    // Captions, width and pick-list columns of the From and To fields.
    const RangeLookup& Lookup() const { return lookup_; }
    TDataModuleEmp& DataModuleEmp() { return *dataModuleEmp_; }

    // The run parameters. Fields without a setter below may be written
    // directly; RadioGroup1, DBRadioGroupSort and the PAYPARA1-bound options
    // go through their setters, so that CycleCode, the range lookups and the
    // save follow them.
    RunParameters& Parameters() { return parameters_; }
    const RunParameters& Parameters() const { return parameters_; }

    void SetRadioGroup1(int index);
    // A sort change rebuilds the range lookups and resets From and To.
    void SetSort(int index);
    void SetAnnualLeave(bool checked);  // wwCheckBoxAnnu
    void SetSickLeave(bool checked);    // wwCheckBoxSick
    void SetMessageFrom(int index);     // DBRadioGroupMsg

    // The year's PAYPARA1 row exists, so the bound options can be saved.
    bool HasPrintOptionsRow() const { return hasPrintOptionsRow_; }
    // The user changed a bound option since the last save.
    bool PrintOptionsModified() const { return dirtyFields_ != 0; }
    // Posts the changed bound options to the year's PAYPARA1 row.
    void SavePrintOptions();

    // The actions. Each returns false when it stopped early: declined,
    // not allowed at this site, or the build failed.
    bool PreviewRun();
    bool GenerateRun();
    bool ClearRun();  // "Clear PaySlip"
    bool ViewRun();   // "View Payslip Info"
    bool DeleteResignedStaff();  // key F10
    // The folder picker for wwDbEdtLocation; false when cancelled.
    bool ChooseOutputFolder();
    // The pick lists of the From and To fields; false when nothing was picked.
    bool PickFrom();
    bool PickTo();

    // Runs a step the window started (an action, a sort change, a pick) so
    // that a failure ends it with one error box showing its text instead of
    // leaving the dialog; the dialog stays usable. The step's result, false
    // after a failure.
    bool RunGuarded(const std::function<bool()>& step);

    // The text of the "Process Status" group (lbl1), as the uploads left it.
    std::string ProcessStatus() const;

private:
    enum DirtyField : unsigned { kSort = 1, kAnnualLeave = 2, kSickLeave = 4, kMessage = 8 };

    void LoadPrintOptions();
    void ApplyRangeLookups();
    bool PickRangeValue(const std::string& caption, std::string& field);

    db::Connection& connection_;
    const host::TSessionContext& session_;
    ui::UserInterface& ui_;
    RunActions& actions_;
    RunParameters parameters_;
    std::unique_ptr<TDataModuleEmp> dataModuleEmp_;
    RangeLookup lookup_;
    std::string caption_ = "Payslip Parameter";
    std::string activePage_;
    bool panel3Visible_ = false;
    bool hasPrintOptionsRow_ = false;
    unsigned dirtyFields_ = 0;
};

}  // namespace run
