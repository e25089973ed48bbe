#include "util/TFormCalendar.h"

#include <gtest/gtest.h>

namespace util {
namespace {

TEST(TFormCalendar, OnlyADoubleClickPicks) {
    TFormCalendar calendar(Date{2024, 5, 31});
    calendar.Show();
    EXPECT_TRUE(calendar.IsOpen());
    EXPECT_FALSE(calendar.DatePicked());
    calendar.MoveMonths(-3);  // browsing to February ends on its last day
    EXPECT_EQ(calendar.CalendarDate(), (Date{2024, 2, 29}));
    calendar.Close();
    EXPECT_FALSE(calendar.DatePicked());
    EXPECT_FALSE(calendar.IsOpen());

    TFormCalendar again(Date{2024, 5, 31});  // a new opening starts on today
    again.Show();
    EXPECT_EQ(again.CalendarDate(), (Date{2024, 5, 31}));
    again.DoubleClick(Date{2024, 6, 3});
    EXPECT_TRUE(again.DatePicked());
    EXPECT_FALSE(again.IsOpen());
    EXPECT_EQ(again.CalendarDate(), (Date{2024, 6, 3}));
    EXPECT_EQ(TFormCalendar().CalendarDate(), Today());
}

TEST(TFormCalendar, IsoWeekNumbers) {
    struct Case {
        Date date;
        int week;
    };
    const Case cases[] = {
        {{2024, 1, 1}, 1},    // a Monday
        {{2023, 1, 1}, 52},   // a Sunday belongs to the last week of 2022
        {{2020, 12, 31}, 53}, // a year with 53 weeks
        {{2024, 12, 30}, 1},  // already week 1 of 2025
        {{2024, 5, 15}, 20},
    };
    for (const Case& c : cases) EXPECT_EQ(IsoWeekNumber(c.date), c.week) << ToIso(c.date);
}

}  // namespace
}  // namespace util
