/*
 * Checks the calendar helpers: leap-year and month-length rules, stepping back to the last day of
 * an earlier month, and strict parsing of "YYYY-MM-DD" and day-first "D/M/YYYY" texts. It also
 * checks formatting back to text, year-month-day ordering, and the current date and time read from
 * the clock. Parsers return nullopt for any text they refuse, while DaysInMonth throws
 * out_of_range for a month outside 1 to 12. Table tests label each case with SCOPED_TRACE so a
 * failure names it.
 */
#include "util/Date.h"

#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "util/Format.h"

namespace util {
namespace {

TEST(Date, LeapYearsAndMonthLengths) {
    EXPECT_FALSE(IsLeapYear(1900));  // divisible by 100, not by 400
    EXPECT_TRUE(IsLeapYear(2000));   // divisible by 400
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2023));

    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2024, 4), 30);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);
    const int expected[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Checks all twelve months of a common year against the table, streaming the month number into
    // any failure message.
    for (int month = 1; month <= 12; ++month) EXPECT_EQ(DaysInMonth(2023, month), expected[month - 1]) << month;
}

TEST(Date, DaysInMonthRejectsOtherMonths) {
    // The message names the rejected month, so 0 and 13 each produce their own text.
    EXPECT_THAT([] { DaysInMonth(2024, 0); },
                testing::ThrowsMessage<std::out_of_range>(testing::StrEq("Month 0 is not between 1 and 12")));
    EXPECT_THAT([] { DaysInMonth(2024, 13); },
                testing::ThrowsMessage<std::out_of_range>(testing::StrEq("Month 13 is not between 1 and 12")));
}

TEST(Date, LastDayMonthsBack) {
    struct Case {
        const char* name;
        int count;
        Date from;
        Date expected;
    };
    // The result is the last day of the month count months back, whatever the start day: 18 months
    // before March 2024 is September 2022, ending on the 30th. A count of 0 returns the date
    // unchanged, not the end of its month.
    const Case cases[] = {
        {"18 steps from the first of March 2024", 18, {2024, 3, 1}, {2022, 9, 30}},
        {"18 steps from the last of March 2024", 18, {2024, 3, 31}, {2022, 9, 30}},
        {"one step into a leap February", 1, {2024, 3, 15}, {2024, 2, 29}},
        {"one step into a common February", 1, {2023, 3, 31}, {2023, 2, 28}},
        {"January steps back into December", 1, {2024, 1, 10}, {2023, 12, 31}},
        {"12 steps is a year back", 12, {2024, 5, 1}, {2023, 5, 31}},
        {"count 0 returns the date", 0, {2024, 5, 17}, {2024, 5, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LastDayMonthsBack(c.count, c.from), c.expected);
    }
}

// Worked: 18 months before May 2024 is November 2022, so the date is 2022-11-30 and "YYYYMM" gives
// 202211.
TEST(Date, PurgeCutoffOfPeriod202405) {
    // From the first day of the period's month, 18 months back, as "YYYYMM".
    EXPECT_EQ(FormatDate("YYYYMM", LastDayMonthsBack(18, {2024, 5, 1})), "202211");
}

TEST(Date, ParseIsoDate) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<Date> expected;
    };
    // Only a four-digit year, two-digit month and two-digit day joined by hyphens are read, with
    // nothing before or after, and the day must exist in that month; every other text gives
    // nullopt rather than throwing.
    const Case cases[] = {
        {"plain date", "2024-05-01", Date{2024, 5, 1}},
        {"leap day", "2024-02-29", Date{2024, 2, 29}},
        {"leap day of a common year", "2023-02-29", std::nullopt},
        {"month 13", "2024-13-01", std::nullopt},
        {"month 0", "2024-00-10", std::nullopt},
        {"day 0", "2024-01-00", std::nullopt},
        {"one-digit month", "2024-2-29", std::nullopt},
        {"trailing blank", "2024-02-29 ", std::nullopt},
        {"time part", "2024-02-29T00:00", std::nullopt},
        {"slashes", "2024/02/29", std::nullopt},
        {"letters", "abcd-ef-gh", std::nullopt},
        {"sign in the year", "+024-02-29", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseIsoDate(c.text), c.expected);
    }
}

TEST(Date, ParseShortDate) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<Date> expected;
    };
    // Day comes first, day and month may have one or two digits, and blanks around the text are
    // allowed, but the year needs four digits; "12/31/2020" fails because 31 is read as the month.
    const Case cases[] = {
        {"typed in full", "01/01/2020", Date{2020, 1, 1}},
        {"one-digit day and month", "5/7/2019", Date{2019, 7, 5}},
        {"blanks around", " 29/02/2024 ", Date{2024, 2, 29}},
        {"leap day of a common year", "29/02/2023", std::nullopt},
        {"month first is not read", "12/31/2020", std::nullopt},
        {"two-digit year", "01/01/20", std::nullopt},
        {"ISO form", "2020-01-01", std::nullopt},
        {"three-digit day", "001/01/2020", std::nullopt},
        {"trailing text", "01/01/2020x", std::nullopt},
        {"a quote", "01/01/2020'", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseShortDate(c.text), c.expected);
    }
    // Day and month are padded to two digits, and the invalid-date message quotes the text exactly
    // as given.
    EXPECT_EQ(ToShortDate(Date{2020, 1, 5}), "05/01/2020");
    EXPECT_EQ(InvalidDateMessage("31/02/2020"), "'31/02/2020' is not a valid date");
}

TEST(Date, IsoTexts) {
    EXPECT_EQ(ToIso(Date{2024, 5, 1}), "2024-05-01");
    // Years below 1000 are zero-padded to four digits; the last line checks that ISO text parses
    // back to the same date.
    EXPECT_EQ(ToIso(Date{5, 1, 2}), "0005-01-02");
    EXPECT_EQ(ToIso(Time{9, 5, 7}), "09:05:07");
    EXPECT_EQ(ParseIsoDate(ToIso(Date{1999, 12, 31})), (Date{1999, 12, 31}));
}

TEST(Date, OrderIsYearMonthDay) {
    // Ordering compares year, then month, then day, so 31 December 2023 sorts before 1 January
    // 2024 despite its larger month and day.
    EXPECT_LT((Date{2023, 12, 31}), (Date{2024, 1, 1}));
    EXPECT_LT((Date{2024, 1, 31}), (Date{2024, 2, 1}));
    EXPECT_LT((Time{9, 59, 59}), (Time{10, 0, 0}));
}

TEST(Date, TodayIsARealDateOfThisCentury) {
    // Catches the C library's year-1900 and zero-based month offsets.
    const Date today = Today();
    EXPECT_TRUE(IsValidDate(today));
    // The bounds rely on the machine clock reading a year from 2024 through 2099.
    EXPECT_GE(today.year, 2024);
    EXPECT_LT(today.year, 2100);
    const Time now = TimeOfDay();
    EXPECT_TRUE(now.hour >= 0 && now.hour < 24 && now.minute >= 0 && now.minute < 60 && now.second >= 0 &&
                now.second < 60);
}

}  // namespace
}  // namespace util
