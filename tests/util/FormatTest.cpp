/*
 * Checks FormatNumber and FormatDate against tables of pattern, value and expected text. Picture
 * patterns use 0 for a required digit and # for an optional one, a comma turns on grouping by
 * three, and any other character is copied. Single printf-style %f conversions take flags, width
 * and precision. Halves round away from zero even when the double is stored just below the half,
 * and Money values are formatted from their exact four-decimal amount. An empty pattern gives the
 * shortest decimal text, while malformed patterns, oversized counts and non-finite values throw
 * invalid_argument.
 */
#include "util/Format.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace util {
namespace {

using testing::StrEq;
using testing::ThrowsMessage;

TEST(FormatNumber, Patterns) {
    struct Case {
        const char* name;
        const char* pattern;
        double value;
        const char* expected;
    };
    // Worked: 999.995 rounds to 1000.00 before grouping, so a fourth digit gains a comma as
    // 1,000.00. A minus sign goes before the whole output, literal text included, so -5 under "(
    // #,##0.00 )" gives "-( 5.00 )". Under "#" alone zero prints nothing, and "#.##" drops the
    // leading 0 of 0.5. A printf width counts the sign, so -1.5 under %6.2f is " -1.50", and a
    // value wider than the width is never cut.
    const Case cases[] = {
        {"two decimals", "0.00", 1234.5, "1234.50"},
        {"zero keeps its required digits", "0.00", 0, "0.00"},
        {"negative", "0.00", -1234.5, "-1234.50"},
        {"binary half rounds away", "0.00", 2.675, "2.68"},
        {"another binary half", "0.00", 1.005, "1.01"},
        {"no negative zero", "0.00", -0.001, "0.00"},
        {"hours to days", "0.00", 1.5, "1.50"},

        {"grouped", "#,##0.00", 1234567.891, "1,234,567.89"},
        {"grouped below a thousand", "#,##0.00", 12, "12.00"},
        {"grouped exactly a thousand", "#,##0.00", 1000, "1,000.00"},
        {"carry adds a group", "#,##0.00", 999.995, "1,000.00"},
        {"grouped negative", "#,##0.00", -1234.5, "-1,234.50"},
        {"grouped zero", "#,##0.00", 0, "0.00"},
        {"grouped large", "#,##0.00", 1e15, "1,000,000,000,000,000.00"},
        // Grouping is every three digits wherever the comma stands.
        {"bank amount pattern groups by thousands", "##,##0.00", 1234567.891, "1,234,567.89"},
        {"bank amount pattern, five digits", "##,##0.00", 12345, "12,345.00"},
        {"totals pattern groups by thousands", "#,###0.00", 1234.5, "1,234.50"},
        {"totals pattern of nothing", "#,###0.00", 0, "0.00"},

        {"literal parentheses and blanks", "( #,##0.00 )", 3500, "( 3,500.00 )"},
        {"minus before the whole text", "( #,##0.00 )", -5, "-( 5.00 )"},
        {"literal text around", "Total: #,##0.00 SGD", 1234, "Total: 1,234.00 SGD"},

        {"exchange rate", "0.0000", 1.23456, "1.2346"},
        {"exchange rate zeros kept", "0.0000", 0.7, "0.7000"},

        {"optional integer digit of zero", "#.##", 0.5, ".5"},
        {"optional decimals drop trailing zeros", "0.##", 1.5, "1.5"},
        {"optional decimals all gone", "#.##", 1, "1"},
        {"one required decimal", "0.0#", 1, "1.0"},
        {"required integer digits", "000", 7, "007"},
        {"whole half", "0", 0.5, "1"},
        {"negative whole half", "0", -0.5, "-1"},
        {"optional only, zero", "#", 0, ""},
        {"no placeholders is copied", "N/A", 5, "N/A"},
        {"empty pattern, shortest decimal", "", 1.5, "1.5"},
        {"empty pattern, negative whole", "", -2, "-2"},
        {"empty pattern, noise absorbed", "", 0.1 + 0.2, "0.3"},

        // "Width 6, two decimals, right-aligned": 0 reads as two blanks and 0.00.
        {"printf zero", "%6.2f", 0, "  0.00"},
        {"printf rate", "%6.2f", 80, " 80.00"},
        {"printf wider than the width", "%6.2f", 123456.789, "123456.79"},
        {"printf negative", "%6.2f", -1.5, " -1.50"},
        {"printf binary half rounds away", "%6.2f", 2.675, "  2.68"},
        {"printf without width", "%.2f", 10, "10.00"},
        {"printf left aligned with text", "%-7.1f|", 2.25, "2.3    |"},
        {"printf zero padded", "%05.1f", -2.25, "-02.3"},
        {"printf plus sign", "%+.1f", 2, "+2.0"},
        {"printf percent sign", "%5.1f%%", 12.34, " 12.3%"},
        {"printf default precision", "%f", 1.5, "1.500000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatNumber(c.pattern, c.value), c.expected);
    }
}

TEST(FormatNumber, Amounts) {
    struct Case {
        const char* name;
        const char* pattern;
        std::int64_t raw;
        const char* expected;
    };
    // A Money amount is a raw count of ten-thousandths: the largest raw value is
    // 922337203685477.5807 and rounds to .58. Raw 26750 is exactly 2.675 and rounds to 2.68. Raw
    // -49 is -0.0049, which rounds to zero and prints without a minus sign.
    const Case cases[] = {
        {"largest amount", "#,##0.00", std::numeric_limits<std::int64_t>::max(), "922,337,203,685,477.58"},
        {"smallest amount", "#,##0.00", std::numeric_limits<std::int64_t>::min(), "-922,337,203,685,477.58"},
        {"exact half of a cent", "0.00", 26750, "2.68"},
        {"negative half of a cent", "0.00", -50, "-0.01"},
        {"negative below half of a cent", "0.00", -49, "0.00"},
        {"all four decimals", "0.0000", 1, "0.0001"},
        {"printf zero", "%6.2f", 0, "  0.00"},
        {"optional decimals", "0.##", 15000, "1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatNumber(c.pattern, Money::FromRaw(c.raw)), c.expected);
    }
}

TEST(FormatNumber, Errors) {
    // Only one %f conversion is accepted, and it needs its f; a pattern holding only a %% literal
    // is refused too, and the message quotes the whole pattern.
    EXPECT_THAT([] { FormatNumber("%d", 1.0); },
                ThrowsMessage<std::invalid_argument>(StrEq("Unsupported number pattern: \"%d\"")));
    EXPECT_THAT([] { FormatNumber("%6.2f %6.2f", 1.0); },
                ThrowsMessage<std::invalid_argument>(StrEq("Unsupported number pattern: \"%6.2f %6.2f\"")));
    EXPECT_THAT([] { FormatNumber("100%%", 1.0); },
                ThrowsMessage<std::invalid_argument>(StrEq("Unsupported number pattern: \"100%%\"")));
    EXPECT_THAT([] { FormatNumber("%6.2", 1.0); },
                ThrowsMessage<std::invalid_argument>(StrEq("Unsupported number pattern: \"%6.2\"")));
    // Counts too large for any integer are refused, not overflowed.
    for (const char* pattern : {"%.99999999999999999999f", "%18446744073709551617.2f", "%256.2f", "%.256f"})
        EXPECT_THAT([pattern] { FormatNumber(pattern, 1.0); }, testing::Throws<std::invalid_argument>()) << pattern;
    // A width or precision of 256 throws, while width 255 pads the single digit 1 out to 255
    // characters.
    EXPECT_EQ(FormatNumber("%255.0f", 1.0).size(), 255u);
    // NaN and infinities throw, with the value written as nan or -inf in the message.
    EXPECT_THAT([] { FormatNumber("0.00", std::nan("")); },
                ThrowsMessage<std::invalid_argument>(StrEq("Not a finite number: nan")));
    EXPECT_THAT([] { FormatNumber("0.00", -HUGE_VAL); },
                ThrowsMessage<std::invalid_argument>(StrEq("Not a finite number: -inf")));
}

TEST(FormatDate, Patterns) {
    struct Case {
        const char* name;
        const char* pattern;
        Date date;
        const char* expected;
    };
    // DD, MM, YY and YYYY are replaced, and d and y may be lower case; a lone D is copied as text,
    // as in "Date". YY keeps the last two year digits, so 2009 gives 09.
    const Case cases[] = {
        {"report date", "DD/MM/YYYY", {2024, 5, 1}, "01/05/2024"},
        {"lower-case letters", "dd/MM/yyyy", {2024, 5, 1}, "01/05/2024"},
        {"ISO", "YYYY-MM-DD", {2024, 12, 31}, "2024-12-31"},
        {"period", "YYYYMM", {2022, 11, 30}, "202211"},
        {"two-digit year", "DD.MM.YY", {2009, 1, 2}, "02.01.09"},
        {"single letters are copied", "Date: DD", {2024, 5, 7}, "Date: 07"},
        {"early year keeps four digits", "YYYY", {5, 1, 1}, "0005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatDate(c.pattern, c.date), c.expected);
    }
}

}  // namespace
}  // namespace util
