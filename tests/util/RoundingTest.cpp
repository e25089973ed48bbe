#include "util/Rounding.h"

#include <limits>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace util {
namespace {

TEST(RoundHalfAway, Doubles) {
    struct Case {
        const char* name;
        int decimals;
        double value;
        double expected;
    };
    const Case cases[] = {
        // 2.675 is stored as 2.67499999999999982; shifted and moved by a half it
        // reads 267.99999999999997, which the "0.00" text step turns into 268.
        {"stored just below a half", 2, 2.675, 2.68},
        {"negative stored just below a half", 2, -2.675, -2.68},
        {"another binary half", 2, 1.005, 1.01},
        {"binary half of a small value", 2, 0.285, 0.29},
        {"below half", 2, 1.004, 1.0},
        {"four decimals just below half", 2, 1.0049, 1.0},
        {"four decimals at half", 2, 1.0050, 1.01},
        {"whole half up", 0, 2.5, 3.0},
        {"whole half of a negative", 0, -2.5, -3.0},
        {"below whole half", 0, 0.49, 0.0},
        {"four decimals", 4, 1.23455, 1.2346},
        {"large value", 2, 123456789.125, 123456789.13},
        {"negative that rounds to zero", 2, -0.004, 0.0},
        {"near zero becomes zero", 2, 1e-9, 0.0},
        {"already rounded", 2, 12.34, 12.34},
        // The text step rounds the shifted value at two decimals before the
        // truncation, so a value within 0.005 below a half rounds away too.
        {"text step rounds a near half away", 2, 1.234996, 1.24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(RoundHalfAway(c.decimals, c.value), c.expected);
    }
}

TEST(RoundHalfAway, Amounts) {
    struct Case {
        const char* name;
        int decimals;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"half at two decimals", 2, "2.675", "2.68"},
        {"negative half at two decimals", 2, "-2.675", "-2.68"},
        {"below half at two decimals", 2, "2.6749", "2.67"},
        {"half of a cent", 2, "0.005", "0.01"},
        {"negative below half of a cent", 2, "-0.0049", "0"},
        {"whole half", 0, "2.5", "3"},
        {"negative whole half", 0, "-2.5", "-3"},
        // Same text step as the double version: 2.496 + 0.5 reads "3.00".
        {"text step at whole numbers", 0, "2.496", "3"},
        {"three decimals", 3, "1.2345", "1.235"},
        {"four decimals unchanged", 4, "1.2345", "1.2345"},
        {"more decimals unchanged", 6, "-1.2345", "-1.2345"},
        {"largest at two decimals", 2, "922337203685477.5807", "922337203685477.58"},
        {"smallest at two decimals", 2, "-922337203685477.5808", "-922337203685477.58"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoundHalfAway(c.decimals, Money::Parse(c.value)), Money::Parse(c.expected));
    }
    EXPECT_THAT([] { RoundHalfAway(0, Money::FromRaw(std::numeric_limits<std::int64_t>::max())); },
                testing::ThrowsMessage<std::overflow_error>(
                    testing::StrEq("Amount out of range: 922337203685477.5807 rounded to 0 decimals")));
    EXPECT_THAT([] { RoundHalfAway(-1, Money()); },
                testing::ThrowsMessage<std::invalid_argument>(testing::StrEq("Amounts round to 0 or more decimals")));
}

TEST(RoundHalfAway, AmountsAgreeWithDoubles) {
    // The amount overload is the double algorithm in exact arithmetic; for
    // four-decimal values both must give the same result at every precision.
    for (std::int64_t raw = -40000; raw <= 40000; raw += 7) {
        const Money amount = Money::FromRaw(raw);
        for (int decimals = 0; decimals <= 4; ++decimals) {
            ASSERT_EQ(RoundHalfAway(decimals, amount), Money::FromDouble(RoundHalfAway(decimals, amount.ToDouble())))
                << amount.ToString() << " to " << decimals << " decimals";
        }
    }
}

}  // namespace
}  // namespace util
