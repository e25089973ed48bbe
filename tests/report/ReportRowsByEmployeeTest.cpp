// Reading the report rows employee by employee must give exactly the rows, in
// exactly the order, of the single report-rows statement, for every sort.
#include <gtest/gtest.h>

#include "db/Schema.h"
#include "demo/DemoGenerator.h"
#include "report/prepare/QueryRowSource.h"
#include "report/prepare/ReportRowsStatement.h"
#include "run/RunParameters.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"
#include "worktable/BuildPayslipLines.h"

namespace {

std::vector<std::string> Keys(report::QueryRowSource& rows) {
    std::vector<std::string> keys;
    report::RowView row;
    while (rows.Next(row)) keys.push_back(row.Text("EMP_NO") + "/" + row.Text("PRTLINE") + "/" + row.Text("DESC1"));
    return keys;
}

class ReportRowsByEmployee : public ::testing::TestWithParam<testsupport::EngineCase> {};

TEST_P(ReportRowsByEmployee, SameRowsAndOrderAsOneStatementForEverySort) {
    if (GetParam().name == "postgresql") GTEST_SKIP() << "the server sorts the run itself; only SQLite reads by employee";
    auto c = GetParam().Create();
    demo::DemoOptions demo;
    demo.employees = 40;
    demo.period = "202405";
    demo::GenerateDemo(*c, demo);
    host::TSessionContext session = testsupport::StandardSession("HR2");
    run::RunParameters run;
    run.wwDBLookupComboDlg1 = "";
    run.wwDBLookupComboDlg2 = "ZZZZZZZZZZZZ";
    ui::ScriptedUserInterface ui;
    ASSERT_TRUE(worktable::BuildPayslipLines(*c, session, run, ui));

    for (int sort = 0; sort < 12; ++sort) {
        SCOPED_TRACE(sort);
        const auto params = report::ReportRowsParams(session, "");
        report::QueryRowSource whole(*c, report::ReportRowsStatement(session, sort), params);
        report::QueryRowSource byEmployee(*c, report::ReportEmployeesStatement(session, sort),
                                          report::ReportRowsOfEmployeeStatement(session, sort), "EMPNO", params);
        const auto expected = Keys(whole);
        ASSERT_GT(expected.size(), 100u);
        EXPECT_EQ(Keys(byEmployee), expected);
        byEmployee.Rewind();
        EXPECT_EQ(Keys(byEmployee).size(), expected.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportRowsByEmployee, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
