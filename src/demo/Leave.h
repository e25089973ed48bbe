#pragma once

#include <string>
#include <vector>

#include "demo/Context.h"
#include "util/Money.h"

namespace demo {

class RowWriter;
struct EmployeeProfile;

// One month of one leave code in the monthly ledger (EMP_LVTX): figures are
// cumulative over the leave year, in days.
struct LeaveLedgerRow {
    int year = 0;  // the calendar month the row is for
    int month = 0;
    const char* code = "";
    // Where the ledger files it: the leave year's code and the month's place
    // in it, "01" for its first month. Annual leave runs by calendar year, sick
    // leave from the hire anniversary (the LEA code's own basis).
    int ledgerYear = 0;
    int ledgerMonth = 0;
    util::Money entitleDay;  // the year's full entitlement
    util::Money broughtForward;
    util::Money entitled;  // entitlement for the part of the year employed
    util::Money taken;     // up to and including this month
    util::Money balance() const { return broughtForward + entitled - taken; }
};

// The figures a payslip prints for one month of this year.
struct LeaveFigures {
    util::Money annualMonth, annualYtd, annualBalance;
    util::Money sickMonth, sickYtd, sickBalance;
};

// Annual and sick leave of the previous and the current leave year, month by
// month while employed. Leave years are calendar years (the company's LEAVESET
// rows). Annual leave carries at most five days into the next year; the days
// above that are paid out in January (annual leave encashment).
struct LeaveLedger {
    std::vector<LeaveLedgerRow> rows;
    util::Money encashDays;  // paid in January of this year

    // Figures of a month of ctx.year; all zero when the month has no ledger row.
    LeaveFigures FiguresFor(int year, int month) const;
};

LeaveLedger BuildLeave(const Context& ctx, const EmployeeProfile& employee);
void WriteLeave(const EmployeeProfile& employee, const LeaveLedger& ledger, RowWriter& out);

}  // namespace demo
