// End-to-end: the saved-query commands and --query on every engine, against
// the demo employer's saved queries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ToolRunner.h"
#include "db/Connection.h"
#include "query/SavedQueries.h"
#include "support/Shell.h"
#include "support/TestDatabase.h"

namespace {

using testsupport::RunResult;
using testsupport::RunTool;

const testsupport::ToolHost& Host() {
    static const testsupport::ToolHost host("query-tool-key");
    return host;
}

std::string HostDir() { return Host().dir; }

std::unique_ptr<db::Connection> Open(const std::string& path) { return Host().Open(path); }

using Database = testsupport::EnginePath;

// A demo employer on each engine. Seed 5 of 50 employees gives every saved
// query of the demo someone to select in 202405, and someone to leave out.
std::vector<Database> DemoDatabases() {
    std::vector<Database> dbs = testsupport::NewDatabasePaths("payroll");
    for (const Database& d : dbs) {
        RunResult init = RunTool(
            {"db", "init", "--db", d.path, "--demo", "50", "--seed", "5", "--period", "202405", "--host-dir", HostDir()});
        EXPECT_EQ(init.status, 0) << d.name << ": " << init.err;
    }
    return dbs;
}

const std::vector<Database>& Databases() {
    static const std::vector<Database> dbs = DemoDatabases();
    return dbs;
}

std::vector<std::string> Session(std::vector<std::string> command, const std::string& db,
                                 const std::vector<std::string>& more = {}, const std::string& period = "202405") {
    for (const std::string& a : {std::string("--db"), db, std::string("--user"), std::string("ADMIN"),
                                 std::string("--period"), period, std::string("--host-dir"), HostDir()})
        command.push_back(a);
    command.insert(command.end(), more.begin(), more.end());
    return command;
}

// The number a "SELECT COUNT(...) AS N" gives.
long long Count(db::Connection& c, const std::string& sql) {
    auto row = c.Query(sql);
    EXPECT_TRUE(row.Next()) << sql;
    return row.Int("N");
}

TEST(ToolQuery, ListShowSqlAndUseOnEveryEngine) {
    for (const Database& d : Databases()) {
        SCOPED_TRACE(d.name);
        RunResult list = RunTool(Session({"query", "list"}, d.path));
        ASSERT_EQ(list.status, 0) << list.err;
        EXPECT_EQ(list.out,
                  "ACTIVE\tActive Employees\n"
                  "ALL\tAll Employees\n"
                  "CONF\tConfirmation Due in Period\n"
                  "HIRE\tHired in Period\n"
                  "LEVY\tLevy-paying Foreign Staff\n"
                  "NEWHIRES\tHired This Year\n"
                  "RATED\tDaily and Hourly Rated Staff\n"
                  "SALES\tSales & Marketing Staff\n"
                  "SENIOR\tStaff Above 55\n"
                  "TERM\tTerminated in Period\n");

        RunResult show = RunTool(Session({"query", "show", "RATED"}, d.path));
        ASSERT_EQ(show.status, 0) << show.err;
        EXPECT_EQ(show.out,
                  "RATED: Daily and Hourly Rated Staff\n"
                  "(  NO  DESCRIPTION  OP  VALUE  )  REL\n"
                  "(  4   Pay Type     =   D         OR\n"
                  "   4   Pay Type     =   H      )\n");
        RunResult reserved = RunTool(Session({"query", "show", "HIRE"}, d.path));
        EXPECT_EQ(reserved.out,
                  "HIRE: Hired in Period\n"
                  "built in: employees hired within the run period\n"
                  "(  NO  DESCRIPTION  OP  VALUE  )  REL\n");

        // Exactly the translation's text, one line, nothing added.
        struct SqlCase {
            const char* code;
            std::string period;
            std::string out;
        };
        const SqlCase sqls[] = {
            {"SALES", "202405", " and ( EMPLOYEE.DEPARTMENT_CODE = 'SALES' )\n"},
            {"NEWHIRES", "202405", " and (  EMPLOYEE.HIRED_DATE >= '2024-01-01' )\n"},
            {"ALL", "202405", " \n"},
            // The demo's pay groups all run from the first to the last of the month.
            {"TERM", "202404",
             " and ( (EMPLOYEE.TERMINATION_DATE >= '2024-04-01') and (EMPLOYEE.TERMINATION_DATE <= '2024-04-30' ))\n"},
        };
        for (const SqlCase& k : sqls) {
            SCOPED_TRACE(k.code);
            RunResult sql = RunTool(Session({"query", "sql", k.code}, d.path, {}, k.period));
            EXPECT_EQ(sql.status, 0) << sql.err;
            EXPECT_EQ(sql.out, k.out);
        }

        // The host's filters stay beside the query made active.
        RunResult use = RunTool(Session({"query", "use", "SALES"}, d.path,
                                        {"--access-filter", " and EMPLOYEE.BRANCH_CODE <> 'X'", "--extra-filter", "E"}));
        ASSERT_EQ(use.status, 0) << use.err;
        for (const char* line : {"Status panel 3: Query : SALES\n", "QueryCode: SALES\n",
                                 "QueryWhere:  and ( EMPLOYEE.DEPARTMENT_CODE = 'SALES' )\n",
                                 "QueryDescription: Sales & Marketing Staff\n",
                                 "AccessFilter:  and EMPLOYEE.BRANCH_CODE <> 'X'\n", "ExtraFilter: E\n"})
            EXPECT_NE(use.out.find(line), std::string::npos) << line << "in\n" << use.out;
    }
}

TEST(ToolQuery, BadInputIsOneLineAndAnExitStatus) {
    const Database& d = Databases().front();
    {
        // A date no calendar has, stored by an older editor.
        auto c = Open(d.path);
        query::InsertQueryHeader(*c, {"BADDATE", "Hired Before a Bad Date"});
        query::QueryLine line;
        line.CODE = "BADDATE";
        line.FIELDNO = 18;
        line.DESCRIPTION = "Date Hired";
        line.OP = "<";
        line.VALUE = "31/02/2024";
        line.TYPE = "D";
        line.FIELD = "HIRED_DATE";
        query::InsertQueryLine(*c, line);
    }
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"a date that does not convert", Session({"query", "sql", "BADDATE"}, d.path), 1,
         "'31/02/2024' is not a valid date\n"},
        {"the same when made active", Session({"query", "use", "BADDATE"}, d.path), 1,
         "'31/02/2024' is not a valid date\n"},
        {"unknown code", Session({"query", "show", "NOPE"}, d.path), 1, "No saved query with code \"NOPE\"\n"},
        {"a quote is part of the code", Session({"query", "sql", "SALES' OR 'A'='A"}, d.path), 1,
         "No saved query with code \"SALES' OR 'A'='A\"\n"},
        {"codes are matched exactly", Session({"query", "use", "sales"}, d.path), 1,
         "No saved query with code \"sales\"\n"},
        {"malformed period", Session({"query", "sql", "SALES"}, d.path, {}, "2024-05"), 2,
         "Invalid period \"2024-05\": expected YYYYMM\n"},
        {"build with an unknown query", Session({"build", "--query", "NOPE"}, d.path), 1,
         "No saved query with code \"NOPE\"\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RunResult r = RunTool(k.args);
        EXPECT_EQ(r.status, k.status);
        EXPECT_EQ(r.err, k.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(RunTool({"query", "show", "--db", d.path}).status, 2) << "the code is required";
}

// Each saved query through a real build, against a plain count of the
// employees it stands for among those a build takes: the period's end-month
// payroll rows with an amount, seen by the user.
TEST(ToolQuery, EveryDemoQuerySelectsTheEmployeesItDescribes) {
    const std::string base =
        "SELECT COUNT(DISTINCT H.EMPCODE) AS N FROM P_HTRX H, EMPLOYEE E, EMPSERV S "
        "WHERE H.PERIOD = '202405' AND H.\"CYCLE\" = 'E' AND E.EMP_NO = H.EMPCODE AND S.EMP_NO = E.EMP_NO "
        "AND S.USERID = 'ADMIN' AND (H.DAILY_RATE <> 0 OR H.TOTAL_DEDUCTION <> 0 OR H.TOTAL_ALLOWANCE <> 0 OR "
        "H.TOTAL_NPL <> 0 OR H.BASIC <> 0 OR H.NETT_WAGE <> 0 OR H.GROSS_WAGE <> 0 OR H.FWL <> 0 OR H.SDF <> 0)";
    // The demo's pay-group calendars for 202405 all run 2024-05-01 to 2024-05-31.
    const std::map<std::string, std::string> meaning{
        {"ALL", ""},
        {"ACTIVE", "(E.TERMINATION_DATE >= '2024-05-01' OR "
                   "(E.HIRED_DATE <= '2024-05-31' AND E.TERMINATION_DATE IS NULL))"},
        {"TERM", "E.TERMINATION_DATE BETWEEN '2024-05-01' AND '2024-05-31'"},
        {"HIRE", "E.HIRED_DATE BETWEEN '2024-05-01' AND '2024-05-31'"},
        {"CONF", "E.CONFIRM_DUE_DATE BETWEEN '2024-05-01' AND '2024-05-31'"},
        {"SALES", "E.DEPARTMENT_CODE = 'SALES'"},
        {"RATED", "E.PAY_TYPE IN ('D', 'H')"},
        {"NEWHIRES", "E.HIRED_DATE >= '2024-01-01'"},
        {"SENIOR", "S.AGE > 55"},
        {"LEVY", "E.FUND_LEVY IS NOT NULL"},
    };
    // Everyone on the payroll is employed in the period, so ACTIVE and ALL
    // take everyone; the others a part.
    const std::set<std::string> everyone{"ALL", "ACTIVE"};
    for (const Database& d : Databases()) {
        SCOPED_TRACE(d.name);
        const long long all = Count(*Open(d.path), base);
        ASSERT_GT(all, 0);
        for (const auto& [code, condition] : meaning) {
            SCOPED_TRACE(code);
            RunResult build = RunTool(Session({"build", "--query", code}, d.path));
            ASSERT_EQ(build.status, 0) << build.err;
            auto c = Open(d.path);
            const long long built = Count(*c, "SELECT COUNT(DISTINCT EMP_NO) AS N FROM PAYSLIP WHERE USERID = 'ADMIN'");
            const long long expected = Count(*c, condition.empty() ? base : base + " AND " + condition);
            EXPECT_EQ(built, expected);
            if (everyone.count(code))
                EXPECT_EQ(expected, all);
            else
                EXPECT_TRUE(expected > 0 && expected < all) << expected << " of " << all;
        }
    }
}

// The editor's listing of each saved query, against a plain count of the
// user's employees it stands for, less those the listing's year rule leaves
// out (left before the year's first pay period, joined after its last).
TEST(ToolQuery, EveryDemoQueryListsTheEmployeesItDescribes) {
    const std::string base =
        "SELECT COUNT(*) AS N FROM EMPLOYEE E JOIN EMPSERV S ON S.EMP_NO = E.EMP_NO AND S.USERID = 'ADMIN' "
        "LEFT JOIN PGRP_TRX J ON J.PAY_GROUP = E.PAY_GROUP AND J.PERIOD = '202401' "
        "LEFT JOIN PGRP_TRX D ON D.PAY_GROUP = E.PAY_GROUP AND D.PERIOD = '202412' "
        "WHERE (E.LAST_PAYMENT_DATE IS NULL OR J.START_DATE IS NULL OR E.LAST_PAYMENT_DATE >= J.START_DATE) "
        "AND (E.HIRED_DATE IS NULL OR D.END_DATE IS NULL OR E.HIRED_DATE <= D.END_DATE)";
    const std::map<std::string, std::string> meaning{
        {"SALES", "E.DEPARTMENT_CODE = 'SALES'"},
        {"RATED", "E.PAY_TYPE IN ('D', 'H')"},
        {"NEWHIRES", "E.HIRED_DATE >= '2024-01-01'"},
        {"SENIOR", "S.AGE > 55"},
        {"LEVY", "E.FUND_LEVY IS NOT NULL"},
    };
    const std::string dir = testsupport::MakeTempDir("query-listing");
    for (const Database& d : Databases()) {
        SCOPED_TRACE(d.name);
        for (const auto& [code, condition] : meaning) {
            SCOPED_TRACE(code);
            const std::string pdf = dir + "/" + d.name + "-" + code + ".pdf";
            RunResult preview = RunTool(Session({"query", "preview", code, "--out", pdf}, d.path));
            ASSERT_EQ(preview.status, 0) << preview.err;
            const long long expected = Count(*Open(d.path), base + " AND " + condition);
            EXPECT_GT(expected, 0);
            const std::string text = testsupport::Shell("pdftotext -layout '" + pdf + "' -");
            const std::size_t total = text.find("Total Employee");
            ASSERT_NE(total, std::string::npos) << text;
            EXPECT_EQ(std::stoll(text.substr(total + 14)), expected);
        }
    }
}

// Generate takes the query too: advices only for the selected employees.
TEST(ToolQuery, GenerateStoresAdvicesOfTheQuerysEmployeesOnly) {
    const Database& d = Databases().front();
    RunResult generate = RunTool(Session({"generate", "--query", "SALES", "--yes"}, d.path));
    ASSERT_EQ(generate.status, 0) << generate.err;
    auto c = Open(d.path);
    EXPECT_EQ(Count(*c, "SELECT COUNT(*) AS N FROM TPAYSLIP T WHERE T.PERIOD = '202405' AND T.EMPCODE NOT IN "
                        "(SELECT EMP_NO FROM EMPLOYEE WHERE DEPARTMENT_CODE = 'SALES')"),
              0);
    EXPECT_GT(Count(*c, "SELECT COUNT(*) AS N FROM TPAYSLIP T WHERE T.PERIOD = '202405'"), 0);
}

}  // namespace
