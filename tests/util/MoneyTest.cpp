/*
 * Checks Money, a fixed-point amount held as a signed 64-bit count of ten-thousandths: 1.2345 is
 * raw 12345, and the range runs from -922337203685477.5808 to 922337203685477.5807. Parse,
 * FromDouble, multiplication and division round to four decimals, half away from zero. ToString
 * writes exactly four decimals and parses back to the same value. Results outside the range throw
 * overflow_error with a message showing the operands, division by zero throws domain_error, and
 * bad text or non-finite doubles throw invalid_argument. ExpectRaw and ExpectErrors run tables of
 * cases, each labelled through SCOPED_TRACE.
 */
#include "util/Money.h"

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace util {
namespace {

using testing::StrEq;
using testing::ThrowsMessage;

constexpr std::int64_t kMaxRaw = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinRaw = std::numeric_limits<std::int64_t>::min();
// The extreme amounts are built straight from the int64 limits.
const Money kMax = Money::FromRaw(kMaxRaw);
const Money kMin = Money::FromRaw(kMinRaw);

// std::function lets lambdas of different types share one vector of cases.
struct RawCase {
    const char* name;
    std::function<Money()> run;
    std::int64_t expectedRaw;
};

void ExpectRaw(const std::vector<RawCase>& cases) {
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run().Raw(), c.expectedRaw);
    }
}

struct ErrorCase {
    const char* name;
    std::function<void()> run;
    const char* message;
};

// Both the exception type, given as the template argument, and its exact message must match.
template <typename Error>
void ExpectErrors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(c.run, ThrowsMessage<Error>(StrEq(c.message)));
    }
}

TEST(Money, Parse) {
    // "1234.5" pads to four decimals, raw 12345000. Digits past the fourth round half away from
    // zero, so 9.99995 carries through every digit to 10.0000, raw 100000. Empty or blank text is
    // zero, and leading zeros do not count toward the range.
    ExpectRaw({
        {"decimals filled to four", [] { return Money::Parse("1234.5"); }, 12345000},
        {"negative fraction", [] { return Money::Parse("-0.125"); }, -1250},
        {"no integer digits", [] { return Money::Parse(".5"); }, 5000},
        {"trailing point", [] { return Money::Parse("5."); }, 50000},
        {"plus sign", [] { return Money::Parse("+7"); }, 70000},
        {"blanks around", [] { return Money::Parse("  12.34  "); }, 123400},
        {"database NUMERIC text", [] { return Money::Parse("1234.5000"); }, 12345000},
        {"fifth decimal half rounds away", [] { return Money::Parse("0.00005"); }, 1},
        {"negative half rounds away", [] { return Money::Parse("-0.00005"); }, -1},
        {"below half rounds toward zero", [] { return Money::Parse("0.000049999"); }, 0},
        {"carry through every digit", [] { return Money::Parse("9.99995"); }, 100000},
        {"empty is zero", [] { return Money::Parse(""); }, 0},
        {"blank is zero", [] { return Money::Parse("   "); }, 0},
        {"negative zero", [] { return Money::Parse("-0"); }, 0},
        {"largest amount", [] { return Money::Parse("922337203685477.5807"); }, kMaxRaw},
        {"smallest amount", [] { return Money::Parse("-922337203685477.5808"); }, kMinRaw},
        {"leading zeros", [] { return Money::Parse("000000000000000000001"); }, 10000},
    });
}

TEST(Money, ParseRejectsOtherText) {
    // Only the space character is trimmed, and only digits with at most one point and one leading
    // sign are read; the message quotes the text unchanged.
    ExpectErrors<std::invalid_argument>({
        {"grouping comma", [] { Money::Parse("1,234.50"); }, "Not an amount: \"1,234.50\""},
        {"letters", [] { Money::Parse("abc"); }, "Not an amount: \"abc\""},
        {"exponent", [] { Money::Parse("1e5"); }, "Not an amount: \"1e5\""},
        {"two points", [] { Money::Parse("1.2.3"); }, "Not an amount: \"1.2.3\""},
        {"sign alone", [] { Money::Parse("-"); }, "Not an amount: \"-\""},
        {"point alone", [] { Money::Parse("."); }, "Not an amount: \".\""},
        {"two signs", [] { Money::Parse("--1"); }, "Not an amount: \"--1\""},
        {"blank inside", [] { Money::Parse("1 2"); }, "Not an amount: \"1 2\""},
        {"tab is not a blank", [] { Money::Parse("\t1"); }, "Not an amount: \"\t1\""},
        {"not a number", [] { Money::Parse("NaN"); }, "Not an amount: \"NaN\""},
    });
    // Range is checked after rounding, so .58075 rounds up to .5808, one unit past the largest,
    // and throws; the message repeats the text without quotes.
    ExpectErrors<std::overflow_error>({
        {"one above the largest", [] { Money::Parse("922337203685477.5808"); },
         "Amount out of range: 922337203685477.5808"},
        {"rounds up past the largest", [] { Money::Parse("922337203685477.58075"); },
         "Amount out of range: 922337203685477.58075"},
        {"one below the smallest", [] { Money::Parse("-922337203685477.5809"); },
         "Amount out of range: -922337203685477.5809"},
        {"far too many digits", [] { Money::Parse("123456789012345678901234567890"); },
         "Amount out of range: 123456789012345678901234567890"},
    });
}

TEST(Money, ToString) {
    // The minus sign is kept for amounts between -1 and 0, so raw -1 prints as -0.0001.
    EXPECT_EQ(Money::FromRaw(12345000).ToString(), "1234.5000");
    EXPECT_EQ(Money::FromRaw(-1250).ToString(), "-0.1250");
    EXPECT_EQ(Money::FromRaw(-1).ToString(), "-0.0001");
    EXPECT_EQ(Money().ToString(), "0.0000");
    EXPECT_EQ(kMax.ToString(), "922337203685477.5807");
    EXPECT_EQ(kMin.ToString(), "-922337203685477.5808");
    // ToString output parses back to the same amount, even at both limits.
    for (Money m : {kMax, kMin, Money::FromRaw(-1), Money::FromRaw(10000)}) EXPECT_EQ(Money::Parse(m.ToString()), m);
}

TEST(Money, FromDouble) {
    // Rounding follows the decimal value, not the stored binary one: 2.675 sits just under its
    // decimal yet gives 26750, and 0.1 + 0.2 gives exactly 3000.
    ExpectRaw({
        {"binary noise of a sum absorbed", [] { return Money::FromDouble(0.1 + 0.2); }, 3000},
        {"half at the fifth decimal rounds away", [] { return Money::FromDouble(1.00005); }, 10001},
        {"negative half rounds away", [] { return Money::FromDouble(-1.00005); }, -10001},
        {"below half", [] { return Money::FromDouble(0.00001); }, 0},
        {"stored just below its decimal", [] { return Money::FromDouble(2.675); }, 26750},
        {"large with decimals", [] { return Money::FromDouble(123456789.12345); }, 1234567891235},
        {"negative zero", [] { return Money::FromDouble(-0.0); }, 0},
        {"integral", [] { return Money::FromDouble(-42.0); }, -420000},
    });
    ExpectErrors<std::invalid_argument>({
        {"NaN", [] { Money::FromDouble(std::nan("")); }, "Not a finite number: nan"},
        {"infinity", [] { Money::FromDouble(HUGE_VAL); }, "Not a finite number: inf"},
    });
    // 1e15 is above the largest amount of about 9.22e14; the message writes the double without an
    // exponent.
    ExpectErrors<std::overflow_error>({
        {"beyond the range", [] { Money::FromDouble(1e15); }, "Amount out of range: 1000000000000000"},
    });
    EXPECT_DOUBLE_EQ(Money::FromRaw(12345).ToDouble(), 1.2345);
    EXPECT_EQ(Money::FromInteger(-3).Raw(), -30000);
    // kMaxRaw / 10000 + 1 is 922337203685478, the first whole number whose raw count, times 10000,
    // passes the int64 limit.
    EXPECT_THROW(Money::FromInteger(kMaxRaw / 10000 + 1), std::overflow_error);
}

TEST(Money, ComparesAtFourDecimals) {
    EXPECT_EQ(Money::Parse("1.23450"), Money::Parse("1.2345"));
    // 1.23454999 rounds down at the fifth decimal to the same raw 12345.
    EXPECT_EQ(Money::FromDouble(1.23454999), Money::Parse("1.2345"));
    EXPECT_LT(Money::FromRaw(-1), Money());
    EXPECT_GT(kMax, kMin);
    EXPECT_TRUE(Money().IsZero());
}

TEST(Money, AdditionAndSubtractionAtTheLimits) {
    // kMax + kMin is raw -1 because the negative limit is one unit larger in size, which is also
    // why -kMax fits but -kMin does not.
    ExpectRaw({
        {"plain sum", [] { return Money::Parse("0.1") + Money::Parse("0.2"); }, 3000},
        {"largest plus smallest", [] { return kMax + kMin; }, -1},
        {"largest minus itself", [] { return kMax - kMax; }, 0},
        {"negated largest", [] { return -kMax; }, -kMaxRaw},
        {"smallest plus one unit", [] { return kMin + Money::FromRaw(1); }, kMinRaw + 1},
    });
    // The message shows both operands and the operator, and += reports itself as a plain +.
    ExpectErrors<std::overflow_error>({
        {"largest plus one unit", [] { kMax + Money::FromRaw(1); },
         "Amount out of range: 922337203685477.5807 + 0.0001"},
        {"smallest minus one unit", [] { kMin - Money::FromRaw(1); },
         "Amount out of range: -922337203685477.5808 - 0.0001"},
        {"largest minus smallest", [] { kMax - kMin; },
         "Amount out of range: 922337203685477.5807 - -922337203685477.5808"},
        {"negated smallest", [] { -kMin; }, "Amount out of range: -(-922337203685477.5808)"},
        {"compound addition", [] {
             Money total = kMax;
             total += Money::FromRaw(1);
         },
         "Amount out of range: 922337203685477.5807 + 0.0001"},
    });
}

TEST(Money, MultiplicationByInteger) {
    ExpectRaw({
        {"plain product", [] { return Money::FromRaw(12345) * 3; }, 37035},
        {"by minus one", [] { return kMax * -1; }, -kMaxRaw},
        {"smallest by one", [] { return kMin * 1; }, kMinRaw},
    });
    // kMin * -1 would be 922337203685477.5808, one unit past the largest, so it throws just like
    // -kMin.
    ExpectErrors<std::overflow_error>({
        {"smallest by minus one", [] { kMin * -1; }, "Amount out of range: -922337203685477.5808 * -1"},
        {"largest by two", [] { kMax * 2; }, "Amount out of range: 922337203685477.5807 * 2"},
    });
}

TEST(Money, MultiplicationByFactor) {
    // Raw 5 * 0.5 is 2.5 units, rounded away from zero to 3. 100 * 1.1 lands on exactly 110.0000
    // though 1.1 is inexact in binary, and a tiny factor rounds to zero instead of throwing.
    ExpectRaw({
        {"binary factor noise absorbed", [] { return Money::Parse("100") * 1.1; }, 1100000},
        {"half unit rounds away", [] { return Money::FromRaw(5) * 0.5; }, 3},
        {"negative half unit rounds away", [] { return Money::FromRaw(-5) * 0.5; }, -3},
        {"negative factor", [] { return Money::FromRaw(5) * -0.5; }, -3},
        // 0.7 is stored below 0.7; the product is still taken as 3.5 units.
        {"factor stored below its decimal", [] { return Money::FromRaw(5) * 0.7; }, 4},
        {"exchange rate", [] { return Money::Parse("1000") * 1.3456; }, 13456000},
        {"by zero", [] { return Money::Parse("1234.5678") * 0.0; }, 0},
        {"largest by one", [] { return kMax * 1.0; }, kMaxRaw},
        {"smallest by one", [] { return kMin * 1.0; }, kMinRaw},
        {"tiny factor", [] { return Money::FromRaw(1) * 1e-40; }, 0},
        {"large factor in range", [] { return Money::FromRaw(1) * 1e10; }, 10000000000},
    });
    // Even a factor slightly above one pushes kMax out of range; the factor is written in the
    // message in its shortest form, such as 1e+20.
    ExpectErrors<std::overflow_error>({
        {"largest by a little more than one", [] { kMax * 1.0000000000001; },
         "Amount out of range: 922337203685477.5807 * 1.0000000000001"},
        {"large factor out of range", [] { Money::FromRaw(2) * 1e20; }, "Amount out of range: 0.0002 * 1e+20"},
    });
    // A NaN factor throws invalid_argument, not overflow_error.
    EXPECT_THROW(Money::FromRaw(1) * std::nan(""), std::invalid_argument);
}

TEST(Money, Division) {
    // Results round to whole units half away from zero: raw 10 / 4 is 2.5 and gives 3, raw 9 / 4
    // is 2.25 and gives 2, and 200 / 3 is 66.6666... and gives raw 666667.
    ExpectRaw({
        {"half unit rounds away", [] { return Money::FromRaw(10) / 4; }, 3},
        {"negative half unit rounds away", [] { return Money::FromRaw(-10) / 4; }, -3},
        {"negative divisor", [] { return Money::FromRaw(10) / -4; }, -3},
        {"below half", [] { return Money::FromRaw(9) / 4; }, 2},
        {"smallest by one", [] { return kMin / 1; }, kMinRaw},
        {"largest by minus one", [] { return kMax / -1; }, -kMaxRaw},
        {"third", [] { return Money::Parse("100") / 3.0; }, 333333},
        {"two thirds round up", [] { return Money::Parse("200") / 3.0; }, 666667},
        {"by a half", [] { return Money::FromRaw(1) / 0.5; }, 2},
        {"by a tiny divisor in range", [] { return Money::FromRaw(1) / 1e-15; }, 1000000000000000},
        {"by a huge divisor", [] { return Money::FromRaw(5) / 1e30; }, 0},
        {"largest by one point zero", [] { return kMax / 1.0; }, kMaxRaw},
    });
    // An integer zero and a double zero both throw domain_error, and the divisor is written as 0
    // in either case.
    ExpectErrors<std::domain_error>({
        {"integer zero", [] { Money::FromRaw(10) / 0; }, "Amount divided by zero: 0.0010 / 0"},
        {"double zero", [] { Money::FromRaw(10) / 0.0; }, "Amount divided by zero: 0.0010 / 0"},
    });
    // Raw 1 divided by 1e-15 fits, giving 1e11, but 1.0000 is ten thousand times larger and
    // reaches 1e15, past the largest amount.
    ExpectErrors<std::overflow_error>({
        {"smallest by minus one", [] { kMin / -1; }, "Amount out of range: -922337203685477.5808 / -1"},
        {"largest by a half", [] { kMax / 0.5; }, "Amount out of range: 922337203685477.5807 / 0.5"},
        {"one by a tiny divisor", [] { Money::Parse("1") / 1e-15; }, "Amount out of range: 1.0000 / 1e-15"},
        {"largest by a very tiny divisor", [] { kMax / 1e-30; },
         "Amount out of range: 922337203685477.5807 / 1e-30"},
    });
}

}  // namespace
}  // namespace util
