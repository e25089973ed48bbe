/*
 * Derives the period's end date and builds zero-padded YYYYMM period keys.
 */
#include "demo/Context.h"

#include "demo/Calendar.h"

namespace demo {

util::Date Context::PeriodEnd() const { return MonthEnd(year, lastMonth); }

// Pads single-digit months: (2025, 3) gives "202503", while (2025, 11) gives "202511".
std::string Context::Period(int year, int month) {
    std::string m = std::to_string(month);
    return std::to_string(year) + (month < 10 ? "0" + m : m);
}

}  // namespace demo
