#pragma once

#include "util/Date.h"

// Day arithmetic the pay calendars need.
namespace demo {

using util::DayNumber;
using util::FromDayNumber;
util::Date AddDays(const util::Date& d, int days);
inline int DaysBetween(const util::Date& a, const util::Date& b) {
    return static_cast<int>(DayNumber(b) - DayNumber(a));
}
int DayOfWeek(const util::Date& d);  // 0 Sunday .. 6 Saturday
util::Date MonthStart(int year, int month);
util::Date MonthEnd(int year, int month);
// Monday to Friday in from..to (inclusive); 0 when to is before from.
int Workdays(const util::Date& from, const util::Date& to);
// Completed years from birth to at.
int AgeOn(const util::Date& birth, const util::Date& at);
// Whole months from a to b (b's day counted as in AgeOn).
int MonthsBetween(const util::Date& a, const util::Date& b);
int PeriodNumber(int year, int month);  // 202405

}  // namespace demo
