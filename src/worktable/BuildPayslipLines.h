#pragma once

#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "run/RunParameters.h"
#include "ui/UserInterface.h"

namespace worktable {

struct BuildSummary {
    long long payrollRows = 0;   // selected payroll rows
    long long linesWritten = 0;  // PAYSLIP rows written for the user
    bool cancelled = false;      // the user stopped the build in the progress window
};

// Replaces the user's PAYSLIP lines by the lines of the run, in one
// transaction: the old lines stay until the new set commits, whatever fails
// or stops the process on the way. While another build holds the write lock
// of the same lines, the build says so in the progress window and waits.
// Returns false when the build failed in a way it reports itself ("Create
// DM_report error : ", or a selection that cannot be opened, shown with its
// statement) or the user stopped waiting; the calling action then creates no
// report. A build the user stops returns true with the employees finished so
// far committed, as the run goes on to its report. Other failures roll back,
// close the progress window and propagate.
//
// The net-pay option (CheckBoxNETT) leaves out whole employees: an employee
// whose payroll rows of the run have a total NETT_WAGE of 0 or less gets no
// line at all, one above 0 gets the lines of every row, as the payslip shows
// the run's net pay. An employee's deductions and filler lines are added
// exactly once, also when the user stops right after the employee was done.
bool BuildPayslipLines(db::Connection& connection, const host::TSessionContext& session,
                       const run::RunParameters& params, ui::UserInterface& ui, BuildSummary* summary = nullptr);

}  // namespace worktable
