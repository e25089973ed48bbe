#pragma once

#include <string>

#include "demo/Context.h"
#include "util/Money.h"

namespace demo {

class RowWriter;
struct EmployeeProfile;

// How a foreign employee of a currency-split site takes the net pay: a fixed
// home amount (method F) or a home percentage (P), converted at the rate.
// Empty method for everyone else.
struct SplitPlan {
    std::string method;
    util::Money input;  // home amount, or home percentage
    util::Money rate;
    std::string homeCountry, hostCountry;
};

// One employee in sixteen of a currency-split demo, so that every demo of a
// few dozen employees has some.
bool IsSplitPay(const Context& ctx, int index);
SplitPlan SplitOf(const Context& ctx, const EmployeeProfile& employee);

// The month's home and host allowances and deductions (P_DTRXF) of a
// split-pay employee, for every month employed; nothing for others.
void WriteSplitPay(const Context& ctx, const EmployeeProfile& employee, RowWriter& out);

}  // namespace demo
