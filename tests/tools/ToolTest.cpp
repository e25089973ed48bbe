// End-to-end: drives the payslip tool as a user would and checks its output,
// exit status and the database it leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <future>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "db/Connection.h"
#include "db/Schema.h"
#include "support/TestDatabase.h"
#include "util/Format.h"
#include "util/Money.h"
#include "util/Text.h"
#include "support/Shell.h"
#include "ToolRunner.h"

namespace {

using testsupport::Quote;
using testsupport::RunResult;
using testsupport::RunTool;

// A host folder with a settings file choosing the table password.
std::string HostDirWithTablePassword(const std::string& password) {
    std::string dir = testsupport::MakeTempDir("host");
    std::ofstream(dir + "/koral.ini") << "[SETTING]\nTablePassword=" << password << "\n";
    return dir;
}

std::vector<std::string> InitPaths() {
    std::string dir = testsupport::MakeTempDir("init");
    std::vector<std::string> paths{dir + "/payroll.db", dir + "/payroll"};
    return paths;
}

TEST(ToolDbInit, CreatesEveryTableOnFileAndFolder) {
    std::string hostDir = HostDirWithTablePassword("tool-test-key");
    for (const std::string& path : InitPaths()) {
        RunResult r = RunTool({"db", "init", "--db", path, "--host-dir", hostDir});
        ASSERT_EQ(r.status, 0) << path << ": " << r.err;
        db::ConnectOptions o;
        o.connectPath = path;
        o.tablePassword = "tool-test-key";
        auto c = db::Connection::Open(o);
        for (const auto& t : db::AllTables()) EXPECT_TRUE(c->TableExists(t.name)) << path << " " << t.name;
    }
}

TEST(ToolDbInit, WrongTablePasswordGivesOneDbpathMessage) {
    std::string dir = testsupport::MakeTempDir("pw") + "/folder";
    ASSERT_EQ(RunTool({"db", "init", "--db", dir, "--host-dir", HostDirWithTablePassword("right-key")}).status, 0);
    RunResult r = RunTool({"session", "--db", dir, "--user", "ADMIN", "--period", "202405", "--host-dir",
                           HostDirWithTablePassword("wrong-key")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("DBPATH : ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.find("wrong-key"), std::string::npos);
    EXPECT_EQ(r.err.find("right-key"), std::string::npos);
    EXPECT_TRUE(r.out.empty());

    // The environment overrides the settings file.
    r = RunTool({"session", "--db", dir, "--user", "ADMIN", "--period", "202405", "--host-dir",
                 HostDirWithTablePassword("wrong-key")},
                "PAYSLIP_TABLE_PASSWORD=right-key");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(ToolDbInit, CreatesEveryTableOnPostgreSQL) {
    bool ran = false;
    for (const auto& engine : testsupport::AvailableEngines()) {
        if (engine.name != "postgresql") continue;
        engine.Create(false);
        RunResult r = RunTool({"db", "init", "--db", engine.ConnectPath()});
        ASSERT_EQ(r.status, 0) << r.err;
        auto c = db::Connection::Open(engine.Options());
        for (const auto& t : db::AllTables()) EXPECT_TRUE(c->TableExists(t.name)) << t.name;
        ran = true;
    }
    if (!ran) GTEST_SKIP() << "PAYSLIP_TEST_PG not set";
}

TEST(ToolSession, PrintsTheMainWindowAndSessionFields) {
    std::string hostDir = HostDirWithTablePassword("k");
    std::string path = testsupport::MakeTempDir("sess") + "/p.db";
    ASSERT_EQ(RunTool({"db", "init", "--db", path, "--host-dir", hostDir}).status, 0);
    {
        db::ConnectOptions o;
        o.connectPath = path;
        auto c = db::Connection::Open(o);
        c->Execute("INSERT INTO PAYPARA1 (YEAR, COMPANY) VALUES ('2024', 'Acme Engineering Pte Ltd')");
        c->Execute("INSERT INTO CUSTOM (ID, PROGRAM, PARAMETER) VALUES (1, 'BATCH_PAYSLIP', 'YES')");
    }
    RunResult r = RunTool({"session", "--db", path, "--user", "HR2", "--period", "202405", "--mid-month",
                           "--company-mode", "COID", "--company-id", "ACME", "--host-dir", hostDir});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* expected : {"[Version : 9.7.6.1] Acme Engineering Pte Ltd", "Userid : HR2", "Period : 202405",
                                 "Query : ALL", "CompanyId: MCO", "Cycle: M", "Year: 2024"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

// A demo employer shared by the build tests of this process.
const std::string& DemoDatabase() {
    static const std::string path = [] {
        std::string p = testsupport::MakeTempDir("demo") + "/demo.db";
        RunResult r = RunTool({"db", "init", "--db", p, "--demo", "60", "--period", "202405"});
        EXPECT_EQ(r.status, 0) << r.err;
        return p;
    }();
    return path;
}

long long Count(const std::string& path, const std::string& sql) {
    db::ConnectOptions o;
    o.connectPath = path;
    auto c = db::Connection::Open(o);
    auto cur = c->Query(sql);
    cur.Next();
    return cur.Int("N");
}

std::string PayslipChecksum(const std::string& path, const std::string& user) {
    db::ConnectOptions o;
    o.connectPath = path;
    auto c = db::Connection::Open(o);
    std::string all;
    for (auto cur = c->Query("SELECT * FROM PAYSLIP WHERE USERID=:U ORDER BY EMP_NO, PRTLINE, ID", {db::Param::Text("U", user)});
         cur.Next();)
        for (int i = 0; i < cur.ColumnCount(); ++i) all += cur.Text(i) + "|";
    return all;
}

TEST(ToolBuild, WritesLinesForEveryEmployeeOfTheRunAndLeavesOtherUsersAlone) {
    const std::string& db = DemoDatabase();
    RunResult admin = RunTool({"build", "--db", db, "--user", "ADMIN", "--period", "202405"});
    ASSERT_EQ(admin.status, 0) << admin.err;
    EXPECT_NE(admin.out.find("PAYSLIP lines written for ADMIN: "), std::string::npos) << admin.out;
    const long long withPayroll = Count(db,
        "SELECT COUNT(DISTINCT P_HTRX.EMPCODE) AS N FROM P_HTRX, EMPSERV WHERE P_HTRX.EMPCODE=EMPSERV.EMP_NO "
        "AND EMPSERV.USERID='ADMIN' AND P_HTRX.PERIOD='202405' AND P_HTRX.CYCLE='E'");
    ASSERT_GT(withPayroll, 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(DISTINCT EMP_NO) AS N FROM PAYSLIP WHERE USERID='ADMIN'"), withPayroll);

    // Every payslip reconciles: its earnings less its deductions (CPF, no-pay
    // and deduction codes) are the net pay of the run.
    EXPECT_EQ(Count(db,
                    "SELECT COUNT(*) AS N FROM (SELECT P.EMP_NO, SUM(COALESCE(P.AMT1, 0)) - SUM(COALESCE(P.AMT2, 0)) AS "
                    "PRINTED, (SELECT SUM(H.NETT_WAGE) FROM P_HTRX H WHERE H.EMPCODE=P.EMP_NO AND H.PERIOD='202405' "
                    "AND H.CYCLE='E') AS NETT FROM PAYSLIP P WHERE P.USERID='ADMIN' GROUP BY P.EMP_NO) T "
                    "WHERE ABS(PRINTED - NETT) >= 0.005"),
              0);

    const std::string before = PayslipChecksum(db, "ADMIN");
    RunResult hr2 = RunTool({"build", "--db", db, "--user", "HR2", "--period", "202405", "--sort", "1"});
    ASSERT_EQ(hr2.status, 0) << hr2.err;
    EXPECT_GT(Count(db, "SELECT COUNT(*) AS N FROM PAYSLIP WHERE USERID='HR2'"), 0);
    EXPECT_EQ(PayslipChecksum(db, "ADMIN"), before);
}

TEST(ToolBuild, FailedBuildExitsWithOneAndTheMessage) {
    const std::string& db = DemoDatabase();
    RunResult r = RunTool({"build", "--db", db, "--user", "ADMIN", "--period", "202405", "--query-where",
                           " and (EMPLOYEE.NO_SUCH_COLUMN = 1)"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find("NO_SUCH_COLUMN"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;

    // A quote in a range value is data: no employee matches, nothing fails.
    RunResult quoted = RunTool({"build", "--db", db, "--user", "ADMIN", "--period", "202405", "--from", "O'Neil", "--to", "O'Neil"});
    EXPECT_EQ(quoted.status, 0) << quoted.err;
    EXPECT_NE(quoted.out.find("PAYSLIP lines written for ADMIN: 0"), std::string::npos) << quoted.out;

    RunResult cycle = RunTool({"build", "--db", db, "--user", "ADMIN", "--period", "202405", "--cycle", "W"});
    EXPECT_EQ(cycle.status, 2);
    EXPECT_NE(cycle.err.find("Unknown cycle \"W\""), std::string::npos) << cycle.err;
}

using testsupport::Shell;

// One employee's page as the preview must show it.
struct ExpectedPage {
    std::string empNo, name, nett;
    std::vector<std::string> descriptions;
    std::string annualLeave, sickLeave;  // "month  year  balance" as the payroll computed them
};

TEST(ToolPreview, OnePageForEveryEmployeeWithNameLinesAndNetPay) {
    const std::string dir = testsupport::MakeTempDir("preview");
    const std::string db = dir + "/demo.db";
    std::filesystem::copy_file(DemoDatabase(), db);
    const std::string pdf = dir + "/payslips.pdf";
    // Without a runtime folder of the session the tool makes its own, and
    // removes it again.
    const std::string tmp = testsupport::MakeTempDir("preview-tmp");
    RunResult r = RunTool({"preview", "--db", db, "--user", "ADMIN", "--period", "202405", "--sort", "0", "--out", pdf,
                           "--png", dir + "/png"},
                          "env -u XDG_RUNTIME_DIR TMPDIR=" + tmp);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& entry : std::filesystem::directory_iterator(tmp))
        EXPECT_EQ(entry.path().filename().string().rfind("payslip-runtime-", 0), std::string::npos)
            << entry.path() << " left behind";

    // What the pages must hold, in employee-number order.
    db::ConnectOptions o;
    o.connectPath = db;
    auto c = db::Connection::Open(o);
    std::vector<ExpectedPage> expected;
    for (auto cur = c->Query("SELECT PAYSLIP.EMP_NO, EMPLOYEE.EMP_NAME, DESC1, DESC2 FROM PAYSLIP, EMPLOYEE "
                             "WHERE PAYSLIP.EMP_NO=EMPLOYEE.EMP_NO AND USERID='ADMIN' ORDER BY PAYSLIP.EMP_NO, PRTLINE");
         cur.Next();) {
        if (expected.empty() || expected.back().empNo != cur.Text("EMP_NO"))
            expected.push_back({cur.Text("EMP_NO"), cur.Text("EMP_NAME"), "", {}});
        for (const char* column : {"DESC1", "DESC2"}) {
            std::string text = util::TrimBlanks(cur.Text(column));
            if (!text.empty()) expected.back().descriptions.push_back(text);
        }
    }
    for (ExpectedPage& page : expected) {
        auto cur = c->Query("SELECT SUM(NETT_WAGE) AS N FROM P_HTRX WHERE EMPCODE=:E AND PERIOD='202405' AND CYCLE='E'",
                            {db::Param::Text("E", page.empNo)});
        cur.Next();
        page.nett = util::FormatNumber("#,##0.00", cur.Money("N"));
        auto leave = c->Query("SELECT * FROM P_HTRX WHERE EMPCODE=:E AND PERIOD='202405' AND CYCLE='E'",
                              {db::Param::Text("E", page.empNo)});
        if (leave.Next()) {
            auto figures = [&](const std::string& prefix) {
                std::string text;
                for (const char* kind : {"_CUR", "_YTD", "_BAL"})
                    text += " " + util::FormatNumber("0.00", leave.Money(prefix + kind));
                return text;
            };
            page.annualLeave = figures("ANLV");
            page.sickLeave = figures("SICKLV");
        }
    }
    ASSERT_GT(expected.size(), 10u);
    EXPECT_NE(r.out.find("payslip pages written to " + pdf + ": " + std::to_string(expected.size())),
              std::string::npos)
        << r.out;

    EXPECT_NE(Shell("pdfinfo " + Quote(pdf)).find("Pages:           " + std::to_string(expected.size()) + "\n"),
              std::string::npos);
    std::vector<std::string> pages;
    std::stringstream text(Shell("pdftotext -layout " + Quote(pdf) + " -"));
    for (std::string page; std::getline(text, page, '\f');) pages.push_back(page);
    ASSERT_GE(pages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ExpectedPage& want = expected[i];
        SCOPED_TRACE(want.empNo);
        EXPECT_NE(pages[i].find(want.empNo), std::string::npos);
        EXPECT_NE(pages[i].find(want.name), std::string::npos);
        EXPECT_NE(pages[i].find(want.nett), std::string::npos) << want.nett << "\n" << pages[i];
        for (const std::string& description : want.descriptions)
            EXPECT_NE(pages[i].find(description), std::string::npos) << description << "\n" << pages[i];

        // The footer's blocks: the bank, cheque and cash lines add up to the net
        // pay, the leave rows and the claims block are on the employee's one page,
        // and the header states the salary period.
        std::int64_t paidCents = 0;
        static const std::regex kPaymentLine(R"(BANK : \S+[^\n]*?AC# :[^\n]*?\s(-?[\d,]+\.\d\d)(\s|$))");
        for (std::sregex_iterator m(pages[i].begin(), pages[i].end(), kPaymentLine), end; m != end; ++m) {
            std::string amount = (*m)[1].str();
            amount.erase(std::remove(amount.begin(), amount.end(), ','), amount.end());
            paidCents += util::Money::Parse(amount).Raw() / 100;
        }
        std::string nett = want.nett;
        nett.erase(std::remove(nett.begin(), nett.end(), ','), nett.end());
        EXPECT_EQ(paidCents, util::Money::Parse(nett).Raw() / 100) << pages[i];
        for (const char* text : {"ANNUAL LEAVE", "SICK LEAVE", "Claim Description", "GP Consultation", "SALARY PERIOD"})
            EXPECT_NE(pages[i].find(text), std::string::npos) << text;
        // The leave rows read the payroll's own figures: annual leave by
        // calendar year, sick leave by hire anniversary.
        auto leaveRow = [&](const std::string& caption) {
            static const std::regex kNumbers(R"(\s+(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+))");
            std::smatch m;
            const std::size_t at = pages[i].find(caption);
            if (at == std::string::npos) return std::string("(none)");
            const std::string rest = pages[i].substr(at + caption.size(), 80);
            if (!std::regex_search(rest, m, kNumbers)) return std::string("(no figures)");
            return " " + m[1].str() + " " + m[2].str() + " " + m[3].str();
        };
        if (!want.annualLeave.empty()) {
            EXPECT_EQ(leaveRow("ANNUAL LEAVE"), want.annualLeave);
            EXPECT_EQ(leaveRow("SICK LEAVE"), want.sickLeave);
        }
    }
    EXPECT_TRUE(std::filesystem::exists(dir + "/png/page-0001.png"));
}

TEST(ToolPreview, SameTextOnEveryEngine) {
    const std::string hostDir = HostDirWithTablePassword("same-text");
    const std::string dir = testsupport::MakeTempDir("engines");
    std::vector<std::string> paths{dir + "/payroll.db", dir + "/payroll"};
    for (const auto& engine : testsupport::AvailableEngines())
        if (engine.name == "postgresql") {
            engine.Create(false);
            paths.push_back(engine.ConnectPath());
        }
    std::string first;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        RunResult init = RunTool({"db", "init", "--db", paths[i], "--demo", "60", "--period", "202405", "--host-dir", hostDir});
        ASSERT_EQ(init.status, 0) << init.err;
        const std::string pdf = dir + "/payslips" + std::to_string(i) + ".pdf";
        RunResult r = RunTool({"preview", "--db", paths[i], "--user", "ADMIN", "--period", "202405", "--host-dir", hostDir,
                               "--out", pdf});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string text = Shell("pdftotext -layout " + Quote(pdf) + " -");
        ASSERT_GT(text.size(), 1000u);
        if (i == 0) {
            first = text;
            continue;
        }
        // The first differing line, not the whole document, when they differ.
        std::stringstream a(first), b(text);
        for (std::string la, lb; std::getline(a, la) && std::getline(b, lb);)
            if (la != lb) {
                ADD_FAILURE() << "first difference:\n" << la << "\n" << lb;
                break;
            }
        EXPECT_EQ(text.size(), first.size());
    }
}

TEST(ToolUsage, BadInputIsAUsageError) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;  // the one line the user reads; empty: any
    };
    const Case cases[] = {
        {"malformed period", {"session", "--db", "/nonexistent.db", "--period", "2024-5"},
         "Invalid period \"2024-5\": expected YYYYMM"},
        {"month 13", {"session", "--db", "/nonexistent.db", "--period", "202413"},
         "Invalid period \"202413\": expected YYYYMM"},
        // An empty period is a mistake, not the current month.
        {"empty period", {"session", "--db", "/nonexistent.db", "--period", ""}, "Invalid period \"\": expected YYYYMM"},
        {"empty demo period", {"db", "init", "--db", "/nonexistent/x.db", "--demo", "5", "--period", ""},
         "Invalid period \"\": expected YYYYMM"},
        {"no demo employees", {"db", "init", "--db", "/nonexistent/x.db", "--demo", "0"},
         "--demo: --demo takes a number of employees, 1 or more"},
        {"sort not a number", {"build", "--db", "/nonexistent.db", "--sort", "abc"},
         "--sort: --sort takes a sort order from 0 to 11"},
        {"sort out of range", {"build", "--db", "/nonexistent.db", "--sort", "12"},
         "--sort: --sort takes a sort order from 0 to 11"},
        {"malformed payment date", {"build", "--db", "/nonexistent.db", "--payment-date", "31/12/2024"},
         "--payment-date: Invalid payment date \"31/12/2024\": expected YYYY-MM-DD"},
        {"no such payment date", {"build", "--db", "/nonexistent.db", "--payment-date", "2024-02-30"},
         "--payment-date: Invalid payment date \"2024-02-30\": expected YYYY-MM-DD"},
        {"unknown demo site", {"db", "init", "--db", "/nonexistent/x.db", "--demo", "5", "--demo-site", "mars"},
         "Unknown --demo-site \"mars\": expected currency-split or medical-transfer"},
        {"demo site without demo", {"db", "init", "--db", "/nonexistent/x.db", "--demo-site", "currency-split"},
         "--demo-site needs --demo"},
        {"missing connect path", {"session", "--period", "202405"}, ""},
        {"unknown subcommand", {"frobnicate"}, ""},
    };
    for (const auto& c : cases) {
        RunResult r = RunTool(c.args);
        EXPECT_EQ(r.status, 2) << c.name << ": " << r.err;
        EXPECT_FALSE(r.err.empty()) << c.name;
        if (*c.message) {
            EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message) << c.name;
        }
    }
    // An unreachable database is one "DBPATH : " line without the password.
    for (const std::string db : {"/nonexistent/payroll.db", "postgresql://someone:hush-hush@127.0.0.1:1/payroll"}) {
        RunResult missing = RunTool({"session", "--db", db, "--period", "202405"});
        EXPECT_EQ(missing.status, 1) << db;
        EXPECT_EQ(missing.err.rfind("DBPATH : ", 0), 0u) << missing.err;
        EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
        EXPECT_EQ(missing.err.find("hush-hush"), std::string::npos) << missing.err;
    }
}

TEST(ToolDbInit, SaysWhatItCreated) {
    const std::string path = testsupport::MakeTempDir("again") + "/p.db";
    const std::string tables = std::to_string(db::AllTables().size());
    RunResult first = RunTool({"db", "init", "--db", path});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "created " + tables + " tables in " + path + "\n");
    RunResult again = RunTool({"db", "init", "--db", path});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "all " + tables + " tables already present in " + path + "\n");
}

// A copy of the demo database for a test that changes it.
std::string DemoCopy(const std::string& name) {
    const std::string db = testsupport::MakeTempDir(name) + "/demo.db";
    std::filesystem::copy_file(DemoDatabase(), db);
    return db;
}

std::string PrintOptions(const std::string& db, const std::string& reset = "") {
    db::ConnectOptions o;
    o.connectPath = db;
    auto c = db::Connection::Open(o);
    if (!reset.empty()) c->Execute(reset);
    auto cur = c->Query("SELECT PAYSLIP_SORT, PAYSLIP_ANLV_FLAG, PAYSLIP_SKLV_FLAG FROM PAYPARA1 WHERE YEAR='2024'");
    if (!cur.Next()) return "none";
    return cur.Text("PAYSLIP_SORT") + " " + cur.Text("PAYSLIP_ANLV_FLAG") + " " + cur.Text("PAYSLIP_SKLV_FLAG");
}

TEST(ToolBuild, OnlyTheOptionsGivenAreStored) {
    const std::string db = DemoCopy("options");
    ASSERT_EQ(PrintOptions(db, "UPDATE PAYPARA1 SET PAYSLIP_SORT=0, PAYSLIP_ANLV_FLAG='T', PAYSLIP_SKLV_FLAG='T'"),
              "0 T T");
    struct Step {
        std::vector<std::string> flags;
        const char* stored;  // after the run
    };
    const Step steps[] = {
        {{}, "0 T T"},                                       // nothing given: nothing written
        {{"--no-annual-leave"}, "0 F T"},                    // only the option given
        {{"--sick-leave"}, "0 F T"},                         // the stored value already: unchanged
        {{"--annual-leave", "--no-sick-leave"}, "0 T F"},
        {{"--sort", "1"}, "1 T F"},
        {{}, "1 T F"},
    };
    for (const Step& step : steps) {
        std::vector<std::string> args{"build", "--db", db, "--user", "ADMIN", "--period", "202405"};
        args.insert(args.end(), step.flags.begin(), step.flags.end());
        RunResult r = RunTool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(PrintOptions(db), step.stored) << (step.flags.empty() ? "no flags" : step.flags[0]);
    }
}

TEST(ToolBuild, DiagnosticUserSeesTheModulesAsTheyAreCreated) {
    RunResult r = RunTool({"build", "--db", DemoCopy("diag"), "--user", "ZURUREDE", "--period", "202405"});
    ASSERT_EQ(r.status, 0) << r.err;
    // After the start-up's own messages, before the build's statement.
    const auto modules = r.err.find("\nDM_PaySlip\nRptParamPaySlip\n");
    EXPECT_NE(modules, std::string::npos) << r.err;
    EXPECT_LT(modules, r.err.find("\nSQL:")) << r.err;
    RunResult other = RunTool({"build", "--db", DemoCopy("nodiag"), "--user", "ADMIN", "--period", "202405"});
    EXPECT_EQ(other.err.find("DM_PaySlip"), std::string::npos) << other.err;
}

// The user's lines without their row ids, which differ from build to build,
// as a row count and a digest short enough to read in a failure.
std::string LinesOfUser(const db::ConnectOptions& o, const std::string& user) {
    auto c = db::Connection::Open(o);
    std::string all;
    long rows = 0;
    for (auto cur = c->Query("SELECT * FROM PAYSLIP WHERE USERID=:U ORDER BY EMP_NO, PRTLINE, DESC1, DESC2",
                             {db::Param::Text("U", user)});
         cur.Next(); ++rows)
        for (int i = 0; i < cur.ColumnCount(); ++i)
            if (util::ToUpperAscii(cur.ColumnName(i)) != "ID") all += cur.Text(i) + "|";
    return rows ? std::to_string(rows) + " rows, digest " + std::to_string(std::hash<std::string>{}(all)) : "";
}

// Two clerks building the same period at the same moment: both succeed and
// each ends with the lines a build of their own gives.
void BuildTogether(const db::ConnectOptions& o, const std::string& hostDir, const std::string& user1,
                   const std::string& user2) {
    auto build = [&](const std::string& user) {
        return RunTool({"build", "--db", o.connectPath, "--user", user, "--period", "202405", "--host-dir", hostDir});
    };
    ASSERT_EQ(build(user1).status, 0);
    const std::string solo1 = LinesOfUser(o, user1);
    ASSERT_EQ(build(user2).status, 0);
    const std::string solo2 = LinesOfUser(o, user2);
    ASSERT_FALSE(solo1.empty());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto first = std::async(std::launch::async, build, user1);
        auto second = std::async(std::launch::async, build, user2);
        RunResult a = first.get(), b = second.get();
        EXPECT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(LinesOfUser(o, user1), solo1);
        EXPECT_EQ(LinesOfUser(o, user2), solo2);
    }
}

// Two clerks previewing different employees of the same period at once: each
// PDF reads as the clerk's own preview alone, payment lines included.
void PreviewTogether(const db::ConnectOptions& o, const std::string& hostDir) {
    const std::string dir = testsupport::MakeTempDir("previews");
    struct Clerk {
        std::string user, from, to;
    };
    const Clerk clerks[] = {{"ADMIN", "E000001", "E000040"}, {"HR2", "E000030", "E000080"}};
    auto preview = [&](const Clerk& clerk, const std::string& pdf) {
        RunResult r = RunTool({"preview", "--db", o.connectPath, "--user", clerk.user, "--period", "202405",
                               "--from", clerk.from, "--to", clerk.to, "--out", pdf, "--host-dir", hostDir});
        EXPECT_EQ(r.status, 0) << r.err;
        return Shell("pdftotext -layout " + Quote(pdf) + " -");
    };
    const std::string solo0 = preview(clerks[0], dir + "/solo0.pdf");
    const std::string solo1 = preview(clerks[1], dir + "/solo1.pdf");
    ASSERT_NE(solo0.find("BANK : "), std::string::npos);
    ASSERT_NE(solo0, solo1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto first = std::async(std::launch::async, preview, clerks[0], dir + "/a.pdf");
        auto second = std::async(std::launch::async, preview, clerks[1], dir + "/b.pdf");
        EXPECT_EQ(first.get(), solo0);
        EXPECT_EQ(second.get(), solo1);
    }
}

TEST(ToolBuild, TwoClerksAtOnceOnAnEmbeddedDatabase) {
    const std::string hostDir = HostDirWithTablePassword("two-clerks");
    const std::string dir = testsupport::MakeTempDir("clerks");
    for (const std::string& path : {dir + "/payroll.db", dir + "/payroll"}) {
        SCOPED_TRACE(path);
        RunResult init = RunTool({"db", "init", "--db", path, "--demo", "1000", "--period", "202405", "--host-dir", hostDir});
        ASSERT_EQ(init.status, 0) << init.err;
        db::ConnectOptions o;
        o.connectPath = path;
        o.tablePassword = "two-clerks";
        BuildTogether(o, hostDir, "ADMIN", "HR2");
        BuildTogether(o, hostDir, "ADMIN", "ADMIN");
        PreviewTogether(o, hostDir);
    }
}

TEST(ToolBuild, TwoClerksAndOneClerkTwiceOnTheServer) {
    bool ran = false;
    for (const auto& engine : testsupport::AvailableEngines()) {
        if (engine.name != "postgresql") continue;
        engine.Create(false);
        const std::string hostDir = testsupport::MakeTempDir("pghost");
        RunResult init = RunTool({"db", "init", "--db", engine.ConnectPath(), "--demo", "1000", "--period", "202405"});
        ASSERT_EQ(init.status, 0) << init.err;
        BuildTogether(engine.Options(), hostDir, "ADMIN", "HR2");
        // The same user twice at once ends with one complete build, not two.
        BuildTogether(engine.Options(), hostDir, "ADMIN", "ADMIN");
        PreviewTogether(engine.Options(), hostDir);
        ran = true;
    }
    if (!ran) GTEST_SKIP() << "PAYSLIP_TEST_PG not set";
}

TEST(ToolUsage, HelpOnEverySubcommand) {
    for (auto args : std::vector<std::vector<std::string>>{
             {"--help"}, {"db", "--help"}, {"db", "init", "--help"}, {"session", "--help"}, {"build", "--help"},
             {"preview", "--help"}, {"generate", "--help"}, {"clear", "--help"}, {"view", "--help"},
             {"purge", "--help"}}) {
        RunResult r = RunTool(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("--"), std::string::npos);
    }
}

}  // namespace
