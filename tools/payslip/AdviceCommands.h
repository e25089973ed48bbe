#pragma once

#include <string>

#include "RunOptions.h"
#include "SessionOptions.h"

namespace tool {

// The run dialog's pay-advice buttons. Each returns the exit status: 0 done,
// 1 failed or declined.

// Generate Payslip: build, then one stored (and at publishing sites
// published) advice per employee.
int RunGenerate(const SessionOptions& session, const RunOptions& run, bool assumeYes);
// Clear PaySlip: the stored advices of the period and the dialog's cycle.
int RunClear(const SessionOptions& session, const RunOptions& run, bool assumeYes);
// View Payslip Info as tab-separated lines (employee number, name, cycle) on
// standard output; with exportDir, each listed advice is also written to
// exportDir/PERIOD_CYCLE_EMPNO.pdf byte for byte.
int RunView(const SessionOptions& session, const RunOptions& run, const std::string& exportDir);
// Delete resigned staff (F10) at publishing sites; the purge's log report
// goes to logReport when given.
int RunPurge(const SessionOptions& session, const std::string& logReport, bool assumeYes);

}  // namespace tool
