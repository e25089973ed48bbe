/*
 * Holds the calendar picker's state apart from any window: the date being browsed, whether a day
 * was picked, and whether the window is open. Show starts an opening, and DoubleClick or Close
 * ends it.
 */
#include "util/TFormCalendar.h"

#include <stdexcept>

namespace util {

TFormCalendar::TFormCalendar() : TFormCalendar(Today()) {}

TFormCalendar::TFormCalendar(const Date& today) : date_(today) {}

void TFormCalendar::Show() {
    datePicked_ = false;
    open_ = true;
}

void TFormCalendar::SetCalendarDate(const Date& date) {
    if (!IsValidDate(date)) throw std::invalid_argument("'" + ToIso(date) + "' is not a valid date");
    date_ = date;
}

void TFormCalendar::MoveMonths(int months) {
    // Months are counted from year 0, so one division and one remainder carry across year ends.
    // For example, 2024-01-31 moved by 1 gives index 24289, which is year 2024 and month 2, and
    // the clamp below turns day 31 into 29.
    long long index = static_cast<long long>(date_.year) * 12 + (date_.month - 1) + months;
    const int year = static_cast<int>(index / 12);
    const int month = static_cast<int>(index % 12) + 1;
    if (year < 1 || year > 9999) return;  // the calendar's range ends there
    const int last = DaysInMonth(year, month);
    date_ = Date{year, month, date_.day <= last ? date_.day : last};
}

void TFormCalendar::DoubleClick(const Date& day) {
    // Validation comes first, so an invalid day throws before anything is marked picked or closed.
    SetCalendarDate(day);
    datePicked_ = true;
    open_ = false;
}

void TFormCalendar::Close() { open_ = false; }

int IsoWeekNumber(const Date& date) {
    // Day 0 (1970-01-01) was a Thursday; ISO weeks start on Monday and the
    // week belongs to the year of its Thursday.
    const long long day = DayNumber(date);
    // Adding 7 before the second modulo keeps days before 1970 in the range 0..6.
    const long long weekday = ((day + 3) % 7 + 7) % 7;  // 0 = Monday
    const Date thursday = FromDayNumber(day - weekday + 3);
    const long long firstOfYear = DayNumber(Date{thursday.year, 1, 1});
    // For example, 2021-01-01 is a Friday, so its Thursday is 2020-12-31. That is 365 days after
    // 2020-01-01, which gives 365/7 + 1 = week 53 of 2020.
    return static_cast<int>((DayNumber(thursday) - firstOfYear) / 7 + 1);
}

}  // namespace util
