/*
 * Date arithmetic over util's day numbers: day counts, weekdays, workdays, ages and month spans,
 * with each count clamped rather than going negative.
 */
#include "demo/Calendar.h"

#include <algorithm>

namespace demo {

// Howard Hinnant's days-from-civil.
util::Date AddDays(const util::Date& d, int days) { return FromDayNumber(DayNumber(d) + days); }

int DayOfWeek(const util::Date& d) {
    long long n = DayNumber(d);  // 1970-01-01 was a Thursday
    // The added 7 keeps dates before 1970 non-negative and the 4 makes day 0 a Thursday; e.g. n =
    // -4 gives 0, a Sunday.
    return static_cast<int>(((n % 7) + 7 + 4) % 7);
}

util::Date MonthStart(int year, int month) { return util::Date{year, month, 1}; }
util::Date MonthEnd(int year, int month) { return util::Date{year, month, util::DaysInMonth(year, month)}; }

int Workdays(const util::Date& from, const util::Date& to) {
    long long a = DayNumber(from);
    long long b = DayNumber(to);
    int n = 0;
    // Counts one day at a time, so the cost grows with the span; an empty span leaves 0.
    for (long long d = a; d <= b; ++d) {
        int dow = static_cast<int>(((d % 7) + 7 + 4) % 7);
        if (dow != 0 && dow != 6) ++n;
    }
    return n;
}

int AgeOn(const util::Date& birth, const util::Date& at) {
    int age = at.year - birth.year;
    // Someone born on 29 February is not a year older until 1 March in a non-leap year.
    if (at.month < birth.month || (at.month == birth.month && at.day < birth.day)) --age;
    return std::max(age, 0);
}

int MonthsBetween(const util::Date& a, const util::Date& b) {
    int m = (b.year - a.year) * 12 + (b.month - a.month);
    // E.g. 31 January to 28 February counts 0 months.
    if (b.day < a.day) --m;
    return std::max(m, 0);
}

// The month stays below 100, so these numbers sort in time order.
int PeriodNumber(int year, int month) { return year * 100 + month; }

}  // namespace demo
