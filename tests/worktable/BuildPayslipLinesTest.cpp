// The work-table build on every engine: one small payroll per scenario, the
// user's PAYSLIP lines checked against what the payslip must print.

#include "worktable/BuildPayslipLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostDir.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "support/WorkTableLines.h"
#include "ui/ScriptedUserInterface.h"
#include "worktable/BuildStatements.h"

namespace worktable {
namespace {

using testsupport::CodesOf;
using testsupport::CountLines;
using testsupport::LinesOf;
using testsupport::StoredLine;
using Kind = ui::ScriptedUserInterface::EventKind;
using Codes = std::vector<std::string>;

// Filler codes Z(from) .. Z17.
Codes Fillers(int from) {
    Codes out;
    // Numbers under 10 get a leading zero, so Fillers(9) yields Z09 .. Z17 and Fillers(2) yields
    // the 16 codes Z02 .. Z17.
    for (int n = from; n <= 17; ++n) out.push_back((n < 10 ? "Z0" : "Z") + std::to_string(n));
    return out;
}

Codes Concat(Codes a, const Codes& b) {
    // a is taken by value, so callers can pass a brace list and get a new vector back with b
    // appended.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each test runs once for every engine that AvailableEngines returns, with a connection and
// payroll fixture created again in SetUp.
class BuildTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    void SetUp() override {
        c = GetParam().Create();
        fixture = std::make_unique<testsupport::PayrollFixture>(*c);
        // seed points into fixture, so it stays valid only while fixture is alive.
        seed = &fixture->Stated();
        session = testsupport::StandardSession();
        params.DBRadioGroupSort = 0;
        params.wwDBLookupComboDlg1 = "E0000";
        // Employee numbers E0000 to E9999 are selected; the X0001 employee used later falls
        // outside this range.
        params.wwDBLookupComboDlg2 = "E9999";
        // Company setup for 2024. Its RESTDAY_FUND becomes TYPE1 of the rest-day lines.
        seed->Row("PAYPARA1", {{"YEAR", "2024"}, {"RESTDAY_FUND", "Y"}});
    }

    // The summary is passed by pointer, so tests can read payrollRows, linesWritten and cancelled
    // after the build.
    bool Build() { return BuildPayslipLines(*c, session, params, ui, &summary); }
    std::vector<StoredLine> Lines(const std::string& emp = "E0001") { return LinesOf(*c, emp); }
    // Returns the first line whose PRTLINE equals code. On a miss it records a failure and returns
    // a function-static empty line, so the caller's field reads still have a valid reference.
    static const StoredLine& Code(const std::vector<StoredLine>& lines, const std::string& code) {
        for (const auto& l : lines)
            if (l["PRTLINE"] == code) return l;
        static StoredLine none;
        ADD_FAILURE() << "no line " << code;
        return none;
    }
    // Only Message-kind events of the scripted UI; progress texts are read separately through
    // Kind::Progress.
    std::vector<std::string> Messages() const { return ui.Texts(Kind::Message); }

    std::unique_ptr<db::Connection> c;
    std::unique_ptr<testsupport::PayrollFixture> fixture;
    testsupport::PayrollFixture::StatedRows* seed = nullptr;
    host::TSessionContext session;
    run::RunParameters params;
    ui::ScriptedUserInterface ui;
    BuildSummary summary;
};

TEST_P(BuildTest, BasicWageLineByPayType) {
    struct Case {
        const char* emp;
        const char* payType;
        bool chkBASIC;
        const char* rate1, *days, *hours, *amt3;
    };
    const Case cases[] = {
        // Hourly: rate and paid hours.
        {"E0001", "H", true, "10", "", "80", ""},
        // Daily: rate and paid days.
        {"E0002", "D", true, "40", "20", "", ""},
        // Monthly: neither rate nor days nor hours.
        {"E0003", "M", true, "", "", "", ""},
        // Salaried: the monthly salary in AMT3 only with chkBASIC.
        {"E0004", "SAL", true, "", "", "", "3000"},
    };
    for (const Case& k : cases) {
        seed->Employee(k.emp, k.payType);
        // PAYDAY is 80 for the hourly employee and 20 otherwise. CPFEMPEE 160 is expected back as
        // AMT2 on A00.
        seed->Payroll(k.emp, "E", {{"BASIC", "800"}, {"HOURLY_RATE", "10"}, {"DAILY_RATE", "40"},
                                   {"PAYDAY", k.payType[0] == 'H' ? "80" : "20"}, {"CPFEMPEE", "160"}});
    }
    ASSERT_TRUE(Build());
    EXPECT_TRUE(Messages().empty());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.emp);
        auto lines = Lines(k.emp);
        // One counted line: fillers Z02 .. Z17.
        EXPECT_EQ(CodesOf(lines), Concat({"A00"}, Fillers(2)));
        const StoredLine& a = Code(lines, "A00");
        EXPECT_EQ(a["DESC1"], "BASIC WAGES");
        EXPECT_EQ(a["TYPE1"], "O");
        EXPECT_EQ(a["CYCLE"], "E");
        EXPECT_DOUBLE_EQ(a.Number("AMT1"), 800);
        EXPECT_DOUBLE_EQ(a.Number("AMT2"), 160);
        EXPECT_EQ(a["DESC2"], "");
        EXPECT_EQ(a["RATE1"], k.rate1);
        EXPECT_EQ(a["DAYS"], k.days);
        EXPECT_EQ(a["HOURS"], k.hours);
        // AMT3 is compared as a whole number, so the stored formatting of 3000 does not matter,
        // while an empty AMT3 must stay empty.
        EXPECT_EQ(a["AMT3"].empty() ? "" : std::to_string(static_cast<int>(a.Number("AMT3"))), std::string(k.amt3));
    }
}

TEST_P(BuildTest, SalaryOnlyWithOption) {
    // With chkBASIC off, even a salaried employee's A00 carries no AMT3.
    params.chkBASIC = false;
    seed->Employee("E0001", "S");
    seed->Payroll("E0001", "E");
    ASSERT_TRUE(Build());
    EXPECT_EQ(Code(Lines(), "A00")["AMT3"], "");
}

TEST_P(BuildTest, MidAndEndMonthSumsBasicAndFinalizesOnce) {
    params.RadioGroup1 = 4;
    // RadioGroup1 4 with CycleCode "M,E" runs the mid-month and end-month cycles together, so the
    // employee has two payroll rows.
    params.CycleCode = "M,E";
    seed->Employee("E0001", "D");
    seed->Payroll("E0001", "M", {{"BASIC", "1000"}, {"PAYDAY", "10"}, {"DAILY_RATE", "100"}, {"CPFEMPEE", "0"}});
    seed->Payroll("E0001", "E", {{"BASIC", "1200"}, {"PAYDAY", "12"}, {"DAILY_RATE", "100"}, {"CPFEMPEE", "0"}});
    seed->PayCode("CDAC", "CDAC FUND");
    seed->PayCode("LOAN", "STAFF LOAN");
    seed->PayCode("TRANS", "TRANSPORT");
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "TRANS"}, {"AMOUNT", "100"}});
    for (const char* cycle : {"M", "E"}) {
        seed->Detail("P_DTRXAW", "E0001", cycle, {{"ALLW_DED_CODE", "CDAC"}, {"AMOUNT", "-2"}});
        seed->Detail("P_DTRXAW", "E0001", cycle, {{"ALLW_DED_CODE", "LOAN"}, {"AMOUNT", "-50"}});
    }
    ASSERT_TRUE(Build());
    auto lines = Lines();
    // A00, J01 and K01 are counted; one set of fillers after both rows.
    EXPECT_EQ(CodesOf(lines), Concat({"A00", "J01", "K01"}, Fillers(4)));
    const StoredLine& a = Code(lines, "A00");
    // BASIC 1000 + 1200 = 2200 on one line, and PAYDAY 10 + 12 gives DAYS 22.
    EXPECT_DOUBLE_EQ(a.Number("AMT1"), 2200);
    EXPECT_EQ(a["DAYS"], "22");
    // The fund code's two entries add up in the first free right half.
    EXPECT_EQ(a["DESC2"], "CDAC FUND");
    EXPECT_DOUBLE_EQ(a.Number("AMT2"), 4);  // entries of -2 shown as amounts deducted
    // The loan keeps one right half per entry; the second stops at the first
    // entry's line and so becomes a K line.
    EXPECT_EQ(Code(lines, "J01")["DESC2"], "STAFF LOAN");
    EXPECT_DOUBLE_EQ(Code(lines, "J01").Number("AMT2"), 50);
    EXPECT_EQ(Code(lines, "K01")["DESC2"], "STAFF LOAN");
    EXPECT_DOUBLE_EQ(Code(lines, "K01").Number("AMT2"), 50);
    EXPECT_EQ(Code(lines, "K01")["DESC1"], "");
    // Both payroll rows are counted even though the employee's lines were written once.
    EXPECT_EQ(summary.payrollRows, 2);
}

TEST_P(BuildTest, OvertimeMergesSameRateAndSplitsOtherRate) {
    params.RadioGroup1 = 4;
    params.CycleCode = "M,E";
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "M");
    seed->Payroll("E0001", "E");
    // Only OTTYPE 1 has a setup row, so F01 takes its IS_FUND Y while the type-2 line gets an
    // empty TYPE1.
    seed->Row("PPARA_OT", {{"YEAR", "2024"}, {"OTTYPE", "1"}, {"OT_DESC", "OT1.5"}, {"IS_FUND", "Y"}});
    seed->Detail("P_DTRXOT", "E0001", "M",
                 {{"OTTYPE", "1"}, {"OT_DESC", "OT1.5"}, {"OTHRS", "4"}, {"OTRATE", "12.5"}, {"OTAMT", "50"}});
    seed->Detail("P_DTRXOT", "E0001", "E",
                 {{"OTTYPE", "1"}, {"OT_DESC", "OT1.5"}, {"OTHRS", "6"}, {"OTRATE", "12.5"}, {"OTAMT", "75"}});
    seed->Detail("P_DTRXOT", "E0001", "E",
                 {{"OTTYPE", "2"}, {"OT_DESC", "OT1.5"}, {"OTHRS", "2"}, {"OTRATE", "15"}, {"OTAMT", "30"}});
    // No amount: no line and no number taken.
    seed->Detail("P_DTRXOT", "E0001", "E",
                 {{"OTTYPE", "3"}, {"OT_DESC", "OT2.0"}, {"OTHRS", "0"}, {"OTRATE", "20"}, {"OTAMT", "0"}});
    ASSERT_TRUE(Build());
    auto lines = Lines();
    // Only the first line of the description is counted: A00 and F01 -> Z03.
    EXPECT_EQ(CodesOf(lines), Concat({"A00", "F01", "F02"}, Fillers(3)));
    const StoredLine& f1 = Code(lines, "F01");
    EXPECT_EQ(f1["DESC1"], "OT1.5");
    // The type-1 rows of both cycles share rate 12.5 and merge: 4 + 6 = 10 hours and 50 + 75 =
    // 125. The type-2 row at rate 15 becomes its own F02.
    EXPECT_DOUBLE_EQ(f1.Number("AMT1"), 125);
    // Hours and rates are right-aligned in six characters with two decimals, as " 10.00" and "
    // 2.00" show.
    EXPECT_EQ(f1["HOURS"], " 10.00");
    EXPECT_EQ(f1["RATE1"], " 12.50");
    EXPECT_EQ(f1["TYPE1"], "Y");
    EXPECT_EQ(f1["IS_OT"], "T");
    const StoredLine& f2 = Code(lines, "F02");
    EXPECT_EQ(f2["RATE1"], " 15.00");
    EXPECT_EQ(f2["HOURS"], "  2.00");
    EXPECT_EQ(f2["TYPE1"], "");  // no setup row for type 2
}

TEST_P(BuildTest, ShiftAndRestDayLines) {
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E");
    seed->Row("PPARA_SF", {{"YEAR", "2024"}, {"SHIFT_STATUS", "1"}, {"SHIFT_DESC", "NIGHT"}, {"IS_FUND", "N"}});
    seed->Detail("P_DTRXSF", "E0001", "E",
                 {{"SHIFT_STATUS", "1"}, {"SHIFT_DESC", "NIGHT"}, {"SHIFT_NO", "3"}, {"SHIFT_RATE", "15"},
                  {"SHIFTAMT", "45"}});
    seed->Detail("P_DTRXRD", "E0001", "E",
                 {{"RESTDAY_TYPE", "SUN"}, {"FREQUENCY", "1"}, {"RATE", "80"}, {"AMOUNT", "80"}});
    // The PH rest day has amount 0, so it gives no line and only H01 exists.
    seed->Detail("P_DTRXRD", "E0001", "E",
                 {{"RESTDAY_TYPE", "PH"}, {"FREQUENCY", "0"}, {"RATE", "80"}, {"AMOUNT", "0"}});
    ASSERT_TRUE(Build());
    auto lines = Lines();
    EXPECT_EQ(CodesOf(lines), Concat({"A00", "G01", "H01"}, Fillers(4)));
    const StoredLine& g = Code(lines, "G01");
    EXPECT_EQ(g["DESC1"], "NIGHT");
    // SHIFT_NO 3 is shown under DAYS, and TYPE1 N comes from the shift setup row's IS_FUND.
    EXPECT_EQ(g["DAYS"], "  3.00");
    EXPECT_EQ(g["RATE1"], " 15.00");
    EXPECT_EQ(g["TYPE1"], "N");
    const StoredLine& h = Code(lines, "H01");
    EXPECT_EQ(h["DESC1"], "SUN");
    EXPECT_EQ(h["DAYS"], "  1.00");
    EXPECT_EQ(h["RATE1"], " 80.00");
    EXPECT_EQ(h["TYPE1"], "Y");  // RESTDAY_FUND of the company setup
    EXPECT_DOUBLE_EQ(h.Number("AMT1"), 80);
}

TEST_P(BuildTest, AllowanceLines) {
    // Week3 adds cycle-3 payroll rows. Their entry becomes O01, labelled "- WK3" but written with
    // CYCLE E.
    params.Week3 = true;
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E");
    seed->Payroll("E0001", "3");
    seed->PayCode("MEAL", "MEAL ALLOWANCE", {{"IS_FUND", "Y"}});
    seed->PayCode("LEAVE", "LEAVE PAY");
    seed->PayCode("A", "CODE A", {{"GROUPCODE", "G"}});
    seed->PayCode("B", "CODE B", {{"GROUPCODE", "G"}});
    seed->PayCode("G", "GROUP G");
    // C has description "GROUP G" but no GROUPCODE, so it gets its own line J02 instead of merging
    // into J01.
    seed->PayCode("C", "GROUP G");
    // IS_ABSENT X marks a benefit entry; such entries go to J99 after the numbered allowance
    // lines.
    seed->PayCode("BEN", "DENTAL", {{"IS_ABSENT", "X"}});
    seed->PayCode("WK", "WEEKLY BONUS");
    seed->Detail("P_DTRXAW", "E0001", "E",
                 {{"ALLW_DED_CODE", "MEAL"}, {"AMOUNT", "150"}, {"FREQUENCY", "3"}, {"RATE", "50"}});
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "LEAVE"}, {"AMOUNT", "40"}});
    seed->Detail("P_DTRXLV", "E0001", "E",
                 {{"ALLW_DED_CODE", "LEAVE"}, {"DAY", "0"}, {"HOUR", "4"}, {"DAILYRATE", "0"}, {"HOURLYRATE", "10"},
                  {"DAILYAMT", "0"}, {"HOURLYAMT", "40"}});
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "A"}, {"AMOUNT", "10"}, {"FREQUENCY", "1"}});
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "B"}, {"AMOUNT", "20"}, {"FREQUENCY", "1"}});
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "C"}, {"AMOUNT", "5"}});
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "BEN"}, {"AMOUNT", "60"}});
    // NOSUCH has no PayCode row and shows "N/A". ZERO has amount 0 and gives no line at all.
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "NOSUCH"}, {"AMOUNT", "7"}});
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "ZERO"}, {"AMOUNT", "0"}});
    seed->Detail("P_DTRXAW", "E0001", "3", {{"ALLW_DED_CODE", "WK"}, {"AMOUNT", "25"}});
    ASSERT_TRUE(Build());
    auto lines = Lines();
    // Entries in code order: A (group G, J01), B (merged into J01), BEN (J99),
    // C (own line J02), LEAVE (J03), MEAL (J04), NOSUCH (J05); the week-3 row's
    // entry is O01.
    EXPECT_EQ(CodesOf(lines), Concat({"A00", "J01", "J02", "J03", "J04", "J05", "J99", "O01"}, Fillers(9)));
    const StoredLine& g = Code(lines, "J01");
    EXPECT_EQ(g["DESC1"], "GROUP G");
    // A's 10 and B's 20 merge into 30. A grouped line leaves DAYS and RATE1 blank, although both
    // entries had FREQUENCY 1.
    EXPECT_DOUBLE_EQ(g.Number("AMT1"), 30);
    EXPECT_EQ(g["DAYS"], "");
    EXPECT_EQ(g["RATE1"], "");
    EXPECT_EQ(Code(lines, "J02")["DESC1"], "GROUP G");
    EXPECT_DOUBLE_EQ(Code(lines, "J02").Number("AMT1"), 5);
    const StoredLine& leave = Code(lines, "J03");
    EXPECT_EQ(leave["DAYS"], "4");  // the hours of an hourly leave entry
    EXPECT_EQ(leave["RATE1"], "10");
    const StoredLine& meal = Code(lines, "J04");
    EXPECT_EQ(meal["DESC1"], "MEAL ALLOWANCE");
    EXPECT_EQ(meal["DAYS"], "3");
    EXPECT_EQ(meal["RATE1"], "50");
    EXPECT_EQ(meal["TYPE1"], "Y");
    EXPECT_DOUBLE_EQ(meal.Number("AMT1"), 150);
    EXPECT_EQ(Code(lines, "J05")["DESC1"], "N/A");
    EXPECT_EQ(Code(lines, "J99")["DESC1"], "DENTAL");
    EXPECT_EQ(Code(lines, "O01")["DESC1"], "WEEKLY BONUS - WK3");
    EXPECT_EQ(Code(lines, "O01")["CYCLE"], "E");
}

TEST_P(BuildTest, BenefitEntriesLeftOutWithOption) {
    // With the option on, both X-marked entries are dropped, the positive one and the negative one
    // alike.
    params.DBCheckBoxBenefit = true;
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E", {{"CPFEMPEE", "0"}});
    seed->PayCode("BEN", "DENTAL", {{"IS_ABSENT", "X"}});
    seed->PayCode("BEND", "DENTAL RECOVERY", {{"IS_ABSENT", "X"}});
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "BEN"}, {"AMOUNT", "60"}});
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "BEND"}, {"AMOUNT", "-60"}});
    ASSERT_TRUE(Build());
    auto lines = Lines();
    EXPECT_EQ(CodesOf(lines), Concat({"A00"}, Fillers(2)));
    EXPECT_EQ(Code(lines, "A00")["DESC2"], "");

    params.DBCheckBoxBenefit = false;
    // A second build on the same seed replaces the user's lines with the ones built under the new
    // option.
    ASSERT_TRUE(Build());
    lines = Lines();
    EXPECT_EQ(CodesOf(lines), Concat({"A00", "J99"}, Fillers(3)));
    // The negative X entry becomes a deduction in A00's free right half with TYPE2 X, while the
    // positive one becomes J99.
    EXPECT_EQ(Code(lines, "A00")["DESC2"], "DENTAL RECOVERY");
    EXPECT_EQ(Code(lines, "A00")["TYPE2"], "X");
}

TEST_P(BuildTest, TimeDeductionsFillFreeRightHalvesThenKLines) {
    session.Site.LatenessLabel = true;
    seed->Employee("E0001", "M");
    // TOTAL_NPL 180 equals the day, hour and absence details together, 100 + 30 + 50, so no
    // mismatch message is expected.
    seed->Payroll("E0001", "E", {{"TOTAL_NPL", "180"}});
    seed->PayCode("MEAL", "MEAL");
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "MEAL"}, {"AMOUNT", "50"}});
    seed->Detail("P_DTRXND", "E0001", "E", {{"NPL_DAY_TYPE", "NPL"}, {"FREQUENCY", "2"}, {"AMOUNT", "100"}});
    // Zero amount: no line for NPL0.
    seed->Detail("P_DTRXND", "E0001", "E", {{"NPL_DAY_TYPE", "NPL0"}, {"FREQUENCY", "1"}, {"AMOUNT", "0"}});
    seed->Detail("P_DTRXNH", "E0001", "E", {{"NPL_HOUR_TYPE", "LATE"}, {"FREQUENCY", "3"}, {"AMOUNT", "30"}});
    seed->Detail("P_DTRXAS", "E0001", "E", {{"ABSENT_TYPE", "ABS"}, {"FREQUENCY", "1"}, {"AMOUNT", "50"}});
    ASSERT_TRUE(Build());
    EXPECT_TRUE(Messages().empty());
    auto lines = Lines();
    // The CPF on A00 keeps its right half: NPL goes to J01, the rest to
    // counted K lines, each group numbering its K lines from 01 again.
    EXPECT_EQ(CodesOf(lines), Concat({"A00", "J01", "K01", "K01"}, Fillers(5)));
    const StoredLine& a = Code(lines, "A00");
    EXPECT_EQ(a["DESC2"], "");
    // A00's right half keeps the employee CPF, so the time deductions start at J01 and then move
    // to K lines.
    EXPECT_GT(a.Number("AMT2"), 0);
    const StoredLine& npl = Code(lines, "J01");
    EXPECT_EQ(npl["DESC2"], "NPL");
    // The day count of the NPL entry is shown as RATE2.
    EXPECT_DOUBLE_EQ(npl.Number("RATE2"), 2);
    EXPECT_DOUBLE_EQ(npl.Number("AMT2"), 100);
    EXPECT_EQ(npl["TYPE2"], "O");
    // Both K lines carry the code K01, so Code would find only the first; lines are therefore
    // picked by position.
    EXPECT_EQ(lines[2]["DESC2"], "Latesness/Undertime");
    const StoredLine& k = lines[3];
    EXPECT_EQ(k["DESC2"], "ABS");
    EXPECT_EQ(k["CYCLE"], "E");
    EXPECT_EQ(k["DESC1"], "");
}

TEST_P(BuildTest, AllowanceCodeDeductionDescriptions) {
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E", {{"CPFEMPEE", "0"}});
    seed->PayCode("EUCF", "SELF HELP");
    seed->PayCode("SINDA", "SELF HELP");
    seed->PayCode("X1", "OWN TEXT", {{"GROUPCODE", "GRPD"}});
    seed->PayCode("GRPD", "GROUP DED", {{"IS_FUND", "Y"}});
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "EUCF"}, {"AMOUNT", "-1"}});
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "SINDA"}, {"AMOUNT", "-2"}});
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "X1"}, {"AMOUNT", "-3"}});
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "ZZ"}, {"AMOUNT", "-4"}});
    ASSERT_TRUE(Build());
    auto lines = Lines();
    EXPECT_EQ(CodesOf(lines), Concat({"A00", "K01", "K02"}, Fillers(4)));
    // Two fund codes sharing a description add up.
    EXPECT_EQ(Code(lines, "A00")["DESC2"], "SELF HELP");
    EXPECT_DOUBLE_EQ(Code(lines, "A00").Number("AMT2"), 3);
    const StoredLine& grouped = Code(lines, "K01");
    EXPECT_EQ(grouped["DESC2"], "GROUP DED");
    EXPECT_EQ(grouped["TYPE2"], "Y");
    EXPECT_EQ(grouped["PERIOD"], "202405");
    EXPECT_EQ(grouped["CYCLE"], "E");
    EXPECT_EQ(Code(lines, "K02")["DESC2"], "N/A");
    EXPECT_EQ(Code(lines, "K02")["TYPE2"], "");
}

TEST_P(BuildTest, NplMismatchIsReportedOncePerRowAndLinesStay) {
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E", {{"TOTAL_NPL", "100"}});
    // 99.99 against a TOTAL_NPL of 100 is one cent apart, which is enough to report.
    seed->Detail("P_DTRXND", "E0001", "E", {{"NPL_DAY_TYPE", "NPL"}, {"FREQUENCY", "1"}, {"AMOUNT", "99.99"}});
    ASSERT_TRUE(Build());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Employee# E0001 TOTAL NPL unmatched!"});
    // The line is still written, as K01 because A00's right half holds the CPF.
    EXPECT_EQ(Code(Lines(), "K01")["DESC2"], "NPL");
}

TEST_P(BuildTest, CasualLines) {
    // In casual mode the lines come from CASUAL rows, one per rate, starting at A03. They are not
    // counted, so all 17 fillers follow.
    session.Site.CasualWorkers = true;
    seed->Employee("E0001", "H");
    seed->Payroll("E0001", "E", {{"CPFEMPEE", "12"}});
    seed->Employee("E0002", "H");
    seed->Payroll("E0002", "E", {{"CPFEMPEE", "0"}});
    // Eight rates, one of them without amount: A03 .. A09 and A010.
    const char* rates[] = {"8.5", "9", "9.5", "10", "10.5", "11", "11.5", "12", "12.5"};
    for (const char* r : rates)
        seed->Row("CASUAL", {{"EMPCODE", "E0001"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"RATE", r},
                                {"HOUR", "2"}, {"AMOUNT", std::string(r) == "9" ? "0" : "20"}});
    seed->Row("CASUAL", {{"EMPCODE", "E0002"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"RATE", "8.5"},
                            {"HOUR", "4"}, {"AMOUNT", "34"}});
    // A bonus-cycle entry is not in an end-month run without the bonus box.
    seed->Row("CASUAL", {{"EMPCODE", "E0002"}, {"PERIOD", "202405"}, {"CYCLE", "B"}, {"RATE", "8.5"},
                            {"HOUR", "4"}, {"AMOUNT", "34"}});
    ASSERT_TRUE(Build());
    auto lines = Lines();
    // Casual lines are not counted: all 17 fillers.
    EXPECT_EQ(CodesOf(lines),
              Concat({"A010", "A03", "A04", "A05", "A06", "A07", "A08", "A09"}, Fillers(1)));
    const StoredLine& first = Code(lines, "A03");
    EXPECT_EQ(first["DESC1"], "BASIC WAGES");
    EXPECT_EQ(first["RATE1"], "8.50");
    EXPECT_EQ(first["HOURS"], "2");
    EXPECT_EQ(first["TYPE1"], "O");
    EXPECT_EQ(first["DESC2"], "EMPLOYEE CPF");
    // The CPF of 12 appears only on the first casual line.
    EXPECT_DOUBLE_EQ(first.Number("AMT2"), 12);
    EXPECT_EQ(Code(lines, "A04")["RATE1"], "9.50");  // the zero-amount rate took no number
    EXPECT_EQ(Code(lines, "A04")["DESC2"], "");
    auto second = Lines("E0002");
    EXPECT_EQ(CodesOf(second), Concat({"A03"}, Fillers(1)));
    EXPECT_DOUBLE_EQ(Code(second, "A03").Number("AMT1"), 34);
    // E0002's CPFEMPEE is 0, so no right half is filled, and its bonus-cycle CASUAL row adds
    // nothing to the 34.
    EXPECT_EQ(Code(second, "A03")["DESC2"], "");
}

TEST_P(BuildTest, HarbourlyCasualLinesShowDepartment) {
    session.Site.CasualWorkers = true;
    // With department lines on, equal rates split by DEPARTMENT_CODE. DESC1 shows the department,
    // and BAR sorts before KITCHEN.
    session.Site.CasualDepartmentLines = true;
    seed->Employee("E0001", "H");
    seed->Payroll("E0001", "E", {{"CPFEMPEE", "0"}});
    seed->Row("CASUAL", {{"EMPCODE", "E0001"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"RATE", "8.5"},
                            {"HOUR", "2"}, {"AMOUNT", "17"}, {"DEPARTMENT_CODE", "KITCHEN"}});
    seed->Row("CASUAL", {{"EMPCODE", "E0001"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"RATE", "8.5"},
                            {"HOUR", "3"}, {"AMOUNT", "25.5"}, {"DEPARTMENT_CODE", "BAR"}});
    ASSERT_TRUE(Build());
    auto lines = Lines();
    // One line per rate and department, departments in code order.
    ASSERT_EQ(CodesOf(lines), Concat({"A03", "A04"}, Fillers(1)));
    EXPECT_EQ(lines[0]["DESC1"], "BAR");
    EXPECT_EQ(lines[1]["DESC1"], "KITCHEN");
}

TEST_P(BuildTest, NetPayOptionLeavesOutWholeEmployees) {
    // The net-pay option keeps an employee only when the run's NETT_WAGE total is above zero.
    // E0001 totals 0 and is dropped, E0002 totals 500 - 100 = 400 and E0003 totals 0.01, and both
    // stay.
    params.CheckBoxNETT = true;
    params.RadioGroup1 = 4;
    params.CycleCode = "M,E";
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E", {{"NETT_WAGE", "0"}});
    // The run's net pay is 400: both rows are shown.
    seed->Employee("E0002", "M");
    seed->Payroll("E0002", "M", {{"NETT_WAGE", "500"}});
    seed->Payroll("E0002", "E", {{"NETT_WAGE", "-100"}});
    seed->Employee("E0003", "M");
    seed->Payroll("E0003", "E", {{"NETT_WAGE", "0.01"}});
    ASSERT_TRUE(Build());
    EXPECT_TRUE(Lines("E0001").empty());
    auto second = Lines("E0002");
    EXPECT_EQ(CodesOf(second), Concat({"A00"}, Fillers(2)));
    // The BASIC of both of E0002's rows adds up on the single A00.
    EXPECT_DOUBLE_EQ(Code(second, "A00").Number("AMT1"), 2000);
    EXPECT_EQ(CodesOf(Lines("E0003")), Concat({"A00"}, Fillers(2)));

    params.CheckBoxNETT = false;
    ASSERT_TRUE(Build());
    EXPECT_EQ(CodesOf(Lines("E0001")), Concat({"A00"}, Fillers(2)));
}

TEST_P(BuildTest, SelectionRulesAndOtherUsersRows) {
    // BonusBox brings the B-cycle row in with the E row, so its 500 adds to A00's AMT1, giving
    // 1500.
    params.BonusBox = true;
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E");
    seed->Payroll("E0001", "B", {{"BASIC", "500"}});
    // All amounts zero: never selected.
    seed->Employee("E0002", "M");
    seed->Payroll("E0002", "E", {{"BASIC", "0"}, {"NETT_WAGE", "0"}, {"GROSS_WAGE", "0"}, {"CPFEMPEE", "0"}});
    // Outside the range.
    seed->Employee("X0001", "M");
    seed->Payroll("X0001", "E");
    // Not the user's employee.
    seed->Employee("E0003", "M", {}, "OTHER");
    seed->Payroll("E0003", "E");
    // Another user's row must survive the build, and ADMIN's row from an old period for E0009 must
    // be deleted.
    seed->Row("PAYSLIP", {{"USERID", "OTHER"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMP_NO", "E0003"},
                             {"PRTLINE", "A00"}, {"DESC1", "KEEP ME"}});
    seed->Row("PAYSLIP", {{"USERID", "ADMIN"}, {"PERIOD", "202312"}, {"CYCLE", "E"}, {"EMP_NO", "E0009"},
                             {"PRTLINE", "A00"}, {"DESC1", "OLD"}});
    ASSERT_TRUE(Build());
    EXPECT_DOUBLE_EQ(Code(Lines(), "A00").Number("AMT1"), 1500);
    EXPECT_TRUE(Lines("E0002").empty());
    EXPECT_TRUE(Lines("X0001").empty());
    EXPECT_TRUE(Lines("E0009").empty());  // every old row of the user goes
    // 17 is E0001's A00 plus the 16 fillers Z02 .. Z17.
    EXPECT_EQ(CountLines(*c, "USERID='ADMIN'"), 17);
    auto other = LinesOf(*c, "E0003", "OTHER");
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0]["DESC1"], "KEEP ME");
    EXPECT_EQ(summary.linesWritten, 17);
}

TEST_P(BuildTest, QuoteInRangeValueIsAnOrdinaryCharacter) {
    // The quote must reach the database as plain data: the build succeeds without a message and
    // E0001 is still in the range from "A'B" to E9999.
    params.wwDBLookupComboDlg1 = "A'B";
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E");
    ASSERT_TRUE(Build());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(CountLines(*c, "USERID='ADMIN'"), 17);
}

TEST_P(BuildTest, NoPayrollRowDeletesTheUsersLines) {
    // With no payroll row the user's old lines are deleted, nothing is written and no message
    // appears.
    seed->Row("PAYSLIP", {{"USERID", "ADMIN"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMP_NO", "E0001"},
                             {"PRTLINE", "A00"}});
    ASSERT_TRUE(Build());
    EXPECT_EQ(CountLines(*c, "USERID='ADMIN'"), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_P(BuildTest, BadFragmentShowsFailureAndStatementAndKeepsTheLines) {
    // The fragment names a column that does not exist, so the selection fails inside the engine.
    session.ExtraFilter = " and NO_SUCH_COLUMN = 1";
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E");
    seed->Row("PAYSLIP", {{"USERID", "ADMIN"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMP_NO", "E0001"},
                             {"PRTLINE", "A00"}});
    EXPECT_FALSE(Build());
    auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    // Rebuilt from the same session and parameters, so it matches the statement Build ran; the
    // message must end with a tab and this statement.
    const std::string statement = BuildStatements(session, params).Selection();
    const std::string tail = "\t" + statement;
    ASSERT_GT(messages[0].size(), tail.size());
    EXPECT_EQ(messages[0].substr(messages[0].size() - tail.size()), tail);
    EXPECT_EQ(CountLines(*c, "USERID='ADMIN'"), 1);
    EXPECT_FALSE(ui.Progress().Visible());
}

TEST_P(BuildTest, UnbalancedQuoteInAFragmentTakesTheFailurePath) {
    // An unbalanced quote makes the statement invalid, and the build takes the same failure path
    // as a bad column.
    session.QueryWhere = " and (EMPLOYEE.EMP_NAME = 'O)";
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E");
    EXPECT_FALSE(Build());
    auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].ends_with("\t" + BuildStatements(session, params).Selection())) << messages[0];
    EXPECT_FALSE(ui.Progress().Visible());
}

TEST_P(BuildTest, TraceUserSeesAndSavesTheStatement) {
    // A diagnostic user sees the statement in a message and gets it saved in Payslip.txt in the
    // private temp folder. The file is read in binary mode so its bytes must equal the statement
    // exactly.
    session.UserId = "ZURUREDE";
    session.Site.DiagnosticUser = true;
    ASSERT_TRUE(Build());
    const std::string statement = BuildStatements(session, params).Selection();
    const std::filesystem::path trace = host::PrivateTempFolder() / "Payslip.txt";
    EXPECT_EQ(Messages(), (std::vector<std::string>{"SQL:" + statement, "Payslip.txt written to " + trace.string()}));
    std::ifstream in(trace, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), statement);
}

TEST_P(BuildTest, StopFinalizesTheLastEmployeeOnce) {
    params.RadioGroup1 = 4;
    params.CycleCode = "M,E";
    for (const char* e : {"E0001", "E0002"}) {
        seed->Employee(e, "M");
        seed->Payroll(e, "M");
        seed->Payroll(e, "E");
    }
    // Stop asked before the third row (E0002's first): E0001 is done once.
    ui.RequestStopAtStep(3, true);
    ASSERT_TRUE(Build());
    // A requested stop still lets Build return true, and summary.cancelled records the stop.
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(CodesOf(Lines("E0001")), Concat({"A00"}, Fillers(2)));
    EXPECT_TRUE(Lines("E0002").empty());
}

TEST_P(BuildTest, StopBetweenAnEmployeesRowsFinishesThatEmployee) {
    params.RadioGroup1 = 4;
    params.CycleCode = "M,E";
    seed->Employee("E0001", "M");
    seed->Employee("E0002", "M");
    // Rows come in cycle order: E before M.
    seed->Payroll("E0001", "E", {{"BASIC", "700"}});
    seed->Payroll("E0001", "M", {{"BASIC", "300"}});
    seed->Payroll("E0002", "E");
    // Step 2 comes before E0001's M row. The build still finishes E0001 with both rows, 700 + 300
    // = 1000, before stopping ahead of E0002.
    ui.RequestStopAtStep(2, true);
    ASSERT_TRUE(Build());
    EXPECT_TRUE(summary.cancelled);
    auto lines = Lines("E0001");
    EXPECT_EQ(CodesOf(lines), Concat({"A00"}, Fillers(2)));
    EXPECT_DOUBLE_EQ(Code(lines, "A00").Number("AMT1"), 1000);
    EXPECT_TRUE(Lines("E0002").empty());
}

TEST_P(BuildTest, MissingTableFailsBeforeTouchingLines) {
    // Without PAY_BANK the opening step fails, and the user's one old line must still be there.
    c->ExecuteRaw(GetParam().name == "postgresql" ? "DROP TABLE pay_bank" : "DROP TABLE PAY_BANK");
    seed->Row("PAYSLIP", {{"USERID", "ADMIN"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMP_NO", "E0001"},
                             {"PRTLINE", "A00"}});
    EXPECT_FALSE(Build());
    auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("Create DM_report error : ")) << messages[0];
    EXPECT_GT(messages[0].size(), std::string("Create DM_report error : ").size());
    EXPECT_EQ(CountLines(*c, "USERID='ADMIN'"), 1);
}

TEST_P(BuildTest, MissingClaimTableFailsWithTheLinesIntact) {
    // Without MEDICAL, Build throws DbError instead of returning false; the old line stays and the
    // progress window is closed.
    c->ExecuteRaw(GetParam().name == "postgresql" ? "DROP TABLE medical" : "DROP TABLE MEDICAL");
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E");
    seed->Row("PAYSLIP", {{"USERID", "ADMIN"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMP_NO", "E0001"},
                             {"PRTLINE", "A00"}});
    EXPECT_THROW(Build(), db::DbError);
    EXPECT_EQ(CountLines(*c, "USERID='ADMIN'"), 1);
    EXPECT_FALSE(ui.Progress().Visible());
}

// Every PAYSLIP row of a user, in a stable order, as one text.
std::string AllLines(db::Connection& c, const std::string& user) {
    std::string all;
    // Ordered by EMP_NO, PRTLINE and ID, with every column joined by "|", so two snapshots compare
    // equal only when the rows are identical.
    for (auto cur = c.Query("SELECT * FROM PAYSLIP WHERE USERID=:U ORDER BY EMP_NO, PRTLINE, ID",
                            {db::Param::Text("U", user)});
         cur.Next();)
        for (int i = 0; i < cur.ColumnCount(); ++i) all += cur.Text(i) + "|";
    return all;
}

// Makes the n-th row written to PAYSLIP from now on fail, as a full disk or a
// lost server would, inside the engine.
void FailNthWrite(db::Connection& c, const std::string& engine, int n) {
    const std::string limit = std::to_string(n);
    if (engine == "postgresql") {
        // A fresh sequence counts the inserts from 1. The trigger raises an error once nextval
        // reaches n, so the n-th insert and every later one fail.
        c.ExecuteRaw("DROP TRIGGER IF EXISTS inject_failure ON payslip; DROP SEQUENCE IF EXISTS inject_count; "
                     "CREATE SEQUENCE inject_count");
        c.ExecuteRaw("CREATE OR REPLACE FUNCTION inject_failure() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "IF nextval('inject_count') >= " + limit + " THEN RAISE EXCEPTION 'injected write failure'; "
                     "END IF; RETURN NEW; END $$");
        c.ExecuteRaw("CREATE TRIGGER inject_failure BEFORE INSERT ON payslip FOR EACH ROW "
                     "EXECUTE FUNCTION inject_failure()");
        return;
    }
    // On the other engine, temp objects exist for this connection only. The counter starts at 0
    // and is raised before the check, so the n-th insert is again the first to abort.
    c.ExecuteRaw("DROP TRIGGER IF EXISTS temp.inject_failure; DROP TABLE IF EXISTS temp.inject_count; "
                 "CREATE TEMP TABLE inject_count (n INTEGER); INSERT INTO inject_count VALUES (0)");
    c.ExecuteRaw("CREATE TEMP TRIGGER inject_failure BEFORE INSERT ON PAYSLIP BEGIN "
                 "UPDATE inject_count SET n = n + 1; "
                 "SELECT RAISE(ABORT, 'injected write failure') WHERE (SELECT n FROM inject_count) >= " + limit +
                 "; END");
}

TEST_P(BuildTest, FailedWriteKeepsTheOldLines) {
    for (const char* e : {"E0001", "E0002", "E0003"}) {
        seed->Employee(e, "M");
        seed->Payroll(e, "E");
    }
    seed->Row("PAYSLIP", {{"USERID", "HR2"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMP_NO", "E0001"},
                             {"PRTLINE", "A00"}});
    ASSERT_TRUE(Build());
    // Snapshot of a complete build: three employees of 17 lines each, 51 in all.
    const std::string before = AllLines(*c, "ADMIN");
    ASSERT_EQ(CountLines(*c, "USERID='ADMIN'"), 3 * 17);
    // Changes BASIC so that any rebuild that completes would differ from the snapshot.
    c->Execute("UPDATE P_HTRX SET BASIC = 999");
    // The first row, inside the first and second employee, at an employee's
    // boundary and the last row of the run.
    for (int n : {1, 5, 17, 18, 40, 51}) {
        SCOPED_TRACE(n);
        FailNthWrite(*c, GetParam().name, n);
        // Each failed write throws, and the whole replacement is undone: ADMIN's lines equal the
        // snapshot and HR2's row is untouched.
        EXPECT_THROW(Build(), db::DbError);
        EXPECT_EQ(AllLines(*c, "ADMIN"), before);
        EXPECT_EQ(CountLines(*c, "USERID='HR2'"), 1);
        EXPECT_FALSE(ui.Progress().Visible());
    }
    // Only 51 rows are written, so a limit of 52 never fires and the build completes with BASIC
    // 999.
    FailNthWrite(*c, GetParam().name, 52);
    ASSERT_TRUE(Build());
    EXPECT_NE(AllLines(*c, "ADMIN"), before);
    EXPECT_DOUBLE_EQ(Code(Lines("E0003"), "A00").Number("AMT1"), 999);
}

TEST_P(BuildTest, WaitsWhileAnotherBuildOfTheSameLinesRuns) {
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E");
    seed->Row("PAYSLIP", {{"USERID", "ADMIN"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMP_NO", "E0001"},
                             {"PRTLINE", "A00"}});
    auto other = db::Connection::Open(GetParam().Options());
    // The other connection holds the write claim for ADMIN's PAYSLIP lines, so Build waits and
    // shows the waiting text. The stop requested at step 3 ends the wait with false.
    ASSERT_TRUE(other->TryBeginWrite("PAYSLIP", "ADMIN"));
    // The user gives up waiting: nothing is built and the lines stay.
    ui.RequestStopAtStep(3, true);
    EXPECT_FALSE(Build());
    EXPECT_EQ(ui.StepCount(), 3);
    const auto progress = ui.Texts(Kind::Progress);
    EXPECT_NE(std::find(progress.begin(), progress.end(), "Waiting for another payslip build to finish"),
              progress.end());
    EXPECT_FALSE(ui.Progress().Visible());
    // Releasing the claim lets the next build run and replace the one old line with 17.
    other->Rollback();
    EXPECT_EQ(CountLines(*c, "USERID='ADMIN'"), 1);

    ASSERT_TRUE(Build());
    EXPECT_EQ(CountLines(*c, "USERID='ADMIN'"), 17);
}

TEST_P(BuildTest, AnotherUsersBuildDoesNotWaitOnTheServer) {
    // GTEST_SKIP ends the test on embedded engines, because they allow one writer at a time.
    if (GetParam().name != "postgresql") GTEST_SKIP() << "an embedded database has one writer at a time";
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E");
    auto other = db::Connection::Open(GetParam().Options());
    ASSERT_TRUE(other->TryBeginWrite("PAYSLIP", "HR2"));
    ui.RequestStopAtStep(2, true);  // a wait would end here instead of hanging
    ASSERT_TRUE(Build());
    const auto progress = ui.Texts(Kind::Progress);
    EXPECT_EQ(std::find(progress.begin(), progress.end(), "Waiting for another payslip build to finish"),
              progress.end());
    EXPECT_EQ(CountLines(*c, "USERID='ADMIN'"), 17);
    other->Rollback();
}

TEST_P(BuildTest, DetailRowsFollowTheirOwnPayrollRow) {
    params.CheckBoxNETT = true;
    seed->PayCode("LOAN", "STAFF LOAN");
    auto overtime = [&](const char* emp, const char* cycle, const char* desc) {
        seed->Detail("P_DTRXOT", emp, cycle,
                     {{"OTTYPE", "1"}, {"OT_DESC", desc}, {"OTHRS", "1"}, {"OTRATE", "10"}, {"OTAMT", "10"}});
        seed->Detail("P_DTRXAW", emp, cycle, {{"ALLW_DED_CODE", "LOAN"}, {"AMOUNT", "-5"}});
    };
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E");
    overtime("E0001", "E", "ONE");
    // The M-cycle details are outside an E-only run and must not reach E0001's lines.
    overtime("E0001", "M", "ONE-MID");  // a cycle outside the run
    // Never selected: all amounts zero.
    seed->Employee("E0002", "M");
    seed->Payroll("E0002", "E", {{"BASIC", "0"}, {"NETT_WAGE", "0"}, {"GROSS_WAGE", "0"}, {"CPFEMPEE", "0"}});
    overtime("E0002", "E", "TWO");
    // Selected but left out by the net-pay option.
    seed->Employee("E0003", "M");
    seed->Payroll("E0003", "E", {{"NETT_WAGE", "-1"}});
    overtime("E0003", "E", "THREE");
    // Another user's employee.
    seed->Employee("E0004", "M", {}, "OTHER");
    seed->Payroll("E0004", "E");
    overtime("E0004", "E", "FOUR");
    seed->Employee("E0005", "M");
    seed->Payroll("E0005", "E");
    overtime("E0005", "E", "FIVE");
    ASSERT_TRUE(Build());
    for (const char* e : {"E0001", "E0005"}) {
        SCOPED_TRACE(e);
        auto lines = Lines(e);
        ASSERT_EQ(CodesOf(lines), Concat({"A00", "F01"}, Fillers(3)));
        EXPECT_EQ(Code(lines, "F01")["DESC1"], std::string(e) == "E0001" ? "ONE" : "FIVE");
        EXPECT_DOUBLE_EQ(Code(lines, "A00").Number("AMT2"), 200);  // the CPF alone
        EXPECT_DOUBLE_EQ(Code(lines, "F01").Number("AMT2"), 5);    // one loan entry of -5
    }
    EXPECT_TRUE(Lines("E0002").empty());
    EXPECT_TRUE(Lines("E0003").empty());
    // 34 is 17 lines each for E0001 and E0005 across all users. E0002, E0003 and the other user's
    // E0004 get none, and their details do not leak into other employees' lines.
    EXPECT_EQ(CountLines(*c, "1=1"), 34);
}

TEST_P(BuildTest, ProgressStepsOncePerRowAndCloses) {
    for (const char* e : {"E0001", "E0002"}) {
        seed->Employee(e, "M");
        seed->Payroll(e, "E");
    }
    // Esc at step 1 is answered No, so the build carries on and cancelled stays false.
    ui.RequestStopAtStep(1, false);  // Esc answered No: the build goes on
    ASSERT_TRUE(Build());
    EXPECT_FALSE(summary.cancelled);
    // One step per payroll row; the progress texts must come in exactly this order.
    EXPECT_EQ(ui.StepCount(), 2);
    EXPECT_EQ(ui.Texts(Kind::Progress),
              (std::vector<std::string>{"Opening Table TableEmpBank", "release Datasource", "binding Datasource",
                                        "release Datasource", "binding Datasource", "Process Trx Record : E0001",
                                        "Process Trx Record : E0002"}));
    // The last UI event must be the progress window closing.
    EXPECT_EQ(ui.Events().back().kind, Kind::ProgressClosed);
    EXPECT_FALSE(ui.Progress().Visible());
    EXPECT_EQ(CodesOf(Lines("E0002")), Concat({"A00"}, Fillers(2)));
}

// ---- site variants ----

TEST_P(BuildTest, ZqbRelabelsBasicAndAddsNonPayableLineOnce) {
    // This site option relabels A00 and adds one "Non Payable Allowance" A02 per employee. Its
    // DAYS comes from TABLE_REF2's VALUE, and the line is written with the cycle of the employee's
    // first row.
    session.Site.NonPayableAllowanceLine = true;
    params.Week1 = true;
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "1");  // cycle 1 sorts before E
    seed->Payroll("E0001", "E");
    seed->Employee("E0002", "M");
    seed->Payroll("E0002", "E");
    seed->Row("TABLE_REF2", {{"EMP_NO", "e0001"}, {"PERIOD", "202405"}, {"VALUE", "5"}});
    ASSERT_TRUE(Build());
    auto lines = Lines();
    EXPECT_EQ(CodesOf(lines), Concat({"A00", "A02"}, Fillers(3)));
    EXPECT_EQ(Code(lines, "A00")["DESC1"], "Payable Allowance");
    const StoredLine& a02 = Code(lines, "A02");
    EXPECT_EQ(a02["DESC1"], "Non Payable Allowance");
    EXPECT_EQ(a02["DAYS"], "  5.00");  // matched ignoring letter case
    EXPECT_EQ(a02["CYCLE"], "1");      // written for the first row
    // E0002 has no TABLE_REF2 row and still gets A02 with 0.00.
    EXPECT_EQ(Code(Lines("E0002"), "A02")["DAYS"], "  0.00");
}

TEST_P(BuildTest, OtlimitShowsOneTotalLine) {
    // A single F99 replaces the overtime lines. It takes the payroll row's OTAMT of 300 rather
    // than the detail's 280 and leaves HOURS and RATE1 blank. E0002's OTAMT of 0 gives no F99.
    session.Site.OneOvertimeTotalLine = true;
    seed->Row("PPARA_OT", {{"YEAR", "2023"}, {"OTTYPE", "9"}, {"OT_DESC", "OLD"}, {"IS_FUND", "F"}});
    seed->Row("PPARA_OT", {{"YEAR", "2024"}, {"OTTYPE", "1"}, {"OT_DESC", "OT1.5"}, {"IS_FUND", "Y"}});
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E", {{"OTAMT", "300"}});
    seed->Detail("P_DTRXOT", "E0001", "E",
                 {{"OTTYPE", "1"}, {"OT_DESC", "OT1.5"}, {"OTHRS", "4"}, {"OTRATE", "70"}, {"OTAMT", "280"}});
    seed->Employee("E0002", "M");
    seed->Payroll("E0002", "E", {{"OTAMT", "0"}});
    ASSERT_TRUE(Build());
    auto lines = Lines();
    EXPECT_EQ(CodesOf(lines), Concat({"A00", "F99"}, Fillers(3)));
    const StoredLine& f = Code(lines, "F99");
    EXPECT_EQ(f["DESC1"], "TOTAL OT");
    EXPECT_DOUBLE_EQ(f.Number("AMT1"), 300);
    EXPECT_EQ(f["HOURS"], "");
    EXPECT_EQ(f["RATE1"], "");
    EXPECT_EQ(f["TYPE1"], "F");  // the first setup row of any year
    EXPECT_EQ(CodesOf(Lines("E0002")), Concat({"A00"}, Fillers(2)));
}

TEST_P(BuildTest, OstravelkForeignEntriesByCurrency) {
    // Foreign entries come from P_DTRXF. For the employee with FCURR_CODE SGD the amounts go to
    // ARATE1 and DRATE1 with AMT1 and AMT2 at 0, and for the other currency it is the reverse. The
    // 202404 entry of 99 is not added to the 200.
    session.Site.ForeignEntries = true;
    seed->PayCode("HOUSE", "HOUSING");
    seed->PayCode("TAX", "HOME TAX", {{"IS_FUND", "N"}});
    seed->Employee("E0001", "M", {{"FCURR_CODE", "SGD"}});
    seed->Payroll("E0001", "E", {{"CPFEMPEE", "0"}});
    seed->Employee("E0002", "M", {{"FCURR_CODE", "USD"}});
    seed->Payroll("E0002", "E", {{"CPFEMPEE", "0"}});
    for (const char* e : {"E0001", "E0002"}) {
        seed->Row("P_DTRXF", {{"EMP_NO", e}, {"PERIOD", "202405"}, {"ALLOWANCE", "HOUSE"}, {"AMOUNT", "200"}});
        seed->Row("P_DTRXF", {{"EMP_NO", e}, {"PERIOD", "999999"}, {"ALLOWANCE", "NEW"}, {"AMOUNT", "0"}});
        seed->Row("P_DTRXF", {{"EMP_NO", e}, {"PERIOD", "202405"}, {"ALLOWANCE", "TAX"}, {"AMOUNT", "-30"}});
        seed->Row("P_DTRXF", {{"EMP_NO", e}, {"PERIOD", "202404"}, {"ALLOWANCE", "HOUSE"}, {"AMOUNT", "99"}});
    }
    ASSERT_TRUE(Build());
    for (const char* e : {"E0001", "E0002"}) {
        SCOPED_TRACE(e);
        const bool home = std::string(e) == "E0001";
        auto lines = Lines(e);
        // Foreign lines are not counted: A00 only -> Z02.
        EXPECT_EQ(CodesOf(lines), Concat({"A00", "J01", "J02"}, Fillers(2)));
        const StoredLine& house = Code(lines, "J01");
        EXPECT_EQ(house["DESC1"], "HOUSING");
        EXPECT_EQ(house["TYPE1"], "");
        EXPECT_DOUBLE_EQ(house.Number("AMT1"), home ? 0 : 200);
        EXPECT_DOUBLE_EQ(house.Number("ARATE1"), home ? 200 : 0);
        EXPECT_EQ(Code(lines, "J02")["DESC1"], "NEW");  // no setup row: the code itself
        // Both the entry of 0 and the deduction qualify for deductions; the
        // entry of 0 went to the allowances, so A00 takes the tax.
        const StoredLine& a = Code(lines, "A00");
        EXPECT_EQ(a["DESC2"], "HOME TAX");
        EXPECT_EQ(a["TYPE2"], "N");
        EXPECT_DOUBLE_EQ(a.Number("AMT2"), home ? 0 : -30);
        EXPECT_DOUBLE_EQ(a.Number("DRATE1"), home ? -30 : 0);
    }
}

TEST_P(BuildTest, PayslipCjClaimSection) {
    // Only MEDICAL claims with TRANSFER_TO_PAYROLL 1 form the claim section: a header line, then
    // one line per remark prefixed by a blank. The untransferred AMED claim adds nothing.
    session.Site.ClaimSection = true;
    seed->PayCode("EXP", "EXPENSES PAID");
    seed->PayCode("MEAL", "MEAL");
    seed->Employee("E0001", "M");
    seed->Payroll("E0001", "E", {{"CPFEMPEE", "0"}});
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "EXP"}, {"AMOUNT", "50"}});
    seed->Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "MEAL"}, {"AMOUNT", "10"}});
    auto claim = [&](const char* code, const char* remark, const char* amount, const char* transfer) {
        seed->Row("MEDICAL", {{"EMPCODE", "E0001"}, {"MEDICAL_CODE", code}, {"EMPLOYER_AMOUNT", amount},
                                 {"PERIOD_TO_TRANSFER", "202405"}, {"CYCLE", "E"}, {"ALLW_DED_CODE", "EXP"},
                                 {"REMARK", remark}, {"TRANSFER_TO_PAYROLL", transfer}});
    };
    claim("EXPENSES", "TAXI", "20", "1");
    claim("EXPENSES", "MEAL", "30", "1");
    claim("AMED", "CLINIC", "40", "0");  // not transferred: no medical section
    ASSERT_TRUE(Build());
    auto lines = Lines();
    // EXP was transferred from a claim: left out of the J lines. The claim
    // lines continue the allowance numbering and are counted.
    EXPECT_EQ(CodesOf(lines), Concat({"A00", "J01", "Z02", "Z03", "Z04"}, Fillers(6)));
    EXPECT_EQ(Code(lines, "J01")["DESC1"], "MEAL");
    EXPECT_EQ(lines[2]["DESC1"], "EXPENSE CLAIM:");
    EXPECT_DOUBLE_EQ(lines[2].Number("AMT1"), 0);
    EXPECT_EQ(lines[3]["DESC1"], " TAXI");
    EXPECT_DOUBLE_EQ(lines[3].Number("AMT1"), 20);
    EXPECT_EQ(lines[4]["DESC1"], " MEAL");
    EXPECT_DOUBLE_EQ(lines[4].Number("AMT1"), 30);
}

// EngineName names each instantiation after its engine, so failures show which database they ran
// on.
INSTANTIATE_TEST_SUITE_P(Engines, BuildTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace worktable
