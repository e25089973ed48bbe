/*
 * Checks EmployeeLines, the list of one employee's payslip lines. The tests cover line numbering,
 * padding with Z fillers up to Z17, ordering by code as text with ties kept in creation order, and
 * the search for a line whose right half is free or already holds a given deduction name. Codes
 * and Line are small helpers that read and build lines.
 */
#include "worktable/EmployeeLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace worktable {
namespace {

// Returns the PRTLINE codes in the order the list holds its lines.
std::vector<std::string> Codes(const EmployeeLines& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines.Lines()) out.push_back(l.PRTLINE);
    return out;
}

// DESC1 stays unset when desc1 is empty, so such a line has no description at all.
PayslipLine Line(std::string code, std::string desc1 = {}) {
    PayslipLine l;
    l.PRTLINE = std::move(code);
    if (!desc1.empty()) l.DESC1 = std::move(desc1);
    return l;
}

// The first call gives "01". Numbers below ten are padded to two digits, after that they are plain
// decimal: call 10 gives "10" and call 100 gives "100".
TEST(NextLineNumber, TwoDigitsBelowTenThenPlainDecimal) {
    EmployeeLines lines;
    std::vector<std::string> got;
    for (int i = 0; i < 100; ++i) got.push_back(lines.NextLineNumber());
    EXPECT_EQ(got[0], "01");
    EXPECT_EQ(got[8], "09");
    EXPECT_EQ(got[9], "10");
    EXPECT_EQ(got[98], "99");
    EXPECT_EQ(got[99], "100");  // no upper bound
}

// Each case is traced through 17 - c: with c = 3 counted lines, 14 fillers Z04 to Z17 are added.
// Each filler carries the given period, cycle "E" and the employee passed to Start, with no
// description or amount on either half.
TEST(PadPayslipLines, FillsUpToZ17) {
    struct Case {
        const char* name;
        int counted;
        int fillers;
        const char* first;  // first filler code, "" when none
    };
    // 17 - c fillers numbered c+1 .. 17; none from 17 counted lines on.
    const Case cases[] = {
        {"no counted line", 0, 17, "Z01"},
        {"three counted lines", 3, 14, "Z04"},
        {"four counted lines", 4, 13, "Z05"},
        {"sixteen counted lines", 16, 1, "Z17"},
        {"seventeen counted lines", 17, 0, ""},
        {"twenty counted lines", 20, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmployeeLines lines;
        lines.Start("E1");
        // LineCount is set directly rather than by inserting lines, so Lines() holds only the
        // fillers and its size equals the filler count.
        lines.LineCount = static_cast<std::uint8_t>(c.counted);
        lines.PadPayslipLines(16, "202405");
        // ASSERT ends the case on a wrong size, so front() and back() are never read on an empty
        // list.
        ASSERT_EQ(static_cast<int>(lines.Lines().size()), c.fillers);
        if (c.fillers) {
            EXPECT_EQ(lines.Lines().front().PRTLINE, c.first);
            EXPECT_EQ(lines.Lines().back().PRTLINE, "Z17");
            const PayslipLine& f = lines.Lines().front();
            EXPECT_EQ(f.PERIOD, "202405");
            EXPECT_EQ(f.CYCLE, "E");
            EXPECT_EQ(f.EMP_NO, "E1");
            EXPECT_FALSE(f.DESC1 || f.AMT1 || f.DESC2 || f.AMT2);
        }
    }
}

// Codes compare as plain strings: "A010" sorts before "A03" because '1' < '3' at the third
// character.
TEST(EmployeeLines, KeepsTextOrderOfCodes) {
    EmployeeLines lines;
    lines.Start("E1");
    // Casual lines A03..A010: A010 sorts before A03 as text.
    for (int n = 3; n <= 10; ++n) lines.Insert(Line("A0" + std::to_string(n)));
    lines.Insert(Line("K01"));
    lines.Insert(Line("J99"));
    lines.Insert(Line("J01"));
    lines.Insert(Line("M01"));
    EXPECT_EQ(Codes(lines), (std::vector<std::string>{"A010", "A03", "A04", "A05", "A06", "A07", "A08", "A09",
                                                      "J01", "J99", "K01", "M01"}));
}

// "third" has code F01, so it goes after "first" and before F02, landing at index 1.
TEST(EmployeeLines, EqualCodesKeepCreationOrderAlsoAfterRecode) {
    EmployeeLines lines;
    lines.Start("E1");
    lines.Insert(Line("F01", "first"));
    lines.Insert(Line("F02", "second"));
    lines.Insert(Line("F01", "third"));
    EXPECT_EQ(lines.Lines()[1].DESC1, "third");
    // The second line takes F01 again: it was created before "third".
    lines.Recode(lines.FirstWithDesc1("second"), "F01");
    // Recode moves the line without adding one, so the count stays three and the order among the
    // F01 lines follows creation.
    ASSERT_EQ(lines.Lines().size(), 3u);
    EXPECT_EQ(lines.Lines()[0].DESC1, "first");
    EXPECT_EQ(lines.Lines()[1].DESC1, "second");
    EXPECT_EQ(lines.Lines()[2].DESC1, "third");
}

// A00 with an AMT2 but no DESC2 counts as taken on the right half, and F01 is taken by its LOAN
// name, so J01 is the first free line. FirstFreeOrDesc2 prefers the line already named LOAN.
TEST(EmployeeLines, CpfAmountWithoutDescriptionOccupiesTheRightHalf) {
    EmployeeLines lines;
    lines.Start("E1");
    PayslipLine a00 = Line("A00");
    a00.AMT2 = util::Money::FromInteger(160);  // employee CPF, DESC2 empty
    lines.Insert(a00);
    PayslipLine f01 = Line("F01");
    f01.DESC2 = "LOAN";
    lines.Insert(f01);
    lines.Insert(Line("J01"));
    EXPECT_EQ(lines.FirstFreeRightHalf()->PRTLINE, "J01");
    EXPECT_EQ(lines.FirstFreeOrDesc2("LOAN")->PRTLINE, "F01");
    // Setting a default Money on AMT2 makes A00 count as free again, and it is found before J01.
    lines.FindCode("A00")->AMT2 = util::Money();  // no CPF: the half is free again
    EXPECT_EQ(lines.FirstFreeRightHalf()->PRTLINE, "A00");
}

TEST(EmployeeLines, LineWithoutDescriptionNeverMatchesADeductionName) {
    // The CPF line's DESC2 once held a name and was cleared: a stale name must
    // not pull the deduction onto the CPF line.
    EmployeeLines lines;
    lines.Start("E1");
    PayslipLine a00 = Line("A00");
    a00.AMT2 = util::Money::FromInteger(160);
    a00.DESC2 = "CDAC Fund";
    // After reset DESC2 is empty, so only AMT2 fills the right half. The lookup by name must then
    // skip A00 and return J01.
    a00.DESC2.reset();
    lines.Insert(a00);
    lines.Insert(Line("J01"));
    EXPECT_EQ(lines.FirstFreeOrDesc2("CDAC Fund")->PRTLINE, "J01");
}

}  // namespace
}  // namespace worktable
