// Every statement the module sends while it runs the Payslip action over a
// demo employer, collected as the code sends it, then run on an empty schema
// of the same engine. A statement that the translation or a schema cannot take
// fails here, whichever site variant or sort order sends it, instead of at
// the one site that happens to use it.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "app/PayslipRunSession.h"
#include "db/Connection.h"
#include "demo/DemoGenerator.h"
#include "report/engine/PageSink.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"

namespace {

struct Sent {
    std::string text;
    db::Params params;  // of the first time it was sent
};

// Collects each distinct statement text once, in the order first sent.
class Collector {
public:
    Collector() {
        db::Connection::SetStatementObserver([this](const std::string& sql, const db::Params& params) {
            if (!paused_ && seen_.emplace(sql, sent_.size()).second) sent_.push_back({sql, params});
        });
    }
    ~Collector() { db::Connection::SetStatementObserver({}); }
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;
    const std::vector<Sent>& sent() const { return sent_; }
    // The test's own statements are not the module's.
    void Pause(bool paused) { paused_ = paused; }

private:
    bool paused_ = false;
    std::map<std::string, std::size_t> seen_;
    std::vector<Sent> sent_;
};

class Discard : public report::PageSink {
public:
    void AddPage(const report::Page&) override {}
};

// A site as its CUSTOM rows and the host's arguments make it.
struct Site {
    const char* name;
    const char* program;    // CUSTOM row PROGRAM, empty for none
    const char* parameter;  // its PARAMETER
    const char* companyMode;
    const char* hostSiteKey;
    const char* user;
};

const Site kSites[] = {
    {"standard", "", "", "", "", "ADMIN"},
    {"non-payable allowance line", "CUSTOMID2", "ZQB", "", "", "ADMIN"},
    {"one overtime total line", "CUSTOMID2", "OTLIMIT", "", "", "ADMIN"},
    {"lateness label", "CUSTOMID2", "LATENESS", "", "", "ADMIN"},
    {"second claims statement", "CUSTOMID2", "BELMONTIQ", "", "", "ADMIN"},
    {"output folder panel", "CUSTOMID2", "TREMONDA", "", "", "ADMIN"},
    {"foreign entries and currency split", "CUSTOMID1", "OSTRAVELK", "", "", "ADMIN"},
    {"claim section", "CUSTOMID1", "PAYSLIP_CJ", "", "", "ADMIN"},
    {"other payroll merge", "CUSTOMID3", "KESTRAVO", "", "", "ADMIN"},
    {"rows of the site mailbox", "CUSTOMID5", "PALUMBRINE", "", "", "ADMIN"},
    {"company code mode", "", "", "COID", "", "ADMIN"},
    {"casual workers by department", "", "", "CASUAL_COID", "HARBOURLY", "ADMIN"},
    {"diagnostic user", "", "", "", "", "ZURUREDE"},
};

std::vector<Sent> CollectFromDemo(const testsupport::EngineCase& engine) {
    auto connection = engine.Create();
    demo::DemoOptions demo;
    demo.employees = 40;
    demo.period = "202405";
    demo::GenerateDemo(*connection, demo);
    const db::ConnectOptions o = engine.Options();
    host::StartupOptions startup;
    startup.hostDir = testsupport::MakeTempDir("sent") + "/";
    startup.settings.tablePassword = o.tablePassword;
    startup.settings.siteMailbox = "hr@demo-payroll.example";

    Collector collector;
    for (const Site& site : kSites) {
        SCOPED_TRACE(site.name);
        collector.Pause(true);
        connection->Execute("DELETE FROM CUSTOM WHERE PROGRAM IN ('CUSTOMID1','CUSTOMID2','CUSTOMID3','CUSTOMID5')");
        if (*site.program)
            connection->Execute("INSERT INTO CUSTOM (ID, PROGRAM, PARAMETER) VALUES (9001, :P, :V)",
                                {db::Param::Text("P", site.program), db::Param::Text("V", site.parameter)});
        collector.Pause(false);
        host::HostArguments args;
        args.UserId = site.user;
        args.Period = 202405;
        args.ConnectPath = engine.ConnectPath();
        args.CompanyMode = site.companyMode;
        args.HostSiteKey = site.hostSiteKey;
        ui::ScriptedUserInterface ui;
        app::PayslipRunSession payslip(args, startup, ui);
        payslip.actions().SetPreviewOutput([] { return std::make_unique<Discard>(); });
        run::TRptParamPaySlip& dialog = payslip.dialog();
        // Every sort order on the standard site; the variants with both
        // monthly cycles and every extra cycle of the run.
        if (std::string(site.name) == "standard") {
            for (int sort = 0; sort < 12; ++sort) {
                dialog.SetSort(sort);
                EXPECT_TRUE(dialog.PreviewRun()) << "sort " << sort;
            }
        } else {
            dialog.SetRadioGroup1(4);
            run::RunParameters& p = dialog.Parameters();
            p.Week1 = p.Week2 = p.Week3 = p.Week4 = p.Week5 = true;
            p.BonusBox = p.SpecBox = p.CheckBoxCLAIM1 = p.CheckBoxCLAIM2 = true;
            EXPECT_TRUE(dialog.PreviewRun());
        }
    }
    return collector.sent();
}

bool IsQuery(const std::string& sql) {
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    std::string word;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
    return word == "SELECT" || word == "WITH";
}

class SentStatements : public testing::TestWithParam<testsupport::EngineCase> {};

// Collected on each engine, since some statements are sent on one engine only
// (the report rows of an embedded database are read employee by employee).
TEST_P(SentStatements, EveryStatementTheActionsSendRunsOnAnEmptySchema) {
    const std::vector<Sent> sent = CollectFromDemo(GetParam());
    ASSERT_FALSE(sent.empty());
    RecordProperty("statements", static_cast<int>(sent.size()));
    auto c = GetParam().Create();
    for (const Sent& s : sent) {
        try {
            if (IsQuery(s.text)) {
                for (db::Cursor cursor = c->Query(s.text, s.params); cursor.Next();) {
                }
            } else {
                c->Execute(s.text, s.params);
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << s.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SentStatements, testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
