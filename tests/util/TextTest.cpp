/*
 * Table tests for the text helpers. Each TextCase pairs a name with a lambda that produces a
 * string and with the expected string. RunCases evaluates each case under SCOPED_TRACE, so a
 * failure names its case. The cases fix the rules on bytes versus characters: widths, positions
 * and cuts count UTF-8 characters, and case mapping touches ASCII letters only. They also fix the
 * edge cases of empty input, zero counts and out-of-range positions.
 */
#include "util/Text.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace util {
namespace {

struct TextCase {
    const char* name;
    // Kept as a lambda, so the helper runs only inside its own case's SCOPED_TRACE.
    std::function<std::string()> run;
    std::string expected;
};

void RunCases(const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(), c.expected);
    }
}

TEST(Text, Trimming) {
    // A tab and a no-break space both survive trimming, so the trim functions remove plain spaces
    // and nothing else these cases contain.
    RunCases({
        {"blanks only trim to nothing", [] { return TrimBlanks("    "); }, ""},
        {"a tab is not a blank", [] { return TrimBlanks(" \tA \t "); }, "\tA \t"},
        {"no-break space is not a blank", [] { return TrimBlanks("\u00A0A "); }, "\u00A0A"},
        {"left keeps trailing blanks", [] { return TrimLeftBlanks("  A  "); }, "A  "},
        {"right keeps leading blanks", [] { return TrimRightBlanks("  A  "); }, "  A"},
        {"inner blanks stay", [] { return TrimBlanks(" A  B "); }, "A  B"},
        {"empty stays empty", [] { return TrimBlanks(""); }, ""},
    });
}

TEST(Text, Padding) {
    // Text at or over the width comes back unchanged. The fill may be a plain char or a char32_t
    // code point.
    RunCases({
        {"employee number to eight digits", [] { return PadLeft("7", 8, '0'); }, "00000007"},
        {"longer number unchanged", [] { return PadLeft("123456789", 8, '0'); }, "123456789"},
        {"exact width unchanged", [] { return PadRight("ABC", 3, '*'); }, "ABC"},
        {"width 0 unchanged", [] { return PadLeft("AB", 0, ' '); }, "AB"},
        // Widths count characters: the two-byte e-diaeresis is one of them.
        {"non-ASCII text pads by characters", [] { return PadRight("Zoë", 5, '.'); }, "Zoë.."},
        {"non-ASCII fill character", [] { return PadLeft("AB", 4, U'·'); }, "··AB"},
    });
    // 0xD800 is a lone UTF-16 surrogate, which is not a valid Unicode scalar value, so it cannot
    // be encoded as a fill character and the call throws.
    EXPECT_THROW(PadLeft("A", 3, char32_t{0xD800}), std::invalid_argument);
}

TEST(Text, FitWidth) {
    // FitWidth cuts text longer than the width and pads shorter text. Side 'R' pads on the right
    // and any other character pads on the left, so "AB" at width 5 with 'L' gives three blanks and
    // then AB.
    RunCases({
        {"20 characters to 15 keeps the first 15", [] { return FitWidth("ABCDEFGHIJKLMNOPQRST", 15, 'R'); },
         "ABCDEFGHIJKLMNO"},
        {"side R pads on the right", [] { return FitWidth("AB", 5, 'R'); }, "AB   "},
        {"side L pads on the left", [] { return FitWidth("AB", 5, 'L'); }, "   AB"},
        // Sides compare case-sensitively: only "R" means right.
        {"lower-case r is any other side", [] { return FitWidth("AB", 5, 'r'); }, "   AB"},
        {"equal width unchanged", [] { return FitWidth("ABCDE", 5, 'L'); }, "ABCDE"},
        {"period line", [] { return FitWidth("END-MAY 2024", 15, 'R'); }, "END-MAY 2024   "},
        {"cut on a character boundary", [] { return FitWidth("Zoë Tan", 3, 'R'); }, "Zoë"},
        {"non-ASCII text pads by characters", [] { return FitWidth("Zoë", 5, 'L'); }, "  Zoë"},
    });
}

TEST(Text, SubText) {
    // Positions are 1-based: ("202405", 5, 2) starts at the fifth character and gives "05". A
    // start below 1 counts as 1, and the count is clipped at the end of the text.
    RunCases({
        {"month of a period", [] { return SubText("202405", 5, 2); }, "05"},
        {"year of a period", [] { return SubText("202405", 1, 4); }, "2024"},
        {"fewer when the text ends first", [] { return SubText("202405", 5, 10); }, "05"},
        {"last character", [] { return SubText("202405", 6, 1); }, "5"},
        {"start beyond the end", [] { return SubText("202405", 7, 1); }, ""},
        {"start below 1 counts from 1", [] { return SubText("202405", 0, 2); }, "20"},
        {"count 0", [] { return SubText("202405", 1, 0); }, ""},
        {"positions count characters", [] { return SubText("Zoë Tan", 3, 3); }, "ë T"},
    });
}

TEST(Text, ReplaceAll) {
    // After replacing, the result is cut to the input's character count. "x/y" becomes "x--y" and
    // is cut to three characters, "x--". A one-character input comes back as it is, and an empty
    // search string leaves the text untouched.
    RunCases({
        {"slashes removed from a date", [] { return ReplaceAll("01/05/2024", "/", ""); }, "01052024"},
        {"longer result cut to the input length", [] { return ReplaceAll("aa", "a", "bb"); }, "bb"},
        {"cut keeps the first characters", [] { return ReplaceAll("x/y", "/", "--"); }, "x--"},
        {"one character unchanged", [] { return ReplaceAll("a", "a", ""); }, "a"},
        {"empty search never matches", [] { return ReplaceAll("abc", "", "x"); }, "abc"},
        {"left to right without overlap", [] { return ReplaceAll("aaa", "aa", "b"); }, "ba"},
        {"every occurrence", [] { return ReplaceAll("a.b.c", ".", "-"); }, "a-b-c"},
        {"no occurrence", [] { return ReplaceAll("abc", "x", "y"); }, "abc"},
        {"non-ASCII search", [] { return ReplaceAll("ëaë", "ë", "e"); }, "eae"},
        {"cut counts characters, not bytes", [] { return ReplaceAll("ab", "a", "ëë"); }, "ëë"},
    });
}

TEST(Text, MonthAbbrev) {
    // Month numbers outside 1..12 return the second argument unchanged, even when it is empty.
    RunCases({
        {"January", [] { return MonthAbbrev(1, "x"); }, "JAN"},
        {"May", [] { return MonthAbbrev(5, "x"); }, "MAY"},
        {"December", [] { return MonthAbbrev(12, "x"); }, "DEC"},
        {"0 leaves the caller's text", [] { return MonthAbbrev(0, "x"); }, "x"},
        {"13 leaves the caller's text", [] { return MonthAbbrev(13, ""); }, ""},
    });
}

TEST(Text, AsciiCase) {
    // Non-ASCII letters such as ë and Ë pass through both mappings unchanged.
    RunCases({
        {"upper maps ASCII only", [] { return ToUpperAscii("emp_no ë"); }, "EMP_NO ë"},
        {"lower maps ASCII only", [] { return ToLowerAscii("EMP_NO Ë"); }, "emp_no Ë"},
    });
    // The comparison ignores case for ASCII letters, but strings of different length never match.
    EXPECT_TRUE(EqualsIgnoreCase("Emp_No", "EMP_NO"));
    EXPECT_FALSE(EqualsIgnoreCase("EMP_NO", "EMP_N"));
    EXPECT_FALSE(EqualsIgnoreCase("ë", "Ë"));
    EXPECT_FALSE(EqualsIgnoreCase("[", "{"));  // differ by the case bit, but are not letters
}

TEST(Text, CharCount) {
    EXPECT_EQ(CharCount("Zoë"), 3u);
    // "€" takes three bytes in UTF-8 but counts as one character.
    EXPECT_EQ(CharCount("€1"), 2u);
    EXPECT_EQ(CharCount("\xFF\xFE"), 2u);  // malformed bytes count one each
    EXPECT_EQ(CharCount(""), 0u);
}

}  // namespace
}  // namespace util
