// The payload table through the payslip tool on every engine: the session
// options the host passes (user id, query code, company name), the run's
// From and To, a saved query's description and line value, a settings-file
// value, and an employee's name and department printed on the payslip PDF.
// A value the command line cannot carry (a NUL byte) is left to the
// library suites.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Payloads.h"
#include "db/Connection.h"
#include "support/Shell.h"
#include "support/TestDatabase.h"
#include "util/Text.h"

namespace injection {
namespace {

using testsupport::EngineCase;

struct ToolRun {
    int status = -1;
    std::string out, err;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the tool with its arguments passed straight to exec, so that a value
// of 100 KB (or a quote) reaches it as given, with no shell in between.
ToolRun Tool(const std::vector<std::string>& args) {
    const std::string dir = testsupport::MakeTempDir("inject-tool");
    std::vector<char*> argv;
    std::string tool = PAYSLIP_TOOL;
    argv.push_back(tool.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open((dir + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(tool.c_str(), argv.data());
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    ToolRun r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = ReadFile(dir + "/out");
    r.err = ReadFile(dir + "/err");
    return r;
}

// The query editor's description box and value cell take this many characters.
constexpr int kDescriptionBox = 30;
constexpr int kValueCell = 40;

bool CarriedByCommandLine(const Payload& p) { return p.text.find('\0') == std::string::npos; }

// What the payslip fonts can print and pdftotext reads back as typed.
bool Printable(const Payload& p) {
    for (const char* name : {"nul-byte", "long-100k", "cjk", "tamil", "emoji", "latin1-bytes"})
        if (p.name == name) return false;
    return true;
}

class ToolInjection : public ::testing::TestWithParam<EngineCase> {
protected:
    void SetUp() override {
        hostDir = testsupport::MakeTempDir("inject-host");
        std::ofstream(hostDir + "/KORAL.Ini") << "[SETTING]\nTablePassword=" << testsupport::TestTablePassword()
                                              << "\n";
        if (GetParam().name == "postgresql") {
            GetParam().Create(false);
            path = GetParam().ConnectPath();
        } else {
            path = testsupport::MakeTempDir("inject-db") + (GetParam().name == "sqlite-file" ? "/payroll.db" : "/payroll");
        }
        const ToolRun init = Tool({"db", "init", "--db", path, "--demo", "12", "--seed", "3", "--period", "202405",
                                   "--host-dir", hostDir});
        ASSERT_EQ(init.status, 0) << init.err;
        db::ConnectOptions o;
        o.connectPath = path;
        o.tablePassword = testsupport::TestTablePassword();
        c = db::Connection::Open(o);
        ASSERT_EQ(Tool(Session({"build"}, "ADMIN")).status, 0);
        adminLines = Lines("ADMIN");
        ASSERT_FALSE(adminLines.empty());
        const std::vector<std::string> first = Rows(*c, "SELECT MIN(EMP_NO) FROM PAYSLIP WHERE USERID='ADMIN'");
        empNo = first.at(0);
        for (const std::string& l : adminLines)
            if (l.rfind(empNo + "|", 0) == 0) empLines.push_back(l);
    }

    std::vector<std::string> Session(std::vector<std::string> command, const std::string& user,
                                     const std::vector<std::string>& more = {}) {
        for (const std::string& a : {std::string("--db"), path, std::string("--user"), user, std::string("--period"),
                                     std::string("202405"), std::string("--host-dir"), hostDir})
            command.push_back(a);
        command.insert(command.end(), more.begin(), more.end());
        return command;
    }

    std::vector<std::string> Lines(const std::string& user) {
        return Rows(*c, "SELECT EMP_NO,PRTLINE,DESC1,AMT1 FROM PAYSLIP WHERE USERID=:U ORDER BY EMP_NO,PRTLINE,ID",
                    {db::Param::Text("U", user)});
    }

    // A failed command says why on standard error, and never as a parse
    // error of a statement the value ended early.
    static void ExpectCleanFailure(const ToolRun& r, const std::string& label) {
        EXPECT_EQ(r.status, 1) << label << ": " << r.err;
        EXPECT_FALSE(r.err.empty()) << label;
        for (const char* parse : {"syntax", "unrecognized token", "unterminated", "incomplete input"})
            EXPECT_EQ(r.err.find(parse), std::string::npos) << label << ": the statement changed: " << r.err;
    }

    std::string hostDir, path, empNo;
    std::unique_ptr<db::Connection> c;
    std::vector<std::string> adminLines, empLines;
};

// --from/--to on a name range, and the session's user id, query code and
// company name: the range selects exactly the employee named so, a user
// builds only the lines under its own id. Period, cycle and sort take only
// their own forms.
TEST_P(ToolInjection, SessionAndRangeOptions) {
    for (const Payload& p : Payloads()) {
        if (!CarriedByCommandLine(p)) continue;
        const std::string label = Label("tool build", p, GetParam());
        const RowCounts before = CountRows(*c);
        const bool named = DataOrRefusal(label + " (stored as EMP_NAME)", StorableOn(p, GetParam(), 40), [&] {
            c->Execute("UPDATE EMPLOYEE SET EMP_NAME=:N WHERE EMP_NO=:E",
                       {db::Param::Text("N", p.text), db::Param::Text("E", empNo)});
        });
        const ToolRun range = Tool(Session({"build"}, "ADMIN", {"--sort", "1", "--from", p.text, "--to", p.text}));
        if (ValidTextOn(p, GetParam())) {
            EXPECT_EQ(range.status, 0) << label << " --from/--to: " << range.err;
            EXPECT_EQ(Lines("ADMIN"), named ? empLines : std::vector<std::string>{}) << label << " --from/--to";
        } else {
            ExpectCleanFailure(range, label + " --from/--to");
        }

        const ToolRun user = Tool(Session({"build"}, p.text, {"--query-code", p.text, "--company-name", p.text}));
        if (ValidTextOn(p, GetParam())) {
            EXPECT_EQ(user.status, 0) << label << " --user: " << user.err;
        } else {
            ExpectCleanFailure(user, label + " --user");
        }
        if (ValidTextOn(p, GetParam())) {
            EXPECT_EQ(Lines(p.text), std::vector<std::string>{}) << label << ": the user sees nobody";
        }

        // Options with a fixed form refuse the value as wrong usage before
        // anything is opened.
        for (const char* option : {"--period", "--cycle", "--sort"}) {
            std::vector<std::string> args = {"build", "--db", path, "--user", "ADMIN", "--host-dir", hostDir,
                                              option, p.text};
            if (std::string(option) != "--period") args.insert(args.end(), {"--period", "202405"});
            const ToolRun usage = Tool(args);
            EXPECT_EQ(usage.status, 2) << label << " " << option << ": " << usage.err;
        }

        // A saved query of that code does not exist: refused by name.
        const ToolRun query = Tool(Session({"build"}, "ADMIN", {"--query", p.text}));
        ExpectCleanFailure(query, label + " --query");

        ASSERT_EQ(Tool(Session({"build"}, "ADMIN")).status, 0) << label;
        c->Execute("UPDATE EMPLOYEE SET EMP_NAME='PLAIN NAME' WHERE EMP_NO=:E", {db::Param::Text("E", empNo)});
        EXPECT_EQ(Lines("ADMIN"), adminLines) << label;
        ExpectTablesIntact(before, CountRows(*c), {"PAYSLIP", "AUDITDET"}, label);
    }
}

// query save --description and --line: stored as typed, or cut to the
// editor box's width as the editor cuts whatever is typed; shown back by
// query show and sql, and its value selects as a literal.
TEST_P(ToolInjection, SavedQueryOptions) {
    const std::vector<std::string> no =
        Rows(*c, "SELECT NO2 FROM RTABLE WHERE DATABASE1='EMPLOYEE' AND FIELD='EMP_NAME' AND NO2>0");
    ASSERT_FALSE(no.empty()) << "the demo dictionary offers EMP_NAME";
    for (const Payload& p : Payloads()) {
        if (!CarriedByCommandLine(p)) continue;
        const std::string label = Label("tool query save", p, GetParam());
        const RowCounts before = CountRows(*c);
        const ToolRun save = Tool(Session({"query", "save", "INJ"}, "ADMIN",
                                          {"--description", p.text, "--line", "|" + no[0] + "|=|" + p.text + "||"}));
        if (ValidTextOn(p, GetParam())) {
            EXPECT_EQ(save.status, 0) << label << ": " << save.err;
        }
        if (save.status == 0) {
            EXPECT_EQ(Rows(*c, "SELECT DESCRIPTION FROM QUERYHD WHERE CODE='INJ'"),
                      std::vector<std::string>{util::SubText(p.text, 1, kDescriptionBox)})
                << label;
            EXPECT_EQ(Rows(*c, "SELECT VALUE FROM QUERY WHERE CODE='INJ'"),
                      std::vector<std::string>{util::SubText(p.text, 1, kValueCell)})
                << label;
            const ToolRun show = Tool(Session({"query", "show", "INJ"}, "ADMIN"));
            EXPECT_EQ(show.status, 0) << label << ": " << show.err;
            const ToolRun sql = Tool(Session({"query", "sql", "INJ"}, "ADMIN"));
            EXPECT_EQ(sql.status, 0) << label << ": " << sql.err;
            const ToolRun use = Tool(Session({"build"}, "ADMIN", {"--query", "INJ"}));
            EXPECT_EQ(use.status, 0) << label << " build --query: " << use.err;
            EXPECT_EQ(Lines("ADMIN"), std::vector<std::string>{}) << label << ": nobody is named so";
            const ToolRun del = Tool(Session({"query", "delete", "INJ", "--yes"}, "ADMIN"));
            EXPECT_EQ(del.status, 0) << label << ": " << del.err;
        } else {
            ExpectCleanFailure(save, label);
        }
        ExpectTablesIntact(before, CountRows(*c), {"PAYSLIP"}, label);
    }
}

// An employee's name and the description of its department printed on the
// payslip come out of the PDF as stored.
TEST_P(ToolInjection, NameAndDepartmentPrintVerbatim) {
    const std::string dir = testsupport::MakeTempDir("inject-pdf");
    for (const Payload& p : Payloads()) {
        if (!Printable(p)) continue;
        const std::string label = Label("payslip PDF", p, GetParam());
        // "D " first, so that the name and the department read apart.
        const bool department = util::CharCount(p.text) <= 28;
        const std::string deptText = department ? "D " + p.text : "PLAIN DEPARTMENT";
        c->Execute("UPDATE EMPLOYEE SET EMP_NAME=:N WHERE EMP_NO=:E",
                   {db::Param::Text("N", p.text), db::Param::Text("E", empNo)});
        c->Execute("UPDATE CODE SET \"DESC\"=:D WHERE CATEGORY='DEP' AND CODE=(SELECT DEPARTMENT_CODE FROM EMPLOYEE "
                   "WHERE EMP_NO=:E)",
                   {db::Param::Text("D", deptText), db::Param::Text("E", empNo)});
        const std::string pdf = dir + "/" + p.name + ".pdf";
        const ToolRun r = Tool(Session({"preview"}, "ADMIN", {"--sort", "0", "--from", empNo, "--to", empNo, "--out", pdf}));
        ASSERT_EQ(r.status, 0) << label << ": " << r.err;
        const std::string text = testsupport::Shell("pdftotext " + pdf + " -");
        EXPECT_NE(text.find(": " + p.text + "\n"), std::string::npos) << label << ": name not printed verbatim:\n" << text;
        EXPECT_NE(text.find(": " + deptText + "\n"), std::string::npos) << label << ": department:\n" << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ToolInjection, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace injection
