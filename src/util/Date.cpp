/*
 * Calendar helpers on plain year, month and day values: leap years and month lengths, stepping
 * back to month ends, and conversion to and from a serial day number. They also parse the ISO and
 * day/month/year forms, format dates and read the local clock. The parsers return nullopt for
 * malformed or impossible dates, while DaysInMonth throws for a month outside 1 to 12.
 */
#include "util/Date.h"

#include <ctime>
#include <stdexcept>

#include <fmt/format.h>

namespace util {

namespace {

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct instead of shared static storage.
    localtime_r(&now, &local);
    return local;
}

// Digits only, with no sign. Empty text passes and yields 0, so callers fix the length first.
bool ParseDigits(std::string_view text, int& value) {
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

bool IsLeapYear(int year) {
    // 1900 is not a leap year and 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        throw std::out_of_range(fmt::format("Month {} is not between 1 and 12", month));
    }
    return (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
}

// The month is checked first, so the short-circuit never lets DaysInMonth throw.
bool IsValidDate(const Date& date) {
    return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= DaysInMonth(date.year, date.month);
}

// Each step goes back a month and moves to its last day. From 2024-03-15, one step gives
// 2024-02-29 and two give 2024-01-31. A count of 0 or less returns the date unchanged, not its
// month's end.
Date LastDayMonthsBack(int count, const Date& date) {
    Date current = date;
    for (int step = 0; step < count; ++step) {
        if (current.month <= 1) {
            current.month = 12;
            --current.year;
        } else {
            --current.month;
        }
        current.day = DaysInMonth(current.year, current.month);
    }
    return current;
}

long long DayNumber(const Date& d) {
    // Counts years from March, so February is the last month and its leap day falls at the end.
    int y = d.year - (d.month <= 2 ? 1 : 0);
    long long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned mp = static_cast<unsigned>(d.month > 2 ? d.month - 3 : d.month + 9);
    unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(d.day) - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Tracing 1970-01-01 gives y 1969, era 4, yoe 369, mp 10, doy 306 and doe 135080. Then 4 ×
    // 146097 + 135080 − 719468 = 0, so that date is day 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DayNumber: day 0 gives back 1970-01-01. The era division rounds toward minus
// infinity for negative days.
Date FromDayNumber(long long z) {
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = static_cast<long long>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Date{static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d)};
}

std::optional<Date> ParseIsoDate(std::string_view text) {
    // Only the exact YYYY-MM-DD shape of ten characters is accepted.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    Date date;
    if (!ParseDigits(text.substr(0, 4), date.year) || !ParseDigits(text.substr(5, 2), date.month) ||
        !ParseDigits(text.substr(8, 2), date.day) || !IsValidDate(date)) {
        return std::nullopt;
    }
    return date;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads min..max digits at text[pos...]; advances pos.
std::optional<int> ReadNumber(std::string_view text, std::size_t& pos, std::size_t min, std::size_t max) {
    std::size_t start = pos;
    int value = 0;
    while (pos < text.size() && IsDigit(text[pos]) && pos - start < max) value = value * 10 + (text[pos++] - '0');
    if (pos - start < min) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Date> ParseShortDate(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::size_t pos = 0;
    std::optional<int> day = ReadNumber(text, pos, 1, 2);
    // "5/3/2024" reads as day 5 and month 3. The year must be exactly four digits.
    if (!day || pos >= text.size() || text[pos++] != '/') return std::nullopt;
    std::optional<int> month = ReadNumber(text, pos, 1, 2);
    if (!month || pos >= text.size() || text[pos++] != '/') return std::nullopt;
    std::optional<int> year = ReadNumber(text, pos, 4, 4);
    // Anything after the year, other than the spaces already trimmed, rejects the text.
    if (!year || pos != text.size()) return std::nullopt;
    Date date{*year, *month, *day};
    if (!IsValidDate(date)) return std::nullopt;
    return date;
}

std::string ToShortDate(const Date& date) {
    // Zero-padded, so day 5, month 3, 2024 gives 05/03/2024.
    return fmt::format("{:02}/{:02}/{:04}", date.day, date.month, date.year);
}

std::string InvalidDateMessage(std::string_view text) { return "'" + std::string(text) + "' is not a valid date"; }

std::string ToIso(const Date& date) {
    return fmt::format("{:04}-{:02}-{:02}", date.year, date.month, date.day);
}

std::string ToIso(const Time& time) {
    return fmt::format("{:02}:{:02}:{:02}", time.hour, time.minute, time.second);
}

Date Today() {
    const std::tm local = LocalNow();
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

Time TimeOfDay() {
    const std::tm local = LocalNow();
    // A leap second reads as the last second of the minute.
    return Time{local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec};
}

}  // namespace util
