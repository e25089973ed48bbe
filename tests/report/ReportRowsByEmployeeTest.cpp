// Reading the report rows employee by employee, or with rows read ahead, must
// give exactly the rows, in exactly the order, of the single report-rows
// statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "db/Connection.h"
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

// Reads the source to its end and joins each row's EMP_NO, PRTLINE and DESC1 into one key, so two
// sources can be compared as ordered lists of rows. The source is left exhausted, so a second read
// needs Rewind first.
std::vector<std::string> Keys(report::QueryRowSource& rows) {
    std::vector<std::string> keys;
    report::RowView row;
    while (rows.Next(row)) keys.push_back(row.Text("EMP_NO") + "/" + row.Text("PRTLINE") + "/" + row.Text("DESC1"));
    return keys;
}

// A 40-employee demo with HR2's payslip lines built.
class ReportRowsByEmployee : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    // Each engine case gets a newly created connection with a 40-employee demo for period 202405.
    // The payslip lines are then built for the HR2 session. Because ASSERT_TRUE stops SetUp, a
    // failed build ends the test before any statement is read.
    void SetUp() override {
        c = GetParam().Create();
        demo::DemoOptions demo;
        demo.employees = 40;
        demo.period = "202405";
        demo::GenerateDemo(*c, demo);
        run::RunParameters run;
        run.wwDBLookupComboDlg1 = "";
        run.wwDBLookupComboDlg2 = "ZZZZZZZZZZZZ";
        ui::ScriptedUserInterface ui;
        ASSERT_TRUE(worktable::BuildPayslipLines(*c, session, run, ui));
    }

    std::unique_ptr<db::Connection> c;
    // The same session both builds the lines and parameterises the statements, so the rows read
    // back belong to the user the build ran for.
    host::TSessionContext session = testsupport::StandardSession("HR2");
};

TEST_P(ReportRowsByEmployee, SameRowsAndOrderAsOneStatementForEverySort) {
    // On PostgreSQL the test stops here, so the comparison below runs only on SQLite.
    if (GetParam().name == "postgresql") GTEST_SKIP() << "the server sorts the run itself; only SQLite reads by employee";
    // Covers sorts 0 to 11, the orders whose texts ReportStatementsTest checks; SCOPED_TRACE names
    // the failing sort.
    for (int sort = 0; sort < 12; ++sort) {
        SCOPED_TRACE(sort);
        const auto params = report::ReportRowsParams(session, "");
        report::QueryRowSource whole(*c, report::ReportRowsStatement(session, sort), params);
        // This source first reads the employees statement and then runs the per-employee rows
        // statement for each, keyed by the EMPNO column. It must still give the one-statement
        // order.
        report::QueryRowSource byEmployee(*c, report::ReportEmployeesStatement(session, sort),
                                          report::ReportRowsOfEmployeeStatement(session, sort), "EMPNO", params);
        const auto expected = Keys(whole);
        // Guards against a vacuous pass: two empty lists would compare equal.
        ASSERT_GT(expected.size(), 100u);
        EXPECT_EQ(Keys(byEmployee), expected);
        // After Rewind the same source must give the full row count again, so it can be replayed.
        byEmployee.Rewind();
        EXPECT_EQ(Keys(byEmployee).size(), expected.size());
    }
}

// Looking at the employees ahead (for batched reads) must neither lose nor
// reorder a row, and must name the employees in print order. The employee
// whose rows were just read may still lead the list.
TEST_P(ReportRowsByEmployee, UpcomingEmployeesLoseNoRow) {
    // Sort 1 orders by EMP_NAME and then EMP_NO, so an employee's rows stay together even if two
    // employees share a name.
    const int sort = 1;
    const auto params = report::ReportRowsParams(session, "");
    report::QueryRowSource whole(*c, report::ReportRowsStatement(session, sort), params);
    const std::vector<std::string> expected = Keys(whole);
    std::vector<std::string> employeeOfRow;
    // Cuts each key at its first '/' to get the row's employee number, one entry per expected row.
    for (const std::string& key : expected) employeeOfRow.push_back(key.substr(0, key.find('/')));

    auto check = [&](report::QueryRowSource& rows) {
        std::vector<std::string> keys;
        report::RowView row;
        std::string previous;
        for (std::size_t i = 0;; ++i) {
            // Asked before every Next, including once more after the last row, where nothing more
            // is wanted.
            std::vector<std::string> ahead = rows.Upcoming("EMP_NO", 5);
            std::vector<std::string> wanted;
            // Collects up to five distinct consecutive employees from row i onward. For example,
            // rows A,A,B,C give A,B,C.
            for (std::size_t j = i; j < employeeOfRow.size() && wanted.size() < 5; ++j)
                if (wanted.empty() || wanted.back() != employeeOfRow[j]) wanted.push_back(employeeOfRow[j]);
            // The employee just read may still lead the list even though none of its rows remain.
            // Example: previous A, next row B, ahead A,B,C,D,E, wanted B,C,D,E,F. Erasing A leaves
            // four entries, so wanted is cut to B,C,D,E.
            if (!ahead.empty() && ahead.front() == previous && (wanted.empty() || wanted.front() != previous)) {
                ahead.erase(ahead.begin());
                wanted.resize(std::min(wanted.size(), ahead.size()));
            }
            ASSERT_EQ(ahead, wanted) << "before row " << i;
            // The loop ends only after the Upcoming check that follows the last row.
            if (!rows.Next(row)) break;
            keys.push_back(row.Text("EMP_NO") + "/" + row.Text("PRTLINE") + "/" + row.Text("DESC1"));
            previous = row.Text("EMP_NO");
        }
        EXPECT_EQ(keys, expected);
        rows.Rewind();
        // After Rewind, the first upcoming employee must be the one that owns the first expected
        // row.
        EXPECT_EQ(rows.Upcoming("EMP_NO", 1), std::vector<std::string>{employeeOfRow.front()});
        EXPECT_EQ(Keys(rows), expected);
    };
    // Runs the same check on the single-statement source and then on the by-employee source.
    report::QueryRowSource stream(*c, report::ReportRowsStatement(session, sort), params);
    check(stream);
    report::QueryRowSource byEmployee(*c, report::ReportEmployeesStatement(session, sort),
                                      report::ReportRowsOfEmployeeStatement(session, sort), "EMPNO", params);
    check(byEmployee);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportRowsByEmployee, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
