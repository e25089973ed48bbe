#pragma once

#include <string>

#include "host/TSessionContext.h"
#include "run/RunParameters.h"
#include "util/Money.h"
#include "worktable/BuildData.h"
#include "worktable/EmployeeLines.h"

namespace worktable {

// The producers of an employee's payslip lines. Each works on the current
// payroll row and its detail rows (SetRow) and on the employee's lines in
// memory; the driver calls them in the build's order.
class LineProducers {
public:
    LineProducers(BuildData& data, EmployeeLines& lines, const host::TSessionContext& session,
                  const run::RunParameters& params);

    void SetRow(const PayrollRow& row, PayrollDetails details);

    // Basic wage and casual lines.
    void AddBasicWageLine();
    void AddNonPayableLine();
    void AddCasualLines();

    // Overtime, shift and rest-day lines.
    void AddOvertimeLines();
    void AddShiftLines();
    void AddRestDayLines();

    // Allowance lines, with the foreign allowances and the claim section of
    // the site variants.
    void AddAllowanceLines();

    // Deductions into free right halves; the three time-based groups return
    // the total of the amounts they placed.
    util::Money AddNoPayDayLines();
    util::Money AddNoPayHourLines();
    util::Money AddAbsenceLines();
    void AddForeignDeductionLines();
    // Once per employee, for the employee whose lines are held.
    void AddDeductionLines(const std::vector<Deduction>& deductions);

private:
    struct Carried {  // values of an allowance entry carried to its line
        std::string typeFlag;
        util::Money quantity, rate;
        bool grouped = false;
        bool benefit = false;  // IS_ABSENT "X" on the ALLOWNCE row looked up last
    };

    PayslipLine NewLine(const std::string& prtLine, const std::string& cycle) const;
    void AddOvertimeLine(const std::string& description, double hours, util::Money rate, util::Money amount,
                         const std::string& typeFlag);
    void AddTotalOvertimeLine(util::Money total);
    void AddAllowanceLine(const std::string& description, util::Money amount, const std::string& entryCycle,
                          const Carried& carried);
    void AddForeignAllowanceLines();
    void AddClaimLines();
    void AddClaimLine(const std::string& text, util::Money amount);
    util::Money PlaceTimeDeductions(const std::vector<TimeDeduction>& rows, const std::string* fixedText);
    void PlaceDeduction(const std::string& text, double quantity, util::Money amount);

    BuildData& data_;
    EmployeeLines& lines_;
    const host::TSessionContext& session_;
    const run::RunParameters& run_;
    PayrollRow row_;
    PayrollDetails details_;
};

}  // namespace worktable
