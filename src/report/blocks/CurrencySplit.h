#pragma once

#include <string>

#include "report/blocks/BlockContext.h"
#include "util/Money.h"

namespace db {
class Connection;
}

namespace report {

class ReportLayout;

// The home-side and host-side sums of an employee's foreign allowance and
// deduction entries of the period (P_DTRXF): positive amounts are
// allowances, zero and negative ones deductions. Entries of any other
// currency value are left out.
struct HomeHostSums {
    util::Money homeAllowances, homeDeductions, hostAllowances, hostDeductions;
    util::Money totalHome, totalHost;
};

HomeHostSums HomeHostAllowances(db::Connection& connection, const std::string& period, const std::string& empNo);

// An employee's split rule, as kept in EMPMISC.
struct SplitRule {
    std::string method;  // "F" fixed home amount, "P" home percentage
    double inputAmount = 0;
    double exchangeRate = 0;
};

struct HomeHostShares {
    util::Money homeNett;  // in the pay currency
    util::Money hostNett;  // converted with the rate
};

// Splits the net pay; both shares to the cent. A fixed home amount above the
// net pay is still paid in full at home and leaves nothing for the host side.
// Throws std::runtime_error "Invalid Method!" for any other method.
HomeHostShares HomeHostNett(const SplitRule& rule, util::Money nett);

// The home and host currency split of employees paid in a foreign currency
// (currency-split sites): built per user into P_HISTRPT1 when the form is
// prepared, printed by the currency block.
//
// The user's rows are rewritten in one transaction: an employee without an
// EMPMISC row or with an unknown method ends the build with its message and
// leaves the rows of the previous build as they were. The block looks its
// employee up with one statement per employee printed, so nothing of the
// whole run is held in memory.
class CurrencySplit {
public:
    explicit CurrencySplit(BlockContext context);
    ~CurrencySplit();

    // At currency-split sites: hooks the currency block's print event and
    // makes the group sums total the foreign amounts of the lines.
    void Attach(ReportLayout& layout);
    void Build();  // BuildCurrencySplit

private:
    void FillBlock(ReportLayout& layout, const std::string& empNo);

    BlockContext context_;
};

}  // namespace report
