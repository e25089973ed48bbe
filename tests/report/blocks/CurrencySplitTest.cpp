// The home and host currency split on every engine: the split rules, the
// home/host sums of the foreign entries, the user's rows rewritten as a
// whole, and the currency block and foreign totals of a previewed payslip.

#include "report/blocks/CurrencySplit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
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
#include "worktable/BuildPayslipLines.h"

namespace report {
namespace {

using Kind = ui::ScriptedUserInterface::EventKind;
using util::Money;

class CurrencySplitTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    void SetUp() override {
        c = GetParam().Create();
        session = testsupport::StandardSession();
        session.CustomId1 = "OSTRAVELK";
        session.Site = host::SiteProfile::From(session);
    }

    // A foreign-currency employee of ADMIN with one end-month payroll row.
    void Employee(testsupport::PayrollFixture& f, const std::string& empNo, const std::string& nett,
                  const std::string& currency = "USD") {
        f.Stated().Employee(empNo, "M", {{"FCURR_CODE", currency}, {"EMP_NAME", "Name " + empNo}});
        f.Stated().Payroll(empNo, "E", {{"NETT_WAGE", Money::Parse(nett)}});
    }
    void Misc(testsupport::PayrollFixture& f, const std::string& empNo, const std::string& method,
              const std::string& input, const std::string& rate) {
        f.Stated().Row("EMPMISC", {{"EMP_NO", empNo}, {"METHOD", method}, {"INPUT_AMOUNT", input}, {"EX_RATE", rate},
                          {"HOME_CTRY", "PH"}, {"HOST_CTRY", "SG"}});
    }
    void Foreign(testsupport::PayrollFixture& f, const std::string& empNo, const std::string& code,
                 const std::string& currency, const std::string& amount, const std::string& period = "202405") {
        f.Stated().Row("P_DTRXF", {{"EMP_NO", empNo}, {"PERIOD", period}, {"ALLOWANCE", code}, {"CURRENCY", currency},
                          {"AMOUNT", Money::Parse(amount)}});
    }

    // The user's rows as column -> amount text, by employee.
    std::map<std::string, std::map<std::string, std::string>> Rows(const std::string& user = "ADMIN") {
        std::map<std::string, std::map<std::string, std::string>> out;
        auto r = c->Query("SELECT * FROM P_HISTRPT1 WHERE USERID=:U ORDER BY EMP_NO", {db::Param::Text("U", user)});
        while (r.Next()) {
            auto& row = out[r.Text("EMP_NO")];
            for (int i = 0; i < r.ColumnCount(); ++i) {
                std::string name = r.ColumnName(i);
                for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                row[name] = r.IsNull(i) ? "NULL" : r.Text(i);
            }
        }
        return out;
    }
    static std::string Amount(const std::string& text) { return Money::Parse(text).ToString(); }

    BlockContext Context() { return {*c, session, run, ui}; }

    std::unique_ptr<db::Connection> c;
    host::TSessionContext session;
    run::RunParameters run;
    ui::ScriptedUserInterface ui;
};

TEST_P(CurrencySplitTest, SplitsNetPayByFixedAmountOrPercentage) {
    struct Case {
        const char* empNo;
        const char* method;
        const char* input;
        const char* rate;
        const char* nett;
        const char* home;
        const char* host;
        const char* why;
    };
    const Case cases[] = {
        {"E001", "F", "2000", "0.75", "5000", "2000", "2250", "the rest, 3000, converted at 0.75"},
        {"E002", "F", "2000", "0.75", "1500", "2000", "0", "the fixed amount is paid even above the net pay"},
        {"E003", "P", "30", "1", "3333.33", "1000", "2333.33", "30% of 3333.33 is 999.999, to the cent 1000.00"},
        {"E004", "P", "12.5", "1.3333", "1000.04", "125.01", "1166.68",
         "125.005 rounds away to 125.01; 875.03 x 1.3333 = 1166.6775 rounds to 1166.68"},
    };
    testsupport::PayrollFixture f(*c);
    for (const Case& k : cases) {
        Employee(f, k.empNo, k.nett);
        Misc(f, k.empNo, k.method, k.input, k.rate);
    }
    CurrencySplit(Context()).Build();

    auto rows = Rows();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (const Case& k : cases) {
        auto& row = rows[k.empNo];
        SCOPED_TRACE(std::string(k.empNo) + ": " + k.why);
        EXPECT_EQ(Amount(row["HOME_NETT"]), Amount(k.home));
        EXPECT_EQ(Amount(row["HOST_NETT"]), Amount(k.host));
        EXPECT_EQ(Amount(row["NETTPAY"]), Amount(k.nett));
        // No foreign entries: the finals are the shares themselves.
        EXPECT_EQ(Amount(row["FINAL_HOME_NETT"]), Amount(k.home));
        EXPECT_EQ(Amount(row["FINAL_HOST_NETT"]), Amount(k.host));
        EXPECT_EQ(Amount(row["HOME_SPLIT%"]), Amount(std::string(k.method) == "P" ? k.input : "0"));
        EXPECT_EQ(Amount(row["EX_RATE"]), Amount(k.rate));
        EXPECT_EQ(row["CURR_CODE"], "USD");
        EXPECT_EQ(row["EMP_NAME"], std::string("Name ") + k.empNo);
        EXPECT_EQ(row["HOME_CTRY"], "PH");
        EXPECT_EQ(row["HOST_SPLIT%"], "NULL");
    }
}

TEST_P(CurrencySplitTest, ForeignEntriesAddToTheirSideAndSingaporeDollarStaffGetNoRow) {
    testsupport::PayrollFixture f(*c);
    Employee(f, "E001", "5000");
    Misc(f, "E001", "F", "2000", "0.75");
    Foreign(f, "E001", "HLOAN", "HOST", "-50");
    Foreign(f, "E001", "HRENT", "HOST", "200");
    Foreign(f, "E001", "HOME1", "HOME", "100");
    Foreign(f, "E001", "HOME2", "HOME", "0");       // zero counts as a deduction: no change in any sum
    Foreign(f, "E001", "XOTH", "SGD", "999");       // neither side
    Foreign(f, "E001", "OLD", "HOST", "777", "202404");  // another period
    Employee(f, "E002", "4000", "SGD");
    Misc(f, "E002", "F", "1000", "1");
    // Another user's rows and this user's rows of an earlier build.
    f.Stated().Row("P_HISTRPT1", {{"USERID", "HR2"}, {"EMP_NO", "E001"}, {"NETTPAY", "1"}});
    f.Stated().Row("P_HISTRPT1", {{"USERID", "ADMIN"}, {"EMP_NO", "E009"}, {"NETTPAY", "1"}});
    CurrencySplit(Context()).Build();

    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u) << "only the foreign-currency employee; the earlier row goes";
    auto& row = rows["E001"];
    EXPECT_EQ(Amount(row["HOST_ALLW"]), Amount("200"));
    EXPECT_EQ(Amount(row["HOST_DEDUCT"]), Amount("-50"));
    EXPECT_EQ(Amount(row["TOTAL_HOST_ALLWDED"]), Amount("150"));
    EXPECT_EQ(Amount(row["HOME_ALLW"]), Amount("100"));
    EXPECT_EQ(Amount(row["HOME_DEDUCT"]), Amount("0"));
    EXPECT_EQ(Amount(row["TOTAL_HOME_ALLWDED"]), Amount("100"));
    EXPECT_EQ(Amount(row["FINAL_HOME_NETT"]), Amount("2100"));
    EXPECT_EQ(Amount(row["FINAL_HOST_NETT"]), Amount("2400"));
    EXPECT_EQ(Rows("HR2").size(), 1u);
}

TEST_P(CurrencySplitTest, ErrorsKeepTheUsersPreviousRows) {
    struct Case {
        const char* name;
        bool withMisc;
        const char* method;
        const char* message;
    };
    const Case cases[] = {
        {"no EMPMISC row", false, "F", "EMPMISC Unable to Locate Employee E002"},
        {"unknown method", true, "X", "Invalid Method!"},
        {"empty method", true, "", "Invalid Method!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c = GetParam().Create();
        testsupport::PayrollFixture f(*c);
        Employee(f, "E001", "5000");  // fine, and before the faulty one
        Misc(f, "E001", "F", "2000", "0.75");
        Employee(f, "E002", "3000");
        if (k.withMisc) Misc(f, "E002", k.method, "10", "1");
        f.Stated().Row("P_HISTRPT1", {{"USERID", "ADMIN"}, {"EMP_NO", "E009"}, {"NETTPAY", "42"}});

        try {
            CurrencySplit(Context()).Build();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), k.message);
        }
        auto rows = Rows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(Amount(rows["E009"]["NETTPAY"]), Amount("42"));

        // The preparation shows the message and goes on to print.
        PageCollector pages;
        ui::ScriptedUserInterface shown;
        BlockContext context{*c, session, run, shown};
        PayslipBlocks shownBlocks(context);
        PreviewPayslips(*c, session, run, shown, pages, "", &shownBlocks);
        // (Nothing was built for the user, so the bank distribution finds no one.)
        EXPECT_EQ(shown.Texts(Kind::Message), (std::vector<std::string>{k.message, "Query return zero count!"}));
    }
}

// The whole path: the build writes the foreign lines, the preparation the
// split, and the payslip prints the block and the foreign totals.
TEST_P(CurrencySplitTest, PreviewPrintsTheBlockAndTheForeignTotals) {
    testsupport::PayrollFixture f(*c);
    f.Company("2024", "Acme Pte Ltd");
    f.Employee("E001").Name("Juan Cruz").Set("FCURR_CODE", "USD");
    f.Employee("E002").Name("Tan Ah Kow").Set("FCURR_CODE", "SGD");
    f.Payroll("202405", "E", "E001").Basic("5000").Nett("5000").Gross("5000");
    f.Payroll("202405", "E", "E002").Basic("3000").Nett("3000").Gross("3000");
    f.PayCode("HRENT", "HOUSING");
    f.PayCode("HLOAN", "LOAN");
    f.PayCode("HOME1", "HOME TRAVEL");
    f.Write();
    Misc(f, "E001", "F", "2000", "0.75");
    for (const char* emp : {"E001", "E002"}) {
        Foreign(f, emp, "HRENT", "HOST", "200");
        Foreign(f, emp, "HLOAN", "HOST", "-50");
        Foreign(f, emp, "HOME1", "HOME", "100");
    }
    run.wwDBLookupComboDlg1 = "E000";
    run.wwDBLookupComboDlg2 = "E999";
    run.CheckBoxBank = false;  // the fixture pays no one through a bank
    ASSERT_TRUE(worktable::BuildPayslipLines(*c, session, run, ui));

    PayslipBlocks blocks(Context());
    PageCollector pages;
    PreviewResult result = PreviewPayslips(*c, session, run, ui, pages, "", &blocks);
    EXPECT_THAT(ui.Texts(Kind::Message), ::testing::IsEmpty());
    // The footer of each employee is on the employee's last page.
    std::map<std::string, const Page*> footer;
    for (const Page& page : pages.pages) footer[page.groupKey] = &page;
    ASSERT_EQ(footer.size(), 2u);
    ASSERT_EQ(result.pages, static_cast<int>(pages.pages.size()));
    auto text = [](const Page& page, const char* id) {
        const TextRun* run = page.FindText(id);
        return run ? run->text : std::string("(none)");
    };

    const Page& foreign = *footer["E001"];
    const std::pair<const char*, const char*> printed[] = {
        {"ppLabelFCURR", "USD"},
        {"ppLabel_HOME", "2100.00"},   // 2000 at home plus the home entry of 100
        {"ppLabel_HOST1", "3000.00"},  // the net pay left for the host side, unconverted
        {"ppLabel_HOST2", "0.7500"},
        {"ppLabel_HOST3", "2400.00"},  // 3000 x 0.75 plus the host entries 200 - 50
        {"ppLabel_HOST4", "150.00"},
        {"ppLabelNETT", "5100.00"},    // net pay plus the home entries
        {"ppLabel48", "NET PAY"},
    };
    for (const auto& [id, expected] : printed) EXPECT_EQ(text(foreign, id), expected) << id;
    // Paid in a foreign currency: the entries are in the pay amounts, not the
    // Singapore-dollar totals.
    for (const char* id : {"ppDBCalc3", "ppDBCalc4"}) {
        const std::string sum = text(foreign, id);
        EXPECT_TRUE(sum.empty() || sum == "(none)") << id << " " << sum;
    }

    const Page& local = *footer["E002"];
    for (const char* id : {"ppLabel_HOME", "ppLabel_HOST1", "ppLabel_HOST2", "ppLabel_HOST3", "ppLabel_HOST4",
                           "ppLabelNETT"})
        EXPECT_EQ(text(local, id), "0.00") << id;
    const std::string currency = text(local, "ppLabelFCURR");
    EXPECT_TRUE(currency.empty() || currency == "(none)") << currency;
    // A Singapore-dollar employee's foreign entries are totalled apart: the
    // allowances (200 and the home 100) and the deduction of -50.
    EXPECT_EQ(text(local, "ppDBCalc3"), "300");
    EXPECT_EQ(text(local, "ppDBCalc4"), "-50.00");
}

INSTANTIATE_TEST_SUITE_P(Engines, CurrencySplitTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace report
