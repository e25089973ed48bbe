#pragma once

#include <string>

#include "run/RunParameters.h"

namespace run {

// The later steps of the run dialog's actions, which other folders implement:
// the work-table build, the report and the pay advices. Each reads the run
// parameters it is given and the session it was created with; failures it
// does not report itself are thrown and end the action.
class RunActions {
public:
    virtual ~RunActions() = default;

    // Replaces the user's PAYSLIP lines for the run. False when the build
    // ended as failed after showing its own message; the action then creates
    // no report and writes nothing more.
    virtual bool BuildPayslipLines(const RunParameters& parameters) = 0;

    // Creates the report window, applies the run options to the layout (the
    // department line from the sort included), previews the report and
    // releases the window, also when a step fails.
    virtual void PrepareAndPreview(const RunParameters& parameters) = 0;

    // Creates the report window, applies the run options except the
    // department line, renders and stores one pay advice per employee and
    // releases the window, also when a step fails.
    virtual void GeneratePayAdvices(const RunParameters& parameters) = 0;

    // Clear and View of the stored pay advices; each picks the publishing or
    // the payroll database itself. Clear has been confirmed already and
    // writes its own audit line.
    virtual void ClearPayAdvices(const RunParameters& parameters) = 0;
    virtual void ViewPayAdvices(const RunParameters& parameters) = 0;

    // The purge of resigned staff from the publishing database; confirmed
    // already. The audit line is the caller's.
    virtual void DeleteResignedStaff() = 0;

    // The user-login check before Generate at PasswordBeforeGenerate sites: true only when
    // the user confirmed the password of userId.
    virtual bool ConfirmUserPassword(const std::string& userId) = 0;

    // The last status text of the publishing uploads, which the dialog shows
    // under "Process Status"; empty until an upload wrote one.
    virtual std::string ProcessStatus() const { return {}; }
};

}  // namespace run
