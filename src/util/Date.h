#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

// Calendar dates and times of day on the Gregorian calendar, without time zones:
// the module works in the local clock of the machine it runs on.
namespace util {

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;

    friend auto operator<=>(const Date&, const Date&) = default;
};

struct Time {
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend auto operator<=>(const Time&, const Time&) = default;
};

bool IsLeapYear(int year);

// Days of month 1..12 of year; throws std::out_of_range for another month.
int DaysInMonth(int year, int month);

bool IsValidDate(const Date& date);

// Steps back count calendar months one at a time, each step landing on the
// last day of the month reached. A count of 0 or less returns the date as given.
Date LastDayMonthsBack(int count, const Date& date);

// Days since 1970-01-01 (negative before), so that date differences are plain
// subtraction; FromDayNumber turns one back into a date.
long long DayNumber(const Date& date);
Date FromDayNumber(long long days);

// Exactly "YYYY-MM-DD" naming a real day; anything else gives nullopt.
std::optional<Date> ParseIsoDate(std::string_view text);

// The short date format as a user types it: day, month and year separated by
// "/", day and month of one or two digits, a four-digit year, blanks around
// the whole allowed. Anything else, or a day that does not exist, gives nullopt.
std::optional<Date> ParseShortDate(std::string_view text);
// "DD/MM/YYYY".
std::string ToShortDate(const Date& date);
// The message a failed conversion shows: "'" + text + "' is not a valid date".
std::string InvalidDateMessage(std::string_view text);

std::string ToIso(const Date& date);  // "YYYY-MM-DD"
std::string ToIso(const Time& time);  // "HH:MM:SS"

Date Today();      // local clock
Time TimeOfDay();  // local clock, whole seconds

}  // namespace util
