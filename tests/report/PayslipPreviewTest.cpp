// The preview on the page model: a small payroll built into PAYSLIP lines and
// previewed through the payslip layout, one page per employee.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "db/Connection.h"

#include "report/engine/PageSink.h"
#include "report/prepare/ReportPreparation.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"
#include "worktable/BuildPayslipLines.h"

namespace report {
namespace {

// Parameterized over testsupport::EngineCase, so every test below runs once per engine that
// AvailableEngines reports; each run gets its own connection, session, run parameters and scripted
// user interface, and nothing is shared between tests.
class PreviewTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    // GetParam().Create() opens a fresh connection for the engine under test. E001 and E002, the
    // fixture's employee numbers, both sort between the two wwDBLookupComboDlg values as strings.
    void SetUp() override {
        c = GetParam().Create();
        session = testsupport::StandardSession();
        session.CompanyName = "Acme Pte Ltd";
        run.wwDBLookupComboDlg1 = "E000";
        run.wwDBLookupComboDlg2 = "E999";
    }

    // Writes two employees and three payroll rows, all with cycle code E. E001 has a May and a
    // March row, so its year-to-date figures add both: nett 1234.5 + 1000 = 2,234.50 and gross
    // 1500 + 1000 = 2,500.00. E002 has only a May row, with basic 2000 and CPF amounts 400 and
    // 340.
    void WritePayroll() {
        testsupport::PayrollFixture f(*c);
        f.Company("2024", "Acme Pte Ltd");
        f.Employee("E001").Name("Tan Ah Kow");
        f.Employee("E002").Name("Siti Aminah");
        f.Payroll("202405", "E", "E001").Basic("1500").Allowance("TRANS", "200").Nett("1234.5").Gross("1500")
            .PayDay("21.5");
        f.Payroll("202403", "E", "E001").Basic("1000").Nett("1000").Gross("1000");
        f.Payroll("202405", "E", "E002").Basic("2000").Cpf("400", "340");
        f.Write();
    }

    // Builds the PAYSLIP work-table lines, then previews them into pages. A failed build is
    // recorded with ADD_FAILURE rather than returned, so the preview still runs and its own checks
    // report too.
    PreviewResult Preview(PageCollector& pages) {
        if (!worktable::BuildPayslipLines(*c, session, run, ui)) ADD_FAILURE() << "build failed";
        return PreviewPayslips(*c, session, run, ui, pages);
    }

    // Returns "(none)" when the page has no run with that element id, so a missing element fails
    // an EXPECT_EQ with a readable value instead of dereferencing null.
    static std::string TextOf(const Page& page, const char* id) {
        const TextRun* run = page.FindText(id);
        return run ? run->text : "(none)";
    }

    std::unique_ptr<db::Connection> c;
    host::TSessionContext session;
    run::RunParameters run;
    ui::ScriptedUserInterface ui;
};

TEST_P(PreviewTest, OnePagePerEmployeeWithItsTotals) {
    WritePayroll();
    // Set so that the working-days row prints; the checks below expect the caption WORKING DAYS
    // and 21.50 from E001's PayDay.
    run.chkWDAY = true;
    PageCollector pages;
    PreviewResult result = Preview(pages);
    EXPECT_TRUE(result.rowsOpened);
    // One page per employee with a May row, and result.pages must agree with what the collector
    // received.
    ASSERT_EQ(result.pages, 2);
    ASSERT_EQ(pages.pages.size(), 2u);

    const Page& first = pages.pages[0];
    EXPECT_EQ(first.groupKey, "E001");
    EXPECT_TRUE(first.HasText("PAYSLIP ADVICE"));
    EXPECT_TRUE(first.HasText("Tan Ah Kow"));
    EXPECT_EQ(TextOf(first, "ppLabelNETT_CURR"), "1,234.50");
    EXPECT_EQ(TextOf(first, "plblYTDNETTPAY1"), "2,234.50");  // March counts in the year
    EXPECT_EQ(TextOf(first, "ppLabel41"), "1,500.00");
    EXPECT_EQ(TextOf(first, "plblYTDGROSS1"), "2,500.00");
    EXPECT_EQ(TextOf(first, "plbl2"), "WORKING DAYS");
    EXPECT_EQ(TextOf(first, "ppLabel33"), "21.50");
    // The CPF rows never print.
    for (const char* id : {"ppLabelCPFWAGE", "ppLabel44", "ppLabelCPFEECUR", "ppLabel4", "ppLabel51"})
        EXPECT_EQ(first.FindText(id), nullptr) << id;

    const Page& second = pages.pages[1];
    EXPECT_EQ(second.groupKey, "E002");
    EXPECT_TRUE(second.HasText("Siti Aminah"));
    EXPECT_FALSE(second.HasText("Tan Ah Kow"));
    EXPECT_EQ(TextOf(second, "ppLabelNETT_CURR"), "1,600.00");  // 2000 less the employee's CPF
}

// With CheckBoxYTD off, both year-to-date labels are absent while the current nett still prints.
// chkWDAY keeps its default here, so the working-days figure may be missing or printed empty.
TEST_P(PreviewTest, YearToDateAndWorkingDaysFollowTheirOptions) {
    WritePayroll();
    run.CheckBoxYTD = false;
    PageCollector pages;
    Preview(pages);
    ASSERT_FALSE(pages.pages.empty());
    const Page& first = pages.pages[0];
    EXPECT_EQ(first.FindText("plblYTDNETTPAY1"), nullptr);
    EXPECT_EQ(first.FindText("plblYTDGROSS1"), nullptr);
    EXPECT_EQ(TextOf(first, "ppLabelNETT_CURR"), "1,234.50");
    const TextRun* days = first.FindText("ppLabel33");
    EXPECT_TRUE(days == nullptr || days->text.empty());
}

// No lines are built here and the user becomes NOBODY, so the preview's query is expected to open
// (rowsOpened) yet yield no page.
TEST_P(PreviewTest, UserWithoutLinesGetsNoPages) {
    WritePayroll();
    session.UserId = "NOBODY";
    PageCollector pages;
    PreviewResult result = PreviewPayslips(*c, session, run, ui, pages);
    EXPECT_TRUE(result.rowsOpened);
    EXPECT_EQ(result.pages, 0);
    EXPECT_TRUE(pages.pages.empty());
}

// What a payslip must state besides the lines: each deduction by name (the
// basic line's bare amount is the employee's CPF), the salary period and,
// when the run names one, the date of payment.
TEST_P(PreviewTest, StatesTheSalaryPeriodThePaymentDateAndTheCpfByName) {
    WritePayroll();
    {
        testsupport::PayrollFixture f(*c);
        // Adds a calendar row for pay group SHIFT in period 202405 with start, mid and end dates.
        // Only E002 is moved into SHIFT below, so E001 keeps the calendar month and the two
        // employees show different periods.
        f.Row("PGRP_TRX", {{"PAY_GROUP", "SHIFT"}, {"YEAR", 2024}, {"PERIOD", "202405"},
                           {"START_DATE", util::Date{2024, 4, 26}}, {"MID_DATE", util::Date{2024, 5, 10}},
                           {"END_DATE", util::Date{2024, 5, 25}}});
        f.Write();
    }
    c->Execute("UPDATE EMPLOYEE SET PAY_GROUP='SHIFT' WHERE EMP_NO='E002'");

    // With radio 0, E001's period stops on the 15th and E002's on the SHIFT mid date, 10/05/2024.
    // With 1, E001's runs to the month end and E002's to the SHIFT end date.
    struct Case {
        int radio;                // pay period of the run
        std::string paymentDate;  // as the run gives it
        std::string e001Period, e002Period, printedPaymentDate;
    };
    // The payment date is given as yyyy-mm-dd and printed as dd/mm/yyyy. An empty date must leave
    // both the date and its PAYMENT DATE caption off the page.
    const Case cases[] = {
        {1, "", "01/05/2024 - 31/05/2024", "26/04/2024 - 25/05/2024", ""},
        {1, "2024-05-31", "01/05/2024 - 31/05/2024", "26/04/2024 - 25/05/2024", "31/05/2024"},
        {0, "", "01/05/2024 - 15/05/2024", "26/04/2024 - 10/05/2024", ""},
    };
    // Lines of the end-month run; each case previews them as its run would.
    ASSERT_TRUE(worktable::BuildPayslipLines(*c, session, run, ui));
    // The lines were built once above, so each case changes only the run parameters the preview
    // reads. CycleCodeOf keeps CycleCode consistent with the chosen radio.
    for (const Case& k : cases) {
        run.RadioGroup1 = k.radio;
        run.CycleCode = run::RunParameters::CycleCodeOf(k.radio);
        run.PaymentDate = k.paymentDate;
        PageCollector pages;
        PreviewPayslips(*c, session, run, ui, pages);
        std::map<std::string, const Page*> byEmployee;
        // Indexed by group key, so the checks do not depend on page order.
        for (const Page& page : pages.pages) byEmployee[page.groupKey] = &page;
        ASSERT_TRUE(byEmployee.count("E001") && byEmployee.count("E002")) << k.radio;
        EXPECT_EQ(TextOf(*byEmployee["E001"], "plblSalaryPeriod"), k.e001Period);
        EXPECT_EQ(TextOf(*byEmployee["E002"], "plblSalaryPeriod"), k.e002Period);
        for (const Page* page : {byEmployee["E001"], byEmployee["E002"]}) {
            if (k.printedPaymentDate.empty()) {
                EXPECT_EQ(page->FindText("plblPaymentDate"), nullptr);
                EXPECT_EQ(page->FindText("plblPAYDATE"), nullptr);
            } else {
                EXPECT_EQ(TextOf(*page, "plblPaymentDate"), k.printedPaymentDate);
                EXPECT_EQ(TextOf(*page, "plblPAYDATE"), "PAYMENT DATE");
            }
        }
    }

    // A calendar row without dates gives the period's month.
    run.RadioGroup1 = 1;
    // E is the cycle code WritePayroll gave every payroll row.
    run.CycleCode = "E";
    run.PaymentDate.clear();
    c->Execute("UPDATE PGRP_TRX SET START_DATE=NULL, MID_DATE=NULL, END_DATE=NULL WHERE PAY_GROUP='SHIFT'");
    {
        PageCollector pages;
        PreviewPayslips(*c, session, run, ui, pages);
        for (const Page& page : pages.pages)
            if (page.groupKey == "E002") EXPECT_EQ(TextOf(page, "plblSalaryPeriod"), "01/05/2024 - 31/05/2024");
    }

    // The stored work-table line keeps its empty description; the payslip names it.
    std::vector<std::string> deductions;
    PageCollector pages;
    // Preview builds the lines again, with the run and the calendar row as the section above left
    // them.
    Preview(pages);
    for (const Page& page : pages.pages) {
        if (page.groupKey != "E002") continue;
        // A page may carry several ppDBText4 runs; all of E002's are collected.
        for (const TextRun* text : page.TextsOf("ppDBText4")) deductions.push_back(text->text);
    }
    EXPECT_NE(std::find(deductions.begin(), deductions.end(), "EMPLOYEE CPF"), deductions.end());
    db::Cursor stored = c->Query("SELECT DESC2 FROM PAYSLIP WHERE EMP_NO='E002' AND PRTLINE='A00'");
    // The ASSERT stops the test when the line is missing, so Text(0) is never read from an empty
    // cursor.
    ASSERT_TRUE(stored.Next());
    EXPECT_EQ(stored.Text(0), "");
}

// Setting CurrencySplit on the session's site is expected to add a block captioned HOME BANK to
// the first page.
TEST_P(PreviewTest, CurrencySplitSiteShowsItsBlock) {
    WritePayroll();
    session.Site.CurrencySplit = true;
    PageCollector pages;
    Preview(pages);
    ASSERT_FALSE(pages.pages.empty());
    EXPECT_TRUE(pages.pages[0].HasText("HOME BANK"));
}

// EngineName gives each engine's instance its name in the test output.
INSTANTIATE_TEST_SUITE_P(Engines, PreviewTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace report
