// The preview on the page model: a small payroll built into PAYSLIP lines and
// previewed through the payslip layout, one page per employee.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/engine/PageSink.h"
#include "report/prepare/ReportPreparation.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"
#include "worktable/BuildPayslipLines.h"

namespace report {
namespace {

class PreviewTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    void SetUp() override {
        c = GetParam().Create();
        session = testsupport::StandardSession();
        session.CompanyName = "Acme Pte Ltd";
        run.wwDBLookupComboDlg1 = "E000";
        run.wwDBLookupComboDlg2 = "E999";
    }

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

    PreviewResult Preview(PageCollector& pages) {
        if (!worktable::BuildPayslipLines(*c, session, run, ui)) ADD_FAILURE() << "build failed";
        return PreviewPayslips(*c, session, run, ui, pages);
    }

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
    run.chkWDAY = true;
    PageCollector pages;
    PreviewResult result = Preview(pages);
    EXPECT_TRUE(result.rowsOpened);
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

TEST_P(PreviewTest, UserWithoutLinesGetsNoPages) {
    WritePayroll();
    session.UserId = "NOBODY";
    PageCollector pages;
    PreviewResult result = PreviewPayslips(*c, session, run, ui, pages);
    EXPECT_TRUE(result.rowsOpened);
    EXPECT_EQ(result.pages, 0);
    EXPECT_TRUE(pages.pages.empty());
}

TEST_P(PreviewTest, CurrencySplitSiteShowsItsBlock) {
    WritePayroll();
    session.Site.CurrencySplit = true;
    PageCollector pages;
    Preview(pages);
    ASSERT_FALSE(pages.pages.empty());
    EXPECT_TRUE(pages.pages[0].HasText("HOME BANK"));
}

INSTANTIATE_TEST_SUITE_P(Engines, PreviewTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace report
