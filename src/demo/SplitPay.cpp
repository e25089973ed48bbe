/*
 * Picks the employees of a currency-split demo site who take their pay in two currencies, and
 * writes their monthly allowance rows. IsSplitPay makes the choice, and SplitOf and WriteSplitPay
 * both return nothing for anyone it rejects, so a split plan and P_DTRXF rows always go to the
 * same employees.
 */
#include "demo/SplitPay.h"

#include "demo/Calendar.h"
#include "demo/Employees.h"
#include "demo/RowWriter.h"

namespace demo {

// Example: indices 3, 19 and 35 qualify at a currency-split site; index 3 at any other site does
// not.
bool IsSplitPay(const Context& ctx, int index) { return ctx.site == Context::Site::CurrencySplit && index % 16 == 3; }

SplitPlan SplitOf(const Context& ctx, const EmployeeProfile& e) {
    if (!IsSplitPay(ctx, e.index)) return {};
    // Alternate the two methods, so both show in a small demo.
    const bool fixed = (e.index / 16) % 2 == 1;
    return SplitPlan{fixed ? "F" : "P", util::Money::Parse(fixed ? "1500" : "30"), util::Money::Parse("0.75"),
                     "MALAYSIA", "SINGAPORE"};
}

void WriteSplitPay(const Context& ctx, const EmployeeProfile& e, RowWriter& out) {
    if (!IsSplitPay(ctx, e.index)) return;
    struct Entry {
        const char* code;
        const char* side;
        const char* amount;
    };
    static constexpr Entry kEntries[] = {
        {"MEAL", "HOME", "150"},
        {"TRANS", "HOST", "200"},
        {"ACCOM", "HOST", "-50"},
    };
    for (int month = 1; month <= ctx.lastMonth; ++month) {
        // A month counts if any day of it falls within employment, so the month of hire and the
        // month of leaving both get rows.
        if (MonthEnd(ctx.year, month) < e.hired) continue;
        if (e.terminated && MonthStart(ctx.year, month) > *e.terminated) continue;
        // Three rows for each month employed; the negative ACCOM amount is the deduction.
        for (const Entry& entry : kEntries) {
            out.Table("P_DTRXF").Add({
                {"EMP_NO", e.empNo},
                {"PERIOD", Context::Period(ctx.year, month)},
                {"ALLOWANCE", entry.code},
                {"CURRENCY", entry.side},
                {"AMOUNT", util::Money::Parse(entry.amount)},
            });
        }
    }
}

}  // namespace demo
