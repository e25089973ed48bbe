#pragma once

#include <string>
#include <vector>

#include "demo/Context.h"
#include "util/Money.h"

namespace demo {

class RowWriter;
struct EmployeeProfile;
struct LeaveLedger;
struct ClaimPlan;

// One P_HTRX row with its details, as a payroll run leaves it. Amounts obey:
//   TOTAL_NPL       = NPL_AMT + LATENESS_AMT + ABSENT_AMT
//                   = sum of P_DTRXND, P_DTRXNH and P_DTRXAS amounts
//   TOTAL_ALLOWANCE = sum of the positive P_DTRXAW amounts
//   TOTAL_DEDUCTION = sum of the negative P_DTRXAW amounts (zero or negative)
//   OTAMT, SHIFTAMT, RESTAMT = sums of P_DTRXOT, P_DTRXSF, P_DTRXRD amounts
//   GROSS_WAGE      = BASIC - TOTAL_NPL + OTAMT + SHIFTAMT + RESTAMT + TOTAL_ALLOWANCE
//   NETT_WAGE       = GROSS_WAGE - CPFEMPEE + TOTAL_DEDUCTION
//   TOTAL_CPF       = CPFEMPEE + CPFEMPER
//   BANKAMT + CHEQAMT + CASHAMT = NETT_WAGE; CHEQNO set exactly when CHEQAMT > 0
// The month's CPF on ordinary wages sits on its regular row with the largest
// ordinary wages (CPF_WAGE is the month's capped ordinary wage there, 0 on
// the other rows); SDF, FWL, the monthly allowances and deductions and the
// leave figures sit on the month's last regular row (E, or the last weekly
// row); a semi-monthly employee's community fund is split over M and E; bonus
// and special rows carry CPF on additional wages; claims rows none.
struct ResultRow {
    struct Entry {  // P_DTRXAW
        const char* code;
        util::Money amount, rate, frequency;
    };
    struct Overtime {
        const char* type;
        const char* desc;
        int factorTenths;
        util::Money hours, rate, amount;
    };
    struct Shift {
        int status;
        const char* desc;
        util::Money rate, count, amount;
    };
    struct RestDay {
        const char* type;
        util::Money rate, frequency, amount;
    };
    struct LeavePay {  // P_DTRXLV
        const char* code;
        util::Money days, hours, dailyRate, hourlyRate, dailyAmount, hourlyAmount;
    };
    struct NoPay {  // P_DTRXND, P_DTRXNH, P_DTRXAS
        const char* type;
        util::Money rate, frequency, amount;
    };

    int month = 0;
    std::string period;
    char cycle = 'E';
    util::Money payDay, dailyRate, hourlyRate, basic;
    util::Money cpfEmployee, cpfEmployer, fwl, sdf, cpfWage, nett, gross;
    util::Money bankAmt, cashAmt, chequeAmt;
    int chequeNo = 0;
    util::Money annualMonth, annualYtd, annualBalance, sickMonth, sickYtd, sickBalance;
    // YTDEMPL
    util::Money ordinaryWage, additionalWage, additionalPaid, workDays;

    std::vector<Entry> entries;
    std::vector<Overtime> overtime;
    std::vector<Shift> shifts;
    std::vector<RestDay> restDays;
    std::vector<LeavePay> leavePay;
    std::vector<NoPay> noPayDays, noPayHours, absences;

    bool Regular() const { return cycle == 'M' || cycle == 'E' || (cycle >= '1' && cycle <= '5'); }
    util::Money NoPayTotal(const std::vector<NoPay>& list) const;
    util::Money TotalNpl() const;
    util::Money TotalAllowance() const;
    util::Money TotalDeduction() const;
    util::Money OvertimeTotal() const;
    util::Money ShiftTotal() const;
    util::Money RestDayTotal() const;
    util::Money Gross() const;
    // Wages subject to CPF as ordinary wages: basic less no-pay, overtime,
    // shifts, rest days and the allowances whose code is subject to CPF.
    util::Money OrdinaryWages() const;
};

// Every payroll row of the employee from January of ctx.year to the period,
// payment split still open (see SettlePayments). claimRuns false leaves out
// the special and claims runs.
std::vector<ResultRow> BuildPayroll(const Context& ctx, const EmployeeProfile& employee, const LeaveLedger& leave,
                                    const ClaimPlan& claims, bool claimRuns);

// P_HTRX, the detail tables and YTDEMPL.
void WritePayroll(const EmployeeProfile& employee, const std::vector<ResultRow>& rows, RowWriter& out);

}  // namespace demo
