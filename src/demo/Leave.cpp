/*
 * Builds each employee's monthly leave ledger for the previous and current year from the
 * employee's own leave stream, writes it as EMP_LVTX rows and answers payslip lookups. BuildLeave
 * walks the months in order, keeping annual leave cumulative per calendar year and sick leave
 * cumulative per hire-anniversary year. It settles the previous year's leftover annual leave into
 * a capped carry-forward and an encashment figure. FiguresFor then turns the cumulative rows into
 * monthly amounts by subtracting the previous month's row of the same leave year.
 */
#include "demo/Leave.h"

#include <array>

#include "demo/Amounts.h"
#include "demo/Calendar.h"
#include "demo/Employees.h"
#include "demo/RowWriter.h"

namespace demo {

namespace {

// Base days by category, with 7 for any other category, plus one day per two years between hire
// year and leave year, at most four extra; MGMT hired nine years earlier gets 21 + 4 = 25.
Money AnnualEntitlement(const EmployeeProfile& e, int leaveYear) {
    int base = e.category == "MGMT" ? 21 : e.category == "EXEC" ? 18 : e.category == "NEXEC" ? 14
               : e.category == "WKR"                                                        ? 10
                                                                                            : 7;
    int serviceYears = leaveYear - e.hired.year;
    int extra = serviceYears > 0 ? serviceYears / 2 : 0;
    return Dollars(base + (extra > 4 ? 4 : extra));
}

// Whole months of the leave year from the hire month, in half days.
Money Prorated(Money full, const EmployeeProfile& e, int leaveYear) {
    // Only a hire inside the leave year prorates, and the hire month counts whole: hired in August
    // gives 5 months, 14 × 5 / 12 ≈ 5.83, cut down to 5.5 days.
    if (e.hired.year < leaveYear) return full;
    int months = 13 - e.hired.month;
    Money part = Scale(full, months, 12);
    return Tenths(part.Raw() / (Money::kScale / 2) * 5);  // down to the half day
}

// The most annual leave carried into a new leave year.
Money CarryForwardCap() { return Dollars(5); }

// The year the employee's anniversary leave year holding (year, month) started in.
int AnniversaryYearOf(const EmployeeProfile& e, int year, int month) {
    // Months before the hire month belong to the anniversary year begun last calendar year; hires
    // this year or in January follow the calendar year.
    if (e.hired.year == year || e.hired.month == 1) return year;
    return e.hired.month > month ? year - 1 : year;
}

}  // namespace

LeaveFigures LeaveLedger::FiguresFor(int year, int month) const {
    LeaveFigures f;
    // January's predecessor is the prior December, whose annual rows carry another ledger year, so
    // January annual figures count the whole cumulative value as the month's; sick rows of one
    // anniversary year continue across the boundary.
    const int previousYear = month == 1 ? year - 1 : year;
    const int previousMonth = month == 1 ? 12 : month - 1;
    for (const LeaveLedgerRow& row : rows) {
        if (row.year != year || row.month != month) continue;
        Money before;
        for (const LeaveLedgerRow& prev : rows)
            if (prev.year == previousYear && prev.month == previousMonth && std::string_view(prev.code) == row.code &&
                prev.ledgerYear == row.ledgerYear)
                before = prev.taken;
        if (std::string_view(row.code) == "ANNU") {
            f.annualMonth = row.taken - before;
            f.annualYtd = row.taken;
            f.annualBalance = row.balance();
        } else {
            f.sickMonth = row.taken - before;
            f.sickYtd = row.taken;
            f.sickBalance = row.balance();
        }
    }
    return f;
}

LeaveLedger BuildLeave(const Context& ctx, const EmployeeProfile& e) {
    LeaveLedger ledger;
    Random r = ctx.StreamFor(e.index, Context::kLeave);
    Money carried;
    bool first = true;
    // Sick leave runs from anniversary to anniversary, across calendar years.
    const Money sick = Dollars(14);
    int sickYear = 0;
    Money sickTaken;
    for (int year = ctx.year - 1; year <= ctx.year; ++year) {
        int fromMonth = e.hired.year == year ? e.hired.month : 1;
        int toMonth = year == ctx.year ? ctx.lastMonth : 12;
        if (e.terminated && e.terminated->year == year && e.terminated->month < toMonth) toMonth = e.terminated->month;
        // A skipped year still clears first, so only the previous year, for someone hired before
        // it, gets a random opening balance.
        if (e.hired.year > year || (e.terminated && e.terminated->year < year) || fromMonth > toMonth) {
            first = false;
            continue;
        }
        Money annual = AnnualEntitlement(e, year);
        Money annualEntitled = Prorated(annual, e, year);
        // 0 to 5 days in half-day steps; otherwise the capped carry-forward, zero when nothing was
        // carried.
        Money bf = first && e.hired.year < year ? Tenths(5 * r.Uniform(0, 10)) : carried;
        Money annualTaken;
        for (int month = fromMonth; month <= toMonth; ++month) {
            const int anniversary = AnniversaryYearOf(e, year, month);
            if (anniversary != sickYear) {
                sickYear = anniversary;
                sickTaken = Money();
            }
            // Taken leave is clamped to what remains, never below zero; December draws more often,
            // 45% against 25%.
            Money room = bf + annualEntitled - annualTaken;
            if (r.Percent(month == 12 ? 45 : 25)) {
                Money want = Tenths(5 * std::array{1, 2, 3, 4, 6}[r.Uniform(0, 4)]);
                annualTaken += Min(want, Max(room, Money()));
            }
            if (r.Percent(10)) {
                Money want = Dollars(r.Uniform(1, 2));
                sickTaken += Min(want, Max(sick - sickTaken, Money()));
            }
            // The month's place in its anniversary year: hired in April, February falls in the one
            // begun last year, giving 12 + 2 − 4 + 1 = 11.
            const int sickMonth = year * 12 + month - (sickYear * 12 + e.hired.month) + 1;
            ledger.rows.push_back({year, month, "ANNU", year, month, annual, bf, annualEntitled, annualTaken});
            ledger.rows.push_back({year, month, "SICK", sickYear, sickMonth, sick, Money(), sick, sickTaken});
        }
        // Settled only when the previous year runs to December: 7.5 days left become 5 carried and
        // 2.5 encashed.
        if (year == ctx.year - 1 && toMonth == 12) {
            Money left = bf + annualEntitled - annualTaken;
            carried = Min(left, CarryForwardCap());
            ledger.encashDays = left - carried;
        }
        first = false;
    }
    return ledger;
}

void WriteLeave(const EmployeeProfile& e, const LeaveLedger& ledger, RowWriter& out) {
    for (const LeaveLedgerRow& row : ledger.rows) {
        // FIN_PERIOD and YEAR both take the ledger year, so sick rows file under their anniversary
        // year.
        std::string year = std::to_string(row.ledgerYear);
        std::string month = (row.ledgerMonth < 10 ? "0" : "") + std::to_string(row.ledgerMonth);
        bool annual = std::string_view(row.code) == "ANNU";
        out.Table("EMP_LVTX").Add({
            {"FIN_PERIOD", year},
            {"EMPCODE", e.empNo},
            {"LEAVE_CODE", row.code},
            {"YEAR", year},
            {"MONTH", month},
            {"ENTITLE_DAY", row.entitleDay},
            {"TXTOTAL", row.broughtForward + row.entitled},
            {"TXBF", row.broughtForward},
            {"TXENTITLE", row.entitled},
            {"TXTAKE", row.taken},
            {"TXBALANCE", row.balance()},
            {"DESC", annual ? "Annual Leave" : "Sick Leave"},
        });
    }
}

}  // namespace demo
