// End-to-end: pay advices through the tool on every engine, with the payroll
// and the publishing database each of that engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "ToolRunner.h"
#include "db/Connection.h"
#include "support/Shell.h"
#include "support/TestDatabase.h"

namespace {

using testsupport::Quote;
using testsupport::RunResult;
using testsupport::RunTool;

// One host folder for the whole file, built on first use with this table key; Open below goes
// through it.
const testsupport::ToolHost& Host() {
    static const testsupport::ToolHost host("advice-tool-key");
    return host;
}

std::string HostDir() { return Host().dir; }

std::unique_ptr<db::Connection> Open(const std::string& path) { return Host().Open(path); }

struct Databases {
    std::string name;
    std::string payroll;
    std::string publishing;
};

// A payroll and a publishing database path of each engine.
std::vector<Databases> EnginePairs() {
    // The two lists are joined by position, so the i-th payroll and portal paths are taken to
    // belong to the same engine; the pair is named after the payroll entry.
    const std::vector<testsupport::EnginePath> payroll = testsupport::NewDatabasePaths("payroll");
    const std::vector<testsupport::EnginePath> portal = testsupport::NewDatabasePaths("portal");
    std::vector<Databases> pairs;
    for (std::size_t i = 0; i < payroll.size(); ++i) pairs.push_back({payroll[i].name, payroll[i].path, portal[i].path});
    return pairs;
}

// Arguments every command here shares: user ADMIN, period 202405 and this file's host folder.
std::vector<std::string> Session(const std::string& command, const std::string& db) {
    return {command, "--db", db, "--user", "ADMIN", "--period", "202405", "--host-dir", HostDir()};
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// EMPCODE -> stored document of one period and cycle.
std::map<std::string, std::string> Advices(const std::string& path, const std::string& cycle = "E") {
    // Keyed by EMPCODE, so a second row of one employee in the same period and cycle would
    // overwrite the first in the map.
    std::map<std::string, std::string> advices;
    auto c = Open(path);
    for (auto row = c->Query("SELECT EMPCODE, TPAYSLIP FROM TPAYSLIP WHERE PERIOD='202405' AND \"CYCLE\"=:C",
                             {db::Param::Text("C", cycle)});
         row.Next();)
        advices[row.Text("EMPCODE")] = row.Blob("TPAYSLIP");
    return advices;
}

std::map<std::string, std::string> Column(const std::string& path, const std::string& sql) {
    std::map<std::string, std::string> values;
    auto c = Open(path);
    // Column 0 becomes the key and column 1 the value, so the query must return at least two
    // columns; a repeated key keeps its last value.
    for (auto row = c->Query(sql); row.Next();) values[row.Text(0)] = row.Text(1);
    return values;
}

std::string WriteTemp(const std::string& bytes) {
    // Each call makes its own folder, so the file of one employee never overwrites another's.
    const std::string file = testsupport::MakeTempDir("advice") + "/advice.pdf";
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

long long LinesWith(const std::string& text, const std::string& what) {
    long long n = 0;
    // Counts occurrences, not lines: the search resumes one character after each hit, so
    // overlapping matches count too.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ToolAdvices, GenerateStoresPublishesViewsAndClearsOnEveryEngine) {
    for (const Databases& dbs : EnginePairs()) {
        SCOPED_TRACE(dbs.name);
        // The publishing database is named at init, so generate is expected to store each advice
        // in both databases.
        RunResult init = RunTool({"db", "init", "--db", dbs.payroll, "--demo", "8", "--period", "202405",
                                  "--publish-db", dbs.publishing, "--host-dir", HostDir()});
        ASSERT_EQ(init.status, 0) << init.err;

        // --yes answers the confirmation; without it the tool declines, as the last test shows.
        RunResult first = RunTool(With(Session("generate", dbs.payroll), {"--yes"}));
        ASSERT_EQ(first.status, 0) << first.err;
        const auto passwords = Column(dbs.payroll, "SELECT EMP_NO, E_PASS FROM EMPLOYEE");
        const auto stored = Advices(dbs.payroll);
        ASSERT_FALSE(stored.empty());
        // The count is printed with two decimals. Example: 8 stored advices require "Total count :
        // 8.00" in the log.
        EXPECT_NE(first.err.find("Generate payslip completed. Total count : " + std::to_string(stored.size()) + ".00"),
                  std::string::npos)
            << first.err;
        // The publishing database must hold byte-identical documents under the same employee
        // codes.
        EXPECT_EQ(Advices(dbs.publishing), stored);

        // First upload: the four lines in order for every employee.
        const std::string someone = stored.begin()->first;
        // The map is ordered, so this is the lowest employee code.
        const std::string prefix = "EMPLOYEE : " + someone;
        const std::size_t added = first.err.find(prefix + " EMPLOYEE ADDED");
        const std::size_t password = first.err.find(prefix + " PASSWORD ADDED");
        const std::size_t login = first.err.find(prefix + " INT PASSWORD ADDED");
        const std::size_t advice = first.err.find(prefix + " TPAYSLIP ADDED");
        // Only advice is compared with npos. npos is the largest size_t, so a missing earlier line
        // can never be less than a later position, and the chain already fails.
        EXPECT_TRUE(added < password && password < login && login < advice && advice != std::string::npos)
            << first.err;
        // The leading space keeps the count to the advice lines, one per stored document.
        EXPECT_EQ(LinesWith(first.err, " TPAYSLIP ADDED"), static_cast<long long>(stored.size()));

        // One portal password per employee, the same in the three tables.
        const auto portal = Column(dbs.publishing, "SELECT EMP_NO, E_PASS FROM EMPLOYEE");
        // INTPASS is keyed by ID, so equality with the EMPLOYEE map also shows that its IDs are
        // the employee numbers.
        const auto logins = Column(dbs.publishing, "SELECT ID, PASSWORD FROM INTPASS");
        const auto mails = Column(dbs.payroll, "SELECT EMP_NO, E_PASS FROM EMAIL");
        ASSERT_EQ(portal.size(), stored.size());
        EXPECT_EQ(logins, portal);
        EXPECT_EQ(mails, portal);
        for (const auto& [emp, secret] : portal) {
            EXPECT_EQ(secret.size(), 8u);
            EXPECT_EQ(first.err.find(secret), std::string::npos) << "portal password shown";
        }

        // Every advice opens with its employee's password only, AES-256 R6.
        for (const auto& [emp, pdf] : stored) {
            const std::string file = WriteTemp(pdf);
            // The password comes from the payroll's EMPLOYEE table. "R = 6" and "AESv3" in qpdf's
            // report are the encryption revision and the AES-256 method named above.
            const std::string encryption =
                testsupport::Shell("qpdf --show-encryption --password=" + Quote(passwords.at(emp)) + " " + Quote(file) +
                                   " 2>&1");
            EXPECT_NE(encryption.find("R = 6"), std::string::npos) << encryption;
            EXPECT_NE(encryption.find("AESv3"), std::string::npos) << encryption;
            // A changed password must be rejected, so only the exact password opens the document.
            EXPECT_NE(testsupport::Shell("qpdf --check --password=wrong-" + passwords.at(emp) + " " + Quote(file) +
                                         " 2>&1")
                          .find("invalid password"),
                      std::string::npos);
            const std::string text = testsupport::Shell("pdftotext -upw " + Quote(passwords.at(emp)) + " " +
                                                        Quote(file) + " - 2>/dev/null");
            EXPECT_NE(text.find(emp), std::string::npos) << emp;
            // A space before and a line end after a code mean it stands alone on a line of text;
            // no other employee's code may do so.
            for (const auto& [other, unused] : stored)
                if (other != emp) EXPECT_EQ(text.find(" " + other + "\n"), std::string::npos) << other;
        }

        // Again: one row per key holding the new document, passwords kept,
        // only the advice lines logged.
        RunResult second = RunTool(With(Session("generate", dbs.payroll), {"--yes"}));
        ASSERT_EQ(second.status, 0) << second.err;
        const auto restored = Advices(dbs.payroll);
        ASSERT_EQ(restored.size(), stored.size());
        // Same keys and count but new bytes for each employee: the second run replaced each row
        // rather than adding one.
        for (const auto& [emp, pdf] : restored) EXPECT_NE(pdf, stored.at(emp)) << emp;
        EXPECT_EQ(Advices(dbs.publishing), restored);
        EXPECT_EQ(Column(dbs.publishing, "SELECT EMP_NO, E_PASS FROM EMPLOYEE"), portal);
        EXPECT_EQ(LinesWith(second.err, "EMPLOYEE ADDED"), 0);
        // " PASSWORD ADDED" also matches the "INT PASSWORD ADDED" lines, so neither password line
        // may appear.
        EXPECT_EQ(LinesWith(second.err, "PASSWORD ADDED"), 0);
        EXPECT_EQ(LinesWith(second.err, " TPAYSLIP ADDED"), static_cast<long long>(stored.size()));

        // View lists the publishing database's advices and exports them byte for byte.
        const std::string exportDir = testsupport::MakeTempDir("advice-export") + "/out";
        RunResult view = RunTool(With(Session("view", dbs.payroll), {"--export", exportDir}));
        ASSERT_EQ(view.status, 0) << view.err;
        EXPECT_NE(view.err.find("Records : " + std::to_string(stored.size())), std::string::npos) << view.err;
        std::istringstream lines(view.out);
        std::set<std::string> listed;
        // Each output line is tab-separated, with the employee code first and the cycle last.
        for (std::string line; std::getline(lines, line);) {
            const std::string emp = line.substr(0, line.find('\t'));
            EXPECT_EQ(line.substr(line.rfind('\t') + 1), "E") << line;
            listed.insert(emp);
            // A missing export file reads as empty and fails the comparison below.
            std::ifstream in(exportDir + "/202405_E_" + emp + ".pdf", std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            EXPECT_EQ(bytes.str(), restored.at(emp)) << emp;
        }
        // at() above throws for an unknown code, so with equal sizes the listing names exactly the
        // stored employees.
        EXPECT_EQ(listed.size(), restored.size());

        // Clear at a publishing site with Week2 deletes the period's "E"
        // advices there and leaves the payroll's.
        RunResult clear = RunTool(With(Session("clear", dbs.payroll), {"--cycle", "2", "--yes"}));
        ASSERT_EQ(clear.status, 0) << clear.err;
        EXPECT_NE(clear.err.find("You have selected the option to clear the Internat Pay Advice.!"),
                  std::string::npos)
            << clear.err;
        EXPECT_TRUE(Advices(dbs.publishing).empty());
        EXPECT_EQ(Advices(dbs.payroll).size(), restored.size());
    }
}

TEST(ToolAdvices, PurgeRemovesEmployeesWithoutRecentAdvices) {
    for (const Databases& dbs : EnginePairs()) {
        SCOPED_TRACE(dbs.name);
        // Three demo employees leave room for the two this test needs, one made stale and one
        // kept.
        ASSERT_EQ(RunTool({"db", "init", "--db", dbs.payroll, "--demo", "3", "--period", "202405", "--publish-db",
                           dbs.publishing, "--host-dir", HostDir()})
                      .status,
                  0);
        ASSERT_EQ(RunTool(With(Session("generate", dbs.payroll), {"--yes"})).status, 0);
        const auto portal = Column(dbs.publishing, "SELECT EMP_NO, E_PASS FROM EMPLOYEE");
        ASSERT_GE(portal.size(), 2u);
        // The two lowest employee codes, since the map is ordered.
        const std::string stale = portal.begin()->first, recent = std::next(portal.begin())->first;
        {
            // The block closes both connections before the tool runs.
            auto pub = Open(dbs.publishing);
            // Only old advices for one, one in the cutoff month for the other.
            pub->Execute("UPDATE TPAYSLIP SET PERIOD='202206' WHERE EMPCODE=:E", {db::Param::Text("E", stale)});
            pub->Execute("UPDATE TPAYSLIP SET PERIOD='202207' WHERE EMPCODE=:E", {db::Param::Text("E", recent)});
            auto payroll = Open(dbs.payroll);
            // An UPDATE only changes an existing CUSTOMID1 row; it inserts none.
            payroll->Execute("UPDATE CUSTOM SET PARAMETER='STAFFER_NIMBLEX' WHERE PROGRAM='CUSTOMID1'");
        }
        const std::string log = testsupport::MakeTempDir("purge") + "/log.pdf";
        // --out names the PDF log report that is read back with pdftotext below.
        RunResult purge = RunTool({"purge", "--db", dbs.payroll, "--user", "ADMIN", "--period", "202401", "--host-dir",
                                   HostDir(), "--yes", "--out", log});
        ASSERT_EQ(purge.status, 0) << purge.err;
        EXPECT_NE(purge.err.find("You have selected the option to purge the Internat Pay Advice.!"), std::string::npos);
        const auto left = Column(dbs.publishing, "SELECT EMP_NO, E_PASS FROM EMPLOYEE");
        // The stale employee must be gone from all four tables across both databases.
        EXPECT_EQ(left.count(stale), 0u);
        EXPECT_EQ(left.count(recent), 1u);
        EXPECT_EQ(Column(dbs.publishing, "SELECT ID, PASSWORD FROM INTPASS").count(stale), 0u);
        EXPECT_EQ(Column(dbs.payroll, "SELECT EMP_NO, E_PASS FROM EMAIL").count(stale), 0u);
        EXPECT_EQ(Column(dbs.publishing, "SELECT EMPCODE, PERIOD FROM TPAYSLIP").count(stale), 0u);
        // The recent employee keeps its advice with the 202207 period; at() throws and fails the
        // test if that row is missing.
        EXPECT_EQ(Column(dbs.publishing, "SELECT EMPCODE, PERIOD FROM TPAYSLIP").at(recent), "202207");
        const std::string report = testsupport::Shell("pdftotext " + Quote(log) + " -");
        EXPECT_NE(report.find("LOG Report"), std::string::npos) << report;
        EXPECT_NE(report.find("Employee# " + stale + " Delete employee records"), std::string::npos) << report;
        // No portal password may appear in the purge's output.
        for (const auto& [emp, secret] : portal) EXPECT_EQ(purge.err.find(secret), std::string::npos);
    }
}

TEST(ToolAdvices, WithoutPublishingTheAdvicesStayInThePayrollDatabase) {
    // A SQLite file only, with no publishing database given to init.
    const std::string path = testsupport::MakeTempDir("advice-plain") + "/payroll.db";
    ASSERT_EQ(RunTool({"db", "init", "--db", path, "--demo", "4", "--period", "202405", "--host-dir", HostDir()}).status,
              0);
    RunResult generate = RunTool(With(Session("generate", path), {"--yes", "--claim1"}));
    ASSERT_EQ(generate.status, 0) << generate.err;
    const auto claims = Advices(path, "C");
    ASSERT_FALSE(claims.empty());
    RunResult view = RunTool(Session("view", path));
    EXPECT_NE(view.err.find("Lookup"), std::string::npos) << view.err;
    // Each listed line ends with its cycle after a tab, so this counts the claim advices in the
    // listing.
    EXPECT_EQ(LinesWith(view.out, "\tC\n"), static_cast<long long>(claims.size()));
    // End Month with Claim 1 stores under "C"; Clear of the same dialog deletes "E" only.
    RunResult clear = RunTool(With(Session("clear", path), {"--claim1", "--yes"}));
    ASSERT_EQ(clear.status, 0) << clear.err;
    EXPECT_NE(clear.err.find("You have selected the option to clear the Internet Pay Advice.!"), std::string::npos);
    EXPECT_EQ(Advices(path, "C"), claims);
    ASSERT_EQ(RunTool(Session("clear", path)).status, 1) << "declined without --yes";
}

}  // namespace
