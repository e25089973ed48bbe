// The medical transfer payslip on every engine: the period's other-payroll
// rows and the user's lines rebuilt from the claims, kept whole on an error,
// a user stop, the period's write lock, and the printed advice.

#include "report/blocks/OtherPayrollMerge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/SiteProfile.h"
#include "host/TSessionContext.h"
#include "report/blocks/PayslipBlocks.h"
#include "report/engine/PageSink.h"
#include "report/prepare/ReportPreparation.h"
#include "run/RunParameters.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"
#include "util/Format.h"

namespace report {
namespace {

using Kind = ui::ScriptedUserInterface::EventKind;
using util::Money;
using Lines = std::vector<std::string>;

// Each test starts with a fresh connection from its engine case, a session for the KESTRAVO site,
// and a run covering employees E000 to E999.
class OtherPayrollMergeTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    void SetUp() override {
        c = GetParam().Create();
        session = testsupport::StandardSession();
        // CustomId3 is set before SiteProfile::From reads the session, so the site profile is
        // built with it.
        session.CustomId3 = "KESTRAVO";
        session.Site = host::SiteProfile::From(session);
        run.wwDBLookupComboDlg1 = "E000";
        run.wwDBLookupComboDlg2 = "E999";
        run.CheckBoxBank = false;  // the claimants have no bank accounts here
    }

    // MAPFIELD holds the pay code written as ALLW_DED_CODE for the claim code; for example, DEN
    // becomes MEDDEN in OP_DTRXAW.
    void Code(testsupport::PayrollFixture& f, const std::string& code, const std::string& desc,
              const std::string& payCode) {
        f.Stated().Row("CODE", {{"CODE", code}, {"CATEGORY", "MED"}, {"DESC", desc}, {"MAPFIELD", payCode}});
    }
    // PERIOD_TO_TRANSFER decides which merge takes the claim. The default 202405 is the period
    // rebuilt here, so a 202404 claim is left out.
    void Claim(testsupport::PayrollFixture& f, const std::string& empNo, const std::string& code,
               const std::string& amount, const std::string& period = "202405") {
        f.Stated().Row("MEDICAL", {{"EMPCODE", empNo}, {"MEDICAL_CODE", code},
                                   {"EMPLOYER_AMOUNT", Money::Parse(amount)}, {"PERIOD_TO_TRANSFER", period}});
    }
    // Three codes for E001 (one of two claims), a reversal for E002, only a
    // negative claim for E003.
    void WriteClaims(testsupport::PayrollFixture& f) {
        // E001's totals are DEN 70 + 50 = 120, GP 45.50 and SPEC 300, which makes 465.50. The 999
        // GP claim of 202404 is left out. XRAY has category DEP, not MED, and E999 has no employee
        // row, so neither yields a line.
        Code(f, "DEN", "DENTAL", "MEDDEN");
        Code(f, "GP", "GENERAL PRACTICE", "MEDGP");
        Code(f, "SPEC", "SPECIALIST", "MEDSP");
        f.Stated().Row("CODE", {{"CODE", "XRAY"}, {"CATEGORY", "DEP"}, {"DESC", "not a medical code"}});
        for (const char* emp : {"E001", "E002", "E003"}) f.Stated().Employee(emp, "M");
        Claim(f, "E001", "SPEC", "300");
        Claim(f, "E001", "DEN", "70");
        Claim(f, "E001", "GP", "45.5");
        Claim(f, "E001", "DEN", "50");
        Claim(f, "E001", "GP", "999", "202404");  // paid in another period
        Claim(f, "E002", "GP", "100");
        Claim(f, "E002", "DEN", "-30");
        Claim(f, "E003", "SPEC", "-80");
        Claim(f, "E999", "GP", "10");  // no employee row
    }

    // "EMP PRTLINE DESC1 AMT1" of the user's lines, in line order.
    Lines PayslipLines(const std::string& user = "ADMIN") {
        Lines out;
        // The lines are ordered by employee and PRTLINE, which the expected lists follow.
        auto r = c->Query("SELECT * FROM PAYSLIP WHERE USERID=:U ORDER BY EMP_NO, PRTLINE", {db::Param::Text("U", user)});
        // A blank line has an empty DESC1 and a null AMT1, so its text ends in the space after the
        // line number.
        while (r.Next())
            out.push_back(r.Text("EMP_NO") + " " + r.Text("PRTLINE") + " " + r.Text("DESC1") +
                          (r.IsNull("AMT1") ? "" : " " + util::FormatNumber("0.00", r.Money("AMT1"))));
        return out;
    }
    // One text per row of an other-payroll table, with the given amounts.
    Lines TableRows(const std::string& table, const std::vector<std::string>& columns, const std::string& order) {
        Lines out;
        auto r = c->Query("SELECT * FROM " + table + " ORDER BY " + order);
        while (r.Next()) {
            std::string row = r.Text("PERIOD") + " " + r.Text("CYCLE") + " " + r.Text("EMPCODE");
            for (const std::string& col : columns) {
                row += " " + col + "=";
                row += r.IsNull(col) ? "NULL" : (col == "ALLW_DED_CODE" ? r.Text(col)
                                                                        : util::FormatNumber("0.00", r.Money(col)));
            }
            out.push_back(row);
        }
        return out;
    }
    Lines Headers() {
        return TableRows("OP_HTRX",
                         {"GROSS_WAGE", "NETT_WAGE", "BANKAMT", "TOTAL_ALLOWANCE", "TOTAL_DEDUCTION"},
                         "PERIOD, EMPCODE");
    }
    Lines Allowances() { return TableRows("OP_DTRXAW", {"ALLW_DED_CODE", "AMOUNT"}, "PERIOD, EMPCODE, ALLW_DED_CODE"); }
    Lines WageRecords() { return TableRows("OYTDEMPL", {}, "PERIOD, EMPCODE"); }

    BlockContext Context() { return {*c, session, run, ui}; }

    std::unique_ptr<db::Connection> c;
    host::TSessionContext session;
    run::RunParameters run;
    ui::ScriptedUserInterface ui;
};

// The padding lines run from the given number up to 31 inclusive, with no description and no
// amount.
Lines BlankLines(const std::string& empNo, int from) {
    Lines out;
    for (int n = from; n <= 31; ++n) out.push_back(empNo + " " + std::to_string(n) + " ");
    return out;
}

Lines Concat(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_P(OtherPayrollMergeTest, RebuildsThePeriodFromTheClaims) {
    testsupport::PayrollFixture f(*c);
    WriteClaims(f);
    // Rows of an earlier merge of the period (any user's) go; another period's stay.
    f.Stated().Row("OP_HTRX", {{"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMPCODE", "E777"}, {"NETT_WAGE", "1"}});
    // This 202404 row belongs to another period, so it survives the rebuild of 202405; the E777
    // rows of 202405 are all removed.
    f.Stated().Row("OP_HTRX", {{"PERIOD", "202404"}, {"CYCLE", "E"}, {"EMPCODE", "E001"}, {"NETT_WAGE", "5"}});
    f.Stated().Row("OP_DTRXAW", {{"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMPCODE", "E777"}, {"ALLW_DED_CODE", "Z"}});
    f.Stated().Row("OYTDEMPL", {{"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMPCODE", "E777"}});
    // The user's regular lines are replaced; another user's stay.
    f.Stated().Row("PAYSLIP", {{"USERID", "ADMIN"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMP_NO", "E001"},
                               {"PRTLINE", "A00"}, {"DESC1", "BASIC WAGES"}});
    f.Stated().Row("PAYSLIP", {{"USERID", "HR2"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMP_NO", "E001"},
                               {"PRTLINE", "A00"}, {"DESC1", "BASIC WAGES"}});

    MergeOtherPayroll(Context());

    // Codes in code order, each claim code once with its claims summed, then
    // blank lines up to 31.
    EXPECT_EQ(PayslipLines(), Concat({
                                  {"E001 11 DENTAL 120.00", "E001 12 GENERAL PRACTICE 45.50", "E001 13 SPECIALIST 300.00"},
                                  BlankLines("E001", 14),
                                  {"E002 11 DENTAL -30.00", "E002 12 GENERAL PRACTICE 100.00"},
                                  BlankLines("E002", 13),
                                  {"E003 11 SPECIALIST -80.00"},
                                  BlankLines("E003", 12),
                              }));
    EXPECT_EQ(PayslipLines("HR2"), Lines{"E001 A00 BASIC WAGES"});
    // The header lambda puts the positive total into the gross, net, bank and allowance slots and
    // appends the deduction total. E001 gets 465.50 with 0.00 deducted, and E003 gets 0.00 with
    // -80.00 deducted.
    const std::string paid = " GROSS_WAGE=%s NETT_WAGE=%s BANKAMT=%s TOTAL_ALLOWANCE=%s TOTAL_DEDUCTION=";
    auto header = [&paid](const std::string& key, const std::string& positive, const std::string& other) {
        std::string text = paid;
        // The search restarts from the front after each replacement, which ends because an amount
        // never contains %s.
        for (std::size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, positive);
        return key + text + other;
    };
    EXPECT_EQ(Headers(), (Lines{
                             "202404 E E001 GROSS_WAGE=NULL NETT_WAGE=5.00 BANKAMT=NULL TOTAL_ALLOWANCE=NULL "
                             "TOTAL_DEDUCTION=NULL",
                             header("202405 E E001", "465.50", "0.00"),
                             header("202405 E E002", "100.00", "-30.00"),  // the reversal does not reduce the pay
                             header("202405 E E003", "0.00", "-80.00"),    // only a negative claim: nothing paid
                         }));
    EXPECT_EQ(Allowances(), (Lines{
                                "202405 E E001 ALLW_DED_CODE=MEDDEN AMOUNT=120.00",
                                "202405 E E001 ALLW_DED_CODE=MEDGP AMOUNT=45.50",
                                "202405 E E001 ALLW_DED_CODE=MEDSP AMOUNT=300.00",
                                "202405 E E002 ALLW_DED_CODE=MEDDEN AMOUNT=-30.00",
                                "202405 E E002 ALLW_DED_CODE=MEDGP AMOUNT=100.00",
                                "202405 E E003 ALLW_DED_CODE=MEDSP AMOUNT=-80.00",
                            }));
    // One wage record is written per claimant, and E777's record from the earlier merge is gone.
    EXPECT_EQ(WageRecords(), (Lines{"202405 E E001", "202405 E E002", "202405 E E003"}));

    EXPECT_EQ(ui.Texts(Kind::Progress), Lines{"Update Transaction in progresss!"});
    // The progress maximum and the step count are both 3, one for each of E001, E002 and E003, and
    // the bar is hidden once the merge ends.
    EXPECT_EQ(ui.Progress().Maximum(), 3);
    EXPECT_EQ(ui.StepCount(), 3);
    EXPECT_FALSE(ui.Progress().Visible());
}

TEST_P(OtherPayrollMergeTest, MissingCodeLeavesEverythingAsItWas) {
    testsupport::PayrollFixture f(*c);
    WriteClaims(f);
    // XRAY exists only with category DEP, so the lookup of its medical pay code fails on E002.
    // This happens after E001 has been merged.
    Claim(f, "E002", "XRAY", "10");  // no CODE row; E001 before it is merged fine
    f.Stated().Row("OP_HTRX", {{"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMPCODE", "E777"}, {"NETT_WAGE", "1"}});
    f.Stated().Row("OP_DTRXAW", {{"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMPCODE", "E777"}, {"ALLW_DED_CODE", "Z"},
                                 {"AMOUNT", "1"}});
    f.Stated().Row("OYTDEMPL", {{"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMPCODE", "E777"}});
    f.Stated().Row("PAYSLIP", {{"USERID", "ADMIN"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMP_NO", "E001"},
                               {"PRTLINE", "A00"}, {"DESC1", "BASIC WAGES"}});
    // These snapshots are taken before the merge. Their equality afterwards shows that E001's
    // finished work is undone along with the rest.
    const Lines headers = Headers(), allowances = Allowances(), wages = WageRecords(), lines = PayslipLines();

    try {
        MergeOtherPayroll(Context());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ERR 6001. Unable to locate PAYCODE : XRAY Employee#E002");
    }
    EXPECT_EQ(Headers(), headers);
    EXPECT_EQ(Allowances(), allowances);
    EXPECT_EQ(WageRecords(), wages);
    EXPECT_EQ(PayslipLines(), lines);
    EXPECT_FALSE(ui.Progress().Visible());

    // Through the preparation: the message is shown and the old lines print.
    ui::ScriptedUserInterface shown;
    // A separate scripted UI records only the messages raised during the preparation.
    PayslipBlocks blocks(BlockContext{*c, session, run, shown});
    PageCollector pages;
    PreviewResult result = PreviewPayslips(*c, session, run, shown, pages, "", &blocks);
    // (The other payroll holds nothing for the period, so the bank distribution finds no one.)
    EXPECT_EQ(shown.Texts(Kind::Message),
              (Lines{"ERR 6001. Unable to locate PAYCODE : XRAY Employee#E002", "Query return zero count!"}));
    // The single page shows the user's old BASIC WAGES line, which the failed merge left in place.
    ASSERT_EQ(result.pages, 1);
    EXPECT_TRUE(pages.pages[0].HasText("BASIC WAGES"));
}

TEST_P(OtherPayrollMergeTest, StopKeepsTheFinishedEmployees) {
    testsupport::PayrollFixture f(*c);
    WriteClaims(f);
    ui.RequestStopAtStep(2, true);  // before the second employee
    MergeOtherPayroll(Context());
    EXPECT_EQ(WageRecords(), Lines{"202405 E E001"});
    EXPECT_EQ(Allowances().size(), 3u);
    EXPECT_EQ(PayslipLines().size(), 21u);  // E001's lines 11 to 31
    EXPECT_FALSE(ui.Progress().Visible());
}

TEST_P(OtherPayrollMergeTest, WaitsForAnotherMergeOfThePeriod) {
    testsupport::PayrollFixture f(*c);
    WriteClaims(f);
    f.Stated().Row("OYTDEMPL", {{"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMPCODE", "E777"}});
    // A second connection to the same database holds the period's write on OP_HTRX for 202405
    // until it rolls back.
    auto other = db::Connection::Open(GetParam().Options());
    ASSERT_TRUE(other->TryBeginWrite("OP_HTRX", "202405"));
    // Stopping at the first step while the merge waits for the lock leaves every table as it was,
    // so only the E777 wage record is there.
    ui.RequestStopAtStep(1, true);  // the user gives up waiting
    MergeOtherPayroll(Context());
    other->Rollback();
    EXPECT_EQ(ui.Texts(Kind::Progress), Lines{"Waiting for another medical transfer update to finish"});
    EXPECT_EQ(WageRecords(), Lines{"202405 E E777"});
    EXPECT_FALSE(ui.Progress().Visible());

    // Once the other merge has finished, the merge runs.
    ui::ScriptedUserInterface again;
    // With the lock released, a new scripted UI without a stop request lets the merge replace E777
    // with the three claimants.
    MergeOtherPayroll(BlockContext{*c, session, run, again});
    EXPECT_EQ(WageRecords(), (Lines{"202405 E E001", "202405 E E002", "202405 E E003"}));
}

TEST_P(OtherPayrollMergeTest, PreviewPrintsTheReimbursementAdvice) {
    testsupport::PayrollFixture f(*c);
    WriteClaims(f);
    // E004 belongs to HR2, so the merge writes its lines, but the user's preview prints only E001
    // to E003, one page each.
    f.Stated().Employee("E004", "M", {}, "HR2");  // not among the user's employees
    Claim(f, "E004", "GP", "20");
    session.CompanyName = "Acme Pte Ltd";
    PayslipBlocks blocks(Context());
    PageCollector pages;
    PreviewResult result = PreviewPayslips(*c, session, run, ui, pages, "", &blocks);
    EXPECT_THAT(ui.Texts(Kind::Message), ::testing::IsEmpty());
    ASSERT_EQ(result.pages, 3);
    const Page& first = pages.pages[0];
    EXPECT_EQ(first.groupKey, "E001");
    std::vector<std::string> descriptions, amounts;
    for (const TextRun* r : first.TextsOf("ppDBText2")) descriptions.push_back(r->text);
    for (const TextRun* r : first.TextsOf("ppDBText3")) amounts.push_back(r->text);
    EXPECT_EQ(descriptions, (Lines{"DENTAL", "GENERAL PRACTICE", "SPECIALIST"}));
    EXPECT_EQ(amounts, (Lines{"120.00", "45.50", "300.00"}));
    // The net caption shows E001's 465.50 from OP_HTRX, which matches the total of its three
    // printed claim amounts.
    const TextRun* nett = first.FindText("ppLabelNETT_CURR");
    ASSERT_NE(nett, nullptr);
    EXPECT_EQ(nett->text, "465.50");  // the totals read the other payroll
    EXPECT_EQ(pages.pages[2].groupKey, "E003");
    // E004's lines are written but not the user's to print.
    auto n = c->Query("SELECT COUNT(*) AS N FROM PAYSLIP WHERE EMP_NO=:E", {db::Param::Text("E", "E004")});
    ASSERT_TRUE(n.Next());
    EXPECT_EQ(n.Int("N"), 21);
}

// The suite is repeated for each engine that is available, with the engine's name in the test
// name.
INSTANTIATE_TEST_SUITE_P(Engines, OtherPayrollMergeTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace report
