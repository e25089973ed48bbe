// The payslip preview's data on every engine: settings, report rows in each
// sort order, the totals, the preparation's order and the rows' failure path.

#include "report/prepare/ReportPreparation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/ScopedEnv.h"
#include "report/engine/PageSink.h"
#include "report/payslip/TFormPayslip.h"
#include "report/prepare/DbPayslipLookups.h"
#include "report/prepare/PayslipTotals.h"
#include "report/prepare/QueryRowSource.h"
#include "report/prepare/ReadReportSettings.h"
#include "report/prepare/ReportRowsStatement.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"

namespace report {
namespace {

using Kind = ui::ScriptedUserInterface::EventKind;
using Names = std::vector<std::string>;

// Records the computed blocks' steps in calling order; one of them may fail.
class RecordingSteps : public ReportSteps {
public:
    // Step names in the order the preparation called them.
    Names calls;
    // Name of the step that throws; empty means no step fails.
    std::string failing;

    void OpenCodeTable() override { Call("OpenCodeTable"); }
    void SetMedicalClaimsStatement() override { Call("SetMedicalClaimsStatement"); }
    void ClearBankDistribution() override { Call("ClearBankDistribution"); }
    void OpenEmployeeMisc() override { Call("OpenEmployeeMisc"); }
    void OpenLeaveTables() override { Call("OpenLeaveTables"); }
    void OpenChequeNumbers() override { Call("OpenChequeNumbers"); }
    void BuildCurrencySplit() override { Call("BuildCurrencySplit"); }
    void CreatePublishingWindow() override { Call("CreatePublishingWindow"); }
    void UseSecondMedicalClaimsStatement() override { Call("UseSecondMedicalClaimsStatement"); }
    void MergeOtherPayroll() override { Call("MergeOtherPayroll"); }
    void OpenPayGroupPeriods() override { Call("OpenPayGroupPeriods"); }
    void BuildBankDistribution() override { Call("BuildBankDistribution"); }

private:
    // Records the step before throwing, so a failing step still shows up last in calls and any
    // later step is visibly skipped.
    void Call(const std::string& name) {
        calls.push_back(name);
        if (name == failing) throw std::runtime_error(name + " failed");
    }
};

// Runs each test once per available database engine; SetUp opens a fresh connection and the
// standard session that the objects under test share.
class PreparationTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    void SetUp() override {
        c = GetParam().Create();
        session = testsupport::StandardSession();
    }

    // Four employees; two share a name. Each has two lines for ADMIN, written
    // in reverse line order, and one line for HR2.
    void WriteStaff(testsupport::PayrollFixture& f) {
        f.Users({"ADMIN", "HR2"});
        f.Company("2024", "Acme Pte Ltd");
        f.Employee("E001").Name("Zed Tan").Department("D2").Category("C1");
        f.Employee("E002").Name("Amy Lim").Department("D1").Category("C2");
        f.Employee("E003").Name("Amy Lim").Department("D1").Category("C1");
        f.Employee("E004").Name("Bob Ong").Department("D1").Category("C2");
        for (const char* emp : {"E001", "E002", "E003", "E004"}) {
            // Lines are written D01 before A01 so the sort test can see that rows come back
            // ordered by line.
            for (const char* line : {"D01", "A01"})
                f.Row("PAYSLIP", {{"USERID", "ADMIN"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMP_NO", emp},
                                  {"PRTLINE", line}, {"DESC1", std::string(emp) + " " + line},
                                  {"AMT1", util::Money::Parse("100.5")}});
            // HR2's single row per employee must never reach the ADMIN session's report rows.
            f.Row("PAYSLIP", {{"USERID", "HR2"}, {"PERIOD", "202405"}, {"CYCLE", "E"}, {"EMP_NO", emp},
                              {"PRTLINE", "A01"}, {"DESC1", "other user"}});
        }
    }

    std::unique_ptr<db::Connection> c;
    host::TSessionContext session;
    run::RunParameters run;
    ui::ScriptedUserInterface ui;
};

// Reading overwrites stale values with defaults: with no rows, DISPFMT becomes 0.00, RELAY becomes
// 0, and the claim and footer settings are empty.
TEST_P(PreparationTest, ReportSettingsDefaultsAndOverrides) {
    ReportSettings settings;
    settings.DisplayFormat = "stale";
    settings.RelayDelay = 7;
    ReadReportSettings(*c, settings);
    EXPECT_EQ(settings.DisplayFormat, "0.00");  // no DISPFMT row
    EXPECT_EQ(settings.RelayDelay, 0);
    ReadClaimAndFooterSettings(*c, settings);
    ReadEarningsCaption(*c, settings);
    EXPECT_EQ(settings.Claim1, "");
    EXPECT_EQ(settings.Footer, "");

    testsupport::PayrollFixture f(*c);
    f.Custom("DISPFMT", "", "0.0")
        .Custom("DISPFMT", "", " 0.000 ")  // a later row wins; blanks go
        .Custom("RELAY", "", " 250 ")
        .Custom("", "CLAIM1", "MED", "PAYSLIP")
        .Custom("", "CLAIM3", "OTH", "PAYSLIP")
        .Custom("", "FOOTER", "YES", "PAYSLIP")
        .Custom("", "TOT_EARN_DISPLAY", "GROSS PAY", "PAYSLIP")
        .Custom("", "CLAIM2", "FLX", "OTHER");  // another module's value is not ours
    f.Write();
    ReadReportSettings(*c, settings);
    ReadClaimAndFooterSettings(*c, settings);
    ReadEarningsCaption(*c, settings);
    // The later DISPFMT row won with its spaces trimmed, " 250 " was trimmed to 250, and CLAIM2
    // stays empty because its row belongs to another module.
    EXPECT_EQ(settings.DisplayFormat, "0.000");
    EXPECT_EQ(settings.RelayDelay, 250);
    EXPECT_EQ(settings.Claim1, "MED");
    EXPECT_EQ(settings.Claim2, "");
    EXPECT_EQ(settings.Claim3, "OTH");
    EXPECT_EQ(settings.Footer, "YES");
    EXPECT_EQ(settings.TotEarnDisplay, "GROSS PAY");
}

// A RELAY of 2.5 fails whole-number parsing with invalid_argument. Through PrepareReportForm the
// same text reaches the user as a message, and none of the steps run.
TEST_P(PreparationTest, RelayThatIsNotAWholeNumberStopsThePreparation) {
    testsupport::PayrollFixture f(*c);
    f.Custom("RELAY", "", "2.5");
    f.Write();
    ReportSettings settings;
    EXPECT_THROW(
        {
            try {
                ReadReportSettings(*c, settings);
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "'2.5' is not a valid integer value");
                throw;
            }
        },
        std::invalid_argument);

    RecordingSteps steps;
    DbPayslipLookups lookups(*c, session);
    TFormPayslip form(lookups, session, run, ui);
    ReportPreparation preparation(form, *c, session, run, ui, &steps);
    preparation.PrepareReportForm();
    EXPECT_EQ(ui.Texts(Kind::Message), Names{"'2.5' is not a valid integer value"});
    EXPECT_TRUE(steps.calls.empty());
}

// Every site runs the same six opening steps; the session's custom ids, site key and user then
// choose any extra steps before OpenPayGroupPeriods.
TEST_P(PreparationTest, PreparationStepsInOrderPerSite) {
    const Names common = {"OpenCodeTable", "SetMedicalClaimsStatement", "ClearBankDistribution",
                          "OpenEmployeeMisc", "OpenLeaveTables", "OpenChequeNumbers"};
    auto with = [&](Names tail) {
        Names all = common;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    struct Case {
        const char* name;
        std::string customId1, customId2, customId3, siteKey, user, failing;
        Names expected;
        Names messages;
    } cases[] = {
        {"plain site", "", "", "", "", "ADMIN", "", with({"OpenPayGroupPeriods"}), {}},
        {"publishing site, diagnostic user", "EPAYSLIP", "", "", "", "ZURUREDE", "",
         with({"CreatePublishingWindow", "OpenPayGroupPeriods"}), {" USERID : EPAYSLIP CREATE MODULE1"}},
        {"publishing by site key", "", "", "", "STAFFER_NIMBLEX", "ADMIN", "",
         with({"CreatePublishingWindow", "OpenPayGroupPeriods"}), {}},
        {"second claims statement", "", "BELMONTIQ", "", "", "ADMIN", "",
         with({"UseSecondMedicalClaimsStatement", "OpenPayGroupPeriods"}), {}},
        {"other payroll", "", "", "KESTRAVO", "", "ADMIN", "", with({"MergeOtherPayroll", "OpenPayGroupPeriods"}), {}},
        {"other payroll fails: the rest is skipped", "", "", "KESTRAVO", "", "ADMIN", "MergeOtherPayroll",
         with({"MergeOtherPayroll"}), {"MergeOtherPayroll failed"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case edits a copy of the session and rebuilds Site from it, since the profile is
        // derived from these fields and would otherwise keep the standard session's values.
        host::TSessionContext s = session;
        s.CustomId1 = k.customId1;
        s.CustomId2 = k.customId2;
        s.CustomId3 = k.customId3;
        s.SiteKey = k.siteKey;
        s.UserId = k.user;
        s.Site = host::SiteProfile::From(s);
        ui::ScriptedUserInterface scripted;
        RecordingSteps steps;
        steps.failing = k.failing;
        DbPayslipLookups lookups(*c, s);
        TFormPayslip form(lookups, s, run, scripted);
        ReportPreparation preparation(form, *c, s, run, scripted, &steps);
        preparation.PrepareReportForm();
        // When MergeOtherPayroll throws, OpenPayGroupPeriods is never called and the exception
        // text appears as a message instead of escaping PrepareReportForm.
        EXPECT_EQ(steps.calls, k.expected);
        EXPECT_EQ(scripted.Texts(Kind::Message), k.messages);
    }
}

// Every sort order must return only ADMIN's eight lines, with each employee's two lines adjacent
// and in line order; for five of the sorts the employee order is checked as well.
TEST_P(PreparationTest, ReportRowsComeInSortOrderWithEachEmployeesLinesTogether) {
    testsupport::PayrollFixture f(*c);
    WriteStaff(f);
    f.Write();
    // Employees in the order their pages print, for the sorts whose keys the
    // fixture varies; the others must run and keep the lines together.
    struct Case {
        int sort;
        Names expected;  // empty: only the grouping is checked
    } cases[] = {
        {0, {"E001", "E002", "E003", "E004"}},
        {1, {"E002", "E003", "E004", "E001"}},  // equal names by employee number
        {2, {"E002", "E003", "E004", "E001"}},  // department, name, then number
        {5, {"E003", "E001", "E002", "E004"}},  // category, name, then number
        {8, {"E003", "E002", "E004", "E001"}},  // department, category, number
        {3, {}}, {4, {}}, {6, {}}, {7, {}}, {9, {}}, {10, {}}, {11, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("sort " + std::to_string(k.sort));
        QueryRowSource rows(*c, ReportRowsStatement(session, k.sort), ReportRowsParams(session, ""),
                            MoneyColumnsOf("PAYSLIP"));
        RowView row;
        Names employees;
        std::vector<std::string> lines;
        while (rows.Next(row)) {
            const std::string emp = row.Text("EMP_NO");
            // Starts a new block whenever EMP_NO changes; an employee whose lines were split would
            // add a fifth entry and fail the size check below.
            if (employees.empty() || employees.back() != emp) {
                employees.push_back(emp);
                lines.clear();
            }
            lines.push_back(row.Text("PRTLINE"));
            EXPECT_EQ(row.Text("DESC1"), emp + " " + row.Text("PRTLINE"));  // ADMIN's lines only
            EXPECT_EQ(row.Money("AMT1"), util::Money::Parse("100.5"));
            // AMT1 must arrive as a Money value, not a double, because it is among the money
            // columns passed to the source.
            EXPECT_TRUE(std::holds_alternative<util::Money>(row.Value("AMT1")));
            // At a block's second line, A01 must come before D01 even though the fixture wrote
            // them in reverse.
            if (lines.size() == 2) EXPECT_EQ(lines, (Names{"A01", "D01"}));
        }
        // Four employees with two ADMIN lines each make 8; HR2's rows are filtered out.
        EXPECT_EQ(rows.RowsRead(), 8);
        ASSERT_EQ(employees.size(), 4u) << "an employee's lines were split";
        if (!k.expected.empty()) EXPECT_EQ(employees, k.expected);
        // These columns must be present in the result for every sort, whatever keys it orders by.
        for (const char* column : {"DEPARTMENT_CODE", "CATEGORY_CODE", "OCCUPATION_CODE", "COMPANY_CODE",
                                   "SECTION_CODE", "COST_CENTRE_CODE", "EMP_NAME", "HIRED_DATE", "BRANCH_CODE"})
            EXPECT_TRUE(rows.Columns()->Find(column)) << column;
    }
}

TEST_P(PreparationTest, TotalsOfTheRunAndTheYear) {
    testsupport::PayrollFixture f(*c);
    f.Company("2024", "Acme Pte Ltd").Set("YEAR", "2024");
    f.Company("2023", "Acme Pte Ltd");
    // E001 has end-month and bonus runs in 202405, a run in 202403 and one in 202312; E002 is
    // stored with a lower-case code and E003 has no payroll row.
    f.Payroll("202405", "E", "E001").Basic("1500").Nett("1234.5").Gross("1500").PayDay("21.5");
    f.Payroll("202405", "B", "E001").Basic("100").Nett("100").Gross("100").PayDay("0");
    f.Payroll("202403", "M", "E001").Basic("1000").Nett("1000").Gross("1000");
    f.Payroll("202312", "E", "E001").Basic("999").Nett("999").Gross("999");  // last year
    f.Payroll("202405", "E", "e002").Basic("3000").Nett("2400.004").Gross("3000");
    f.Employee("E003");  // lines but no payroll row
    f.Write();

    struct Case {
        const char* name;
        bool bonus, workingDays;
        std::string emp, field, selector, expected;
    } cases[] = {
        {"net pay of the end-month run", false, false, "E001", "NETT_WAGE", "C", "1,234.50"},
        {"the bonus option adds the bonus cycle", true, false, "E001", "NETT_WAGE", "C", "1,334.50"},
        {"year to date counts every cycle from January", false, false, "E001", "NETT_WAGE", "Y", "2,334.50"},
        {"gross of the run", false, false, "E001", "GROSS_WAGE", "C", "1,500.00"},
        {"year-to-date gross", false, false, "E001", "GROSS_WAGE", "Y", "2,600.00"},
        {"employee codes match ignoring case", false, false, "E002", "NETT_WAGE", "C", "2,400.00"},
        {"any selector but C is the year", false, false, "e002", "NETT_WAGE", "X", "2,400.00"},
        {"no history row prints zero", false, false, "E003", "NETT_WAGE", "C", "0.00"},
        {"no history row this year prints zero", false, false, "E003", "GROSS_WAGE", "Y", "0.00"},
    };
    // Worked: the current net is 1234.5 from cycle E, and the bonus option adds cycle B's 100.
    // Year to date adds 202403's 1000 and leaves out 202312, giving 1234.5 + 100 + 1000 = 2334.5;
    // the year's gross is 1500 + 100 + 1000 = 2600. E002's 2400.004 prints as 2,400.00.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        run::RunParameters r;
        r.BonusBox = k.bonus;
        PayslipTotals totals(session, r);
        totals.Open(*c);
        EXPECT_EQ(totals.TotalText(k.emp, k.field, k.selector), k.expected);
    }

    run::RunParameters r;
    PayslipTotals totals(session, r);
    totals.Open(*c);
    EXPECT_EQ(totals.WorkingDaysCaption("E001"), "");  // option off
    EXPECT_EQ(totals.WorkingDaysText("E001"), "");
    // Set after Open and still effective, so the totals read the run parameters at each call
    // rather than keeping a copy from construction.
    r.chkWDAY = true;
    EXPECT_EQ(totals.WorkingDaysCaption("E001"), "WORKING DAYS");
    // PayDay 21.5 prints with two decimals; E003 has no payroll row, so its caption and text both
    // stay empty.
    EXPECT_EQ(totals.WorkingDaysText("E001"), "21.50");
    EXPECT_EQ(totals.WorkingDaysCaption("E003"), "");
    EXPECT_EQ(totals.WorkingDaysText("E003"), "");
    EXPECT_EQ(totals.Current("E001", "NETT_WAGE"), util::Money::Parse("1234.5"));
    // Current gives no value, not zero, when the employee has no run row, while TotalText prints
    // 0.00 for the same employee.
    EXPECT_EQ(totals.Current("E003", "NETT_WAGE"), std::nullopt);
    EXPECT_THROW(
        {
            try {
                totals.TotalText("E001", "PAYDAY", "Y");  // the year's statement has no PAYDAY
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "no field PAYDAY in the totals");
                throw;
            }
        },
        std::out_of_range);
}

// Dropping EMPSERV makes the report rows fail to open. The preview then shows the error ending in
// the statement and writes the statement to ERROR.SQL in a per-user folder under TMPDIR.
// BuildBankDistribution still runs.
TEST_P(PreparationTest, RowsThatCannotBeOpenedAreReportedAndTraced) {
    const std::string temp = testsupport::MakeTempDir("errsql");
    // TMPDIR points at a fresh folder so the trace file lands where the test can read it back.
    hosttest::ScopedEnv tmpdir("TMPDIR", temp);
    testsupport::PayrollFixture f(*c);
    WriteStaff(f);
    f.Write();
    c->Execute("DROP TABLE EMPSERV");

    RecordingSteps steps;
    DbPayslipLookups lookups(*c, session);
    TFormPayslip form(lookups, session, run, ui);
    ReportPreparation preparation(form, *c, session, run, ui, &steps);
    PageCollector pages;
    PreviewResult result = preparation.RunPreview(pages);

    const std::string statement = ReportRowsStatement(session, 0);
    EXPECT_FALSE(result.rowsOpened);
    EXPECT_EQ(result.pages, 0);
    EXPECT_TRUE(pages.pages.empty());
    const Names messages = ui.Texts(Kind::Message);
    // The per-user folder is named after the effective user id.
    const std::filesystem::path own = std::filesystem::path(temp) / ("payslip-" + std::to_string(::geteuid()));
    ASSERT_EQ(messages.size(), 2u);
    const std::string suffix = " SQL : " + statement;
    ASSERT_GT(messages[0].size(), suffix.size());
    EXPECT_EQ(messages[0].substr(messages[0].size() - suffix.size()), suffix);
    EXPECT_EQ(messages[1], "ERROR.SQL written to " + (own / "ERROR.SQL").string());
    std::ifstream trace(own / "ERROR.SQL", std::ios::binary);
    std::stringstream text;
    text << trace.rdbuf();
    EXPECT_EQ(text.str(), statement);
    // The remaining steps still run.
    EXPECT_EQ(steps.calls, Names{"BuildBankDistribution"});

    // A trace file that cannot be written ends the preview.
    std::filesystem::remove(own / "ERROR.SQL");
    // A directory in the file's place makes writing the trace fail, and that failure must throw
    // out of RunPreview.
    std::filesystem::create_directory(own / "ERROR.SQL");
    EXPECT_THROW(preparation.RunPreview(pages), std::runtime_error);
}

TEST_P(PreparationTest, BankDistributionIsSkippedAtTheNimblexSite) {
    testsupport::PayrollFixture f(*c);
    WriteStaff(f);
    f.Write();
    session.Site.SkipsBankDistribution = true;
    RecordingSteps steps;
    DbPayslipLookups lookups(*c, session);
    TFormPayslip form(lookups, session, run, ui);
    ReportPreparation preparation(form, *c, session, run, ui, &steps);
    PageCollector pages;
    // With SkipsBankDistribution set, a preview whose rows open calls no steps at all, not even
    // BuildBankDistribution.
    EXPECT_TRUE(preparation.RunPreview(pages).rowsOpened);
    EXPECT_EQ(steps.calls, Names{});
}

// Instantiates the suite once for each engine testsupport lists, naming each instance with
// EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, PreparationTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace report
