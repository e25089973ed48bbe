#include "demo/Calendar.h"

#include <algorithm>

namespace demo {

// Howard Hinnant's days-from-civil.
long long DayNumber(const util::Date& d) {
    int y = d.year - (d.month <= 2 ? 1 : 0);
    long long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned mp = static_cast<unsigned>(d.month > 2 ? d.month - 3 : d.month + 9);
    unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(d.day) - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

util::Date FromDayNumber(long long z) {
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = static_cast<long long>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return util::Date{static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d)};
}

util::Date AddDays(const util::Date& d, int days) { return FromDayNumber(DayNumber(d) + days); }

int DayOfWeek(const util::Date& d) {
    long long n = DayNumber(d);  // 1970-01-01 was a Thursday
    return static_cast<int>(((n % 7) + 7 + 4) % 7);
}

util::Date MonthStart(int year, int month) { return util::Date{year, month, 1}; }
util::Date MonthEnd(int year, int month) { return util::Date{year, month, util::DaysInMonth(year, month)}; }

int Workdays(const util::Date& from, const util::Date& to) {
    long long a = DayNumber(from);
    long long b = DayNumber(to);
    int n = 0;
    for (long long d = a; d <= b; ++d) {
        int dow = static_cast<int>(((d % 7) + 7 + 4) % 7);
        if (dow != 0 && dow != 6) ++n;
    }
    return n;
}

int AgeOn(const util::Date& birth, const util::Date& at) {
    int age = at.year - birth.year;
    if (at.month < birth.month || (at.month == birth.month && at.day < birth.day)) --age;
    return std::max(age, 0);
}

int MonthsBetween(const util::Date& a, const util::Date& b) {
    int m = (b.year - a.year) * 12 + (b.month - a.month);
    if (b.day < a.day) --m;
    return std::max(m, 0);
}

int PeriodNumber(int year, int month) { return year * 100 + month; }

}  // namespace demo
