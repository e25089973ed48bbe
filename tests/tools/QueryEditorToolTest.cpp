// End-to-end: saved queries written, listed and deleted through the tool's
// query commands on every engine, on the demo employer.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ToolRunner.h"
#include "db/Connection.h"
#include "support/Shell.h"
#include "support/TestDatabase.h"

namespace {

using testsupport::Quote;
using testsupport::RunResult;
using testsupport::RunTool;

const testsupport::ToolHost& Host() {
    static const testsupport::ToolHost host("query-tool-key");
    return host;
}

std::string HostDir() { return Host().dir; }

std::unique_ptr<db::Connection> Open(const std::string& path) { return Host().Open(path); }

using Database = testsupport::EnginePath;

// A fresh demo database of each engine.
std::vector<Database> DemoDatabases() {
    // Thirty demo employees on each engine, in fresh paths. A failed init is reported, but the
    // remaining engines are still prepared.
    std::vector<Database> dbs = testsupport::NewDatabasePaths("payroll");
    for (const Database& d : dbs) {
        RunResult r = RunTool(
            {"db", "init", "--db", d.path, "--demo", "30", "--period", "202405", "--host-dir", HostDir()});
        EXPECT_EQ(r.status, 0) << d.name << ": " << r.err;
    }
    return dbs;
}

std::vector<std::string> Query(const std::string& command, const std::string& code, const std::string& db,
                               const std::vector<std::string>& more = {}) {
    // The command and code come first, then the shared session arguments; `more` is appended last.
    std::vector<std::string> args{"query", command, code, "--db", db, "--user", "ADMIN", "--period", "202405",
                                  "--host-dir", HostDir()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// CODE:DESCRIPTION of every header, and the lines of one code as
// "STATUS|FIELD|OP|VALUE|STATUS2|RELATION" in ID order.
std::vector<std::string> Headers(db::Connection& c) {
    std::vector<std::string> headers;
    // Ordered by CODE, so header lists can be compared and added to by sorted position.
    for (auto r = c.Query("SELECT CODE, DESCRIPTION FROM QUERYHD ORDER BY CODE"); r.Next();)
        headers.push_back(r.Text("CODE") + ":" + r.Text("DESCRIPTION"));
    return headers;
}
std::vector<std::string> Lines(db::Connection& c, const std::string& code) {
    std::vector<std::string> lines;
    for (auto r = c.Query("SELECT * FROM QUERY WHERE CODE = :CODE ORDER BY ID", {db::Param::Text("CODE", code)});
         r.Next();)
        lines.push_back(r.Text("STATUS") + "|" + r.Text("FIELD") + "|" + r.Text("OP") + "|" + r.Text("VALUE") + "|" +
                        r.Text("STATUS2") + "|" + r.Text("RELATION"));
    return lines;
}

class QueryEditorToolTest : public ::testing::Test {
protected:
    // The databases are built once and shared by both tests, so each test must leave them as it
    // found them. The first test deletes what it saves; the second saves nothing.
    static void SetUpTestSuite() { databases_ = new std::vector<Database>(DemoDatabases()); }
    static void TearDownTestSuite() { delete databases_; }
    static std::vector<Database>* databases_;
};
std::vector<Database>* QueryEditorToolTest::databases_ = nullptr;

TEST_F(QueryEditorToolTest, SaveShowPreviewAndDeleteAQuery) {
    for (const Database& d : *databases_) {
        SCOPED_TRACE(d.name);
        // Dictionary 12 is SEX, 5 DEPARTMENT_CODE; "Like" is stored as "%".
        RunResult r = RunTool(Query("save", "women", d.path,
                                    {"--description", "Women in S departments", "--line", "(|12|=|F||AND",
                                     "--line", "|5|Like|S%|)|"}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "query WOMEN saved: 2 lines\n");
        auto c = Open(d.path);
        EXPECT_EQ(Lines(*c, "WOMEN"),
                  (std::vector<std::string>{"(|SEX|=|F||AND", "|DEPARTMENT_CODE|%|S%|)|"}));

        // Saving again replaces the lines, keeping the description.
        r = RunTool(Query("save", "WOMEN", d.path, {"--line", "|12|=|F||"}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(*c, "WOMEN"), std::vector<std::string>{"|SEX|=|F||"});
        const auto headers = Headers(*c);
        // Searched among all headers, since the database also holds other queries such as SALES.
        EXPECT_NE(std::find(headers.begin(), headers.end(), "WOMEN:Women in S departments"), headers.end());

        const std::string pdf = testsupport::MakeTempDir("query-listing") + "/women.pdf";
        r = RunTool(Query("preview", "WOMEN", d.path, {"--out", pdf}));
        ASSERT_EQ(r.status, 0) << r.err;
        // The output must start with this text; the rest of the line is not checked.
        EXPECT_EQ(r.out.rfind("query listing pages written to " + pdf + ": ", 0), 0u) << r.out;
        const std::string text = testsupport::Shell("pdftotext " + Quote(pdf) + " -");
        EXPECT_NE(text.find("Query Listing : Women in S departments"), std::string::npos) << text;
        EXPECT_NE(text.find("Total Employee"), std::string::npos) << text;

        // Without --yes and with no terminal the question is answered No.
        r = RunTool(Query("delete", "WOMEN", d.path));
        EXPECT_EQ(r.status, 1);
        // The declined delete leaves the single line in place.
        EXPECT_EQ(Lines(*c, "WOMEN").size(), 1u);
        r = RunTool(Query("delete", "WOMEN", d.path, {"--yes"}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "query WOMEN deleted\n");
        EXPECT_TRUE(Lines(*c, "WOMEN").empty());
        auto left = Headers(*c);
        // Putting the deleted header back at its sorted place must give the list from before the
        // delete, so the delete removed exactly WOMEN's header.
        left.insert(std::lower_bound(left.begin(), left.end(), "WOMEN:"), "WOMEN:Women in S departments");
        EXPECT_EQ(left, headers);
    }
}

// A refused query exits 1 with one line saying why, and writes nothing.
TEST_F(QueryEditorToolTest, RefusedLinesWriteNothing) {
    struct Case {
        const char* name;
        const char* code;
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"a number the dictionary does not offer", "BAD", "|999|=|F||",
         "Query BAD, line 1: field number '999' is not in the dictionary"},
        {"a condition smuggled into a number", "BAD", "|40|>|40 OR 1=1||", "Query BAD line 1: '40 OR 1=1' is not a number"},
        {"an operator outside the choices", "BAD", "|12|==|F||", "Query BAD line 1: operator '==' is not allowed"},
        {"a reserved code", "ALL", "|12|=|F||", "reserved code!"},
        {"replacing a query by a bad line", "SALES", "|12|=|F|))|", ""},
    };
    for (const Database& d : *databases_) {
        auto c = Open(d.path);
        // Snapshots taken before any case and compared after each one.
        const auto headers = Headers(*c);
        const auto sales = Lines(*c, "SALES");
        for (const Case& k : cases) {
            SCOPED_TRACE(d.name + ": " + k.name);
            RunResult r = RunTool(Query("save", k.code, d.path, {"--description", "Bad", "--line", k.line}));
            // Every case exits 1 with one error line; the exact text is checked only where the
            // case gives one.
            EXPECT_EQ(r.status, 1);
            if (*k.message) EXPECT_EQ(r.err, std::string(k.message) + "\n");
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(Headers(*c), headers);
            EXPECT_EQ(Lines(*c, "BAD").size(), 0u);
            // A refused replacement keeps SALES's previous lines, so nothing is written when a
            // line fails.
            EXPECT_EQ(Lines(*c, "SALES"), sales);
        }
        // A code longer than the box is refused, never cut to one that names another query.
        RunResult r = RunTool(Query("delete", "SALESTEAM", d.path, {"--yes"}));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "Query code \"SALESTEAM\" is longer than 8 characters\n");
        EXPECT_EQ(Headers(*c), headers);
        EXPECT_EQ(Lines(*c, "SALES"), sales);
    }
}

}  // namespace
