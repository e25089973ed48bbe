// The publishing window on every engine, with the payroll and the publishing
// database each a database of its own: uploads, the portal password, faults in
// the middle of an upload, the purge and its log report, the connect path.

#include "epayslip/PublishingWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/Redaction.h"
#include "epayslip/EmployeePassword.h"
#include "epayslip/PayAdviceStore.h"
#include "host/SettingsFile.h"
#include "report/engine/PageSink.h"
#include "support/InjectedFault.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"
#include "util/Text.h"

namespace epayslip {
namespace {

using testsupport::InjectedFault;

using Kind = ui::ScriptedUserInterface::EventKind;
using Lines = std::vector<std::string>;

constexpr const char* kDbPassword = "Db-Secret-4471";

void WriteIni(const std::string& dir, const std::string& text) {
    std::ofstream(dir + "/KORAL.Ini") << text;
}

// What the publishing database holds of one employee.
struct Published {
    std::optional<std::string> portalPassword;  // EMPLOYEE.E_PASS; nullopt without the row
    std::optional<std::string> loginPassword;   // INTPASS.PASSWORD
    int advices = 0;                            // TPAYSLIP rows of any period

    bool Whole() const { return portalPassword && loginPassword && advices > 0; }
    bool None() const { return !portalPassword && !loginPassword && advices == 0; }
};

class PublishingTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    void SetUp() override {
        payroll = GetParam().Create();
        pub = GetParam().Create();
        pubPath = GetParam().ConnectPath();
        hostDir = testsupport::MakeTempDir("publish-host");
        WriteIni(hostDir, "[PATH]\nREMOTE_DIR=" + pubPath + "\n");
        session = testsupport::StandardSession();
        session.CompanyCode = "ACME";
        settings.tablePassword = testsupport::TestTablePassword();
        settings.dbPassword = kDbPassword;
    }

    std::unique_ptr<PublishingWindow> Window() {
        return std::make_unique<PublishingWindow>(*payroll, session, hostDir, settings, ui);
    }

    static PublishedEmployee Employee(const std::string& empNo, const std::string& name = "Tan Ah Kow") {
        PublishedEmployee e;
        e.EMP_NO = empNo;
        e.EMP_NAME = name;
        e.NEW_IC = "S1234567D";
        e.PAY_GROUP = "MTH";
        e.EMP_ALIAS = "AK";
        e.INCOME_TAX_AC_NO = "IT-1";
        e.EMP_PASS_AC_NO = "EP-1";
        e.PASSPORT_NO = "K1234";
        e.HIRED_DATE = "2020-01-15";
        e.EMAIL_AC_NO = "ak@example.com";
        e.DEPARTMENT_CODE = "D1";
        e.COST_CENTRE_CODE = "CC1";
        return e;
    }

    static std::string Pdf(const std::string& tag) { return "%PDF-1.4\n% " + tag + "\n%%EOF\n"; }

    Published Read(const std::string& empNo) {
        Published p;
        const db::Params emp = {db::Param::Text("EMP_NO", empNo)};
        if (db::Cursor c = pub->Query("SELECT E_PASS FROM EMPLOYEE WHERE EMP_NO=:EMP_NO", emp); c.Next())
            p.portalPassword = c.Text("E_PASS");
        if (db::Cursor c = pub->Query("SELECT PASSWORD FROM INTPASS WHERE ID=:EMP_NO", emp); c.Next())
            p.loginPassword = c.Text("PASSWORD");
        db::Cursor c = pub->Query("SELECT COUNT(*) AS N FROM TPAYSLIP WHERE EMPCODE=:EMP_NO", emp);
        c.Next();
        p.advices = static_cast<int>(c.Int("N"));
        return p;
    }

    // EMAIL rows of the payroll database: PERIOD and E_PASS of each.
    std::vector<std::pair<std::string, std::string>> EmailRows(const std::string& empNo) {
        std::vector<std::pair<std::string, std::string>> rows;
        db::Cursor c = payroll->Query("SELECT PERIOD,E_PASS FROM EMAIL WHERE EMP_NO=:EMP_NO",
                                      {db::Param::Text("EMP_NO", empNo)});
        while (c.Next()) rows.emplace_back(c.Text("PERIOD"), c.Text("E_PASS"));
        return rows;
    }

    std::string Column(const std::string& empNo, const std::string& column) {
        db::Cursor c = pub->Query("SELECT " + column + " FROM EMPLOYEE WHERE EMP_NO=:EMP_NO",
                                  {db::Param::Text("EMP_NO", empNo)});
        return c.Next() ? c.Text(column) : "<no row>";
    }

    Lines ErrorLog(const std::string& user) {
        Lines lines;
        db::Cursor c = payroll->Query("SELECT MSG FROM ERRORLOG WHERE USERID=:U ORDER BY ID", {db::Param::Text("U", user)});
        while (c.Next()) lines.push_back(c.Text("MSG"));
        return lines;
    }

    // No secret in anything the window showed, logged or wrote to ERRORLOG.
    void ExpectNoSecrets(const PublishingWindow& window, std::vector<std::string> secrets) {
        db::Cursor c = pub->Query("SELECT E_PASS FROM EMPLOYEE");
        while (c.Next()) secrets.push_back(c.Text("E_PASS"));
        secrets.push_back(kDbPassword);
        secrets.push_back(testsupport::TestTablePassword());
        Lines texts = window.Log();
        for (const auto& event : ui.Events()) texts.push_back(event.text);
        db::Cursor log = payroll->Query("SELECT MSG FROM ERRORLOG");
        while (log.Next()) texts.push_back(log.Text("MSG"));
        for (const std::string& secret : secrets) {
            ASSERT_FALSE(secret.empty());
            for (const std::string& text : texts) EXPECT_EQ(text.find(secret), std::string::npos) << text;
        }
    }

    std::unique_ptr<db::Connection> payroll;
    std::unique_ptr<db::Connection> pub;
    std::string pubPath;
    std::string hostDir;
    host::TSessionContext session;
    host::Settings settings;
    ui::ScriptedUserInterface ui;
};

TEST_P(PublishingTest, FirstUploadCreatesEverythingLaterOnesOnlyTheAdvice) {
    session.Site.DiagnosticUser = true;
    auto window = Window();
    EXPECT_EQ(ui.Texts(Kind::Message), Lines{"ConnectPath : " + db::RedactConnectPath(pubPath)});

    ASSERT_TRUE(window->PublishEmployeeAdvice(Employee("E01"), "202405", Pdf("may"), "E01.pdf", "E"));
    EXPECT_EQ(window->Log(), (Lines{"EMPLOYEE : E01 EMPLOYEE ADDED", "EMPLOYEE : E01 PASSWORD ADDED",
                                    "EMPLOYEE : E01 INT PASSWORD ADDED", "EMPLOYEE : E01 TPAYSLIP ADDED"}));
    EXPECT_EQ(window->StatusText(), "Upload Employeee : E01 Success.");
    Published first = Read("E01");
    ASSERT_TRUE(first.Whole());
    const std::string password = *first.portalPassword;
    EXPECT_EQ(password.size(), kPasswordLength);
    EXPECT_TRUE(IsAcceptedPassword(password));
    EXPECT_EQ(first.loginPassword, password);
    EXPECT_EQ(EmailRows("E01"), (std::vector<std::pair<std::string, std::string>>{{"202405", password}}));
    {
        db::Cursor login = pub->Query("SELECT REPASSWORD,COMPANY FROM INTPASS WHERE ID='E01'");
        ASSERT_TRUE(login.Next());
        EXPECT_EQ(login.Text("REPASSWORD"), "1");
        EXPECT_EQ(login.Text("COMPANY"), "ACME");
    }
    EXPECT_EQ(Column("E01", "HIRED_DATE"), "2020-01-15");
    EXPECT_EQ(Column("E01", "EMP_NAME"), "Tan Ah Kow");
    EXPECT_EQ(Column("E01", "COST_CENTRE_CODE"), "CC1");
    EXPECT_EQ(ReadPayAdvice(*pub, "E01", "202405", "E"), Pdf("may"));

    // Another period: the record is refreshed, the password stays everywhere.
    ASSERT_TRUE(window->PublishEmployeeAdvice(Employee("E01", "Tan Ah Kow Jr"), "202406", Pdf("june"), "E01.pdf", "E"));
    EXPECT_EQ(window->Log().size(), 5u);
    EXPECT_EQ(window->Log().back(), "EMPLOYEE : E01 TPAYSLIP ADDED");
    Published second = Read("E01");
    EXPECT_EQ(second.portalPassword, password);
    EXPECT_EQ(second.loginPassword, password);
    EXPECT_EQ(second.advices, 2);
    EXPECT_EQ(EmailRows("E01"), (std::vector<std::pair<std::string, std::string>>{{"202405", password}}));
    EXPECT_EQ(Column("E01", "EMP_NAME"), "Tan Ah Kow Jr");

    // The same key again replaces the document in place.
    ASSERT_TRUE(window->PublishEmployeeAdvice(Employee("E01"), "202406", Pdf("june again"), "E01.pdf", "E"));
    EXPECT_EQ(window->Log().size(), 6u);
    EXPECT_EQ(window->Log().back(), "EMPLOYEE : E01 TPAYSLIP ADDED");
    EXPECT_EQ(Read("E01").advices, 2);
    EXPECT_EQ(ReadPayAdvice(*pub, "E01", "202406", "E"), Pdf("june again"));

    EXPECT_EQ(ui.Texts(Kind::Error), Lines{});
    EXPECT_EQ(ui.Texts(Kind::Message).size(), 4u);  // the connect path and three "uploading" lines
    EXPECT_EQ(ui.Texts(Kind::Message)[1], "uploading  empno : E01");

    // The end of the run shows the log; a later upload connects again.
    window->FinishRun();
    EXPECT_EQ(ui.Texts(Kind::Message).back(), util::JoinLines(window->Log()));
    EXPECT_THROW(window->Publishing(), db::ConnectError);
    ASSERT_TRUE(window->PublishEmployeeAdvice(Employee("E02"), "202406", Pdf("e02"), "E02.pdf", "E"));
    EXPECT_TRUE(Read("E02").Whole());
    EXPECT_NE(Read("E02").portalPassword, password);
    ExpectNoSecrets(*window, {});
}

TEST_P(PublishingTest, EmployeeDatesAreCopiedAsDates) {
    struct Case {
        const char* name;
        const char* termination;
        const char* stored;  // what the publishing row reads afterwards
        const char* error;   // empty when the upload succeeds
    } cases[] = {
        {"terminated", "2024-05-31", "2024-05-31", ""},
        {"employed again: the date is emptied", "", "", ""},
        {"not a date: the upload fails at the record", "31/05/2024", "", "'31/05/2024' is not a valid date  Line 6"},
    };
    auto window = Window();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublishedEmployee e = Employee("E01");
        e.TERMINATION_DATE = c.termination;
        const std::size_t errors = ui.Texts(Kind::Error).size();
        EXPECT_EQ(window->PublishEmployeeAdvice(e, "202405", Pdf("x"), "E01.pdf", "E"), *c.error == '\0');
        EXPECT_EQ(Column("E01", "TERMINATION_DATE"), c.stored);
        Lines shown = ui.Texts(Kind::Error);
        EXPECT_EQ(shown.size(), errors + (*c.error ? 1 : 0));
        if (*c.error) {
            EXPECT_EQ(shown.back(), c.error);
        }
    }
    EXPECT_EQ(Column("E01", "HIRED_DATE"), "2020-01-15");
}

// Each write of an upload fails in turn: the employee is published whole or
// not at all, the log tells only what was written, and the next upload (on a
// fresh connection) publishes it.
TEST_P(PublishingTest, AFailedWriteLeavesTheEmployeeAsItWas) {
    struct Case {
        const char* empNo;
        bool publishedBefore;  // an earlier upload of 202404 exists
        const char* table;
        const char* op;
        std::string message;
    };
    const std::string advicePost = " PATH " + db::RedactConnectPath(pubPath) + " FILE ADVICE.pdf";
    const Case cases[] = {
        {"F1", false, "EMPLOYEE", "INSERT", "injected fault  Line 6"},
        {"F2", false, "INTPASS", "INSERT", "injected fault  Line 8"},
        {"F3", false, "TPAYSLIP", "INSERT", "injected fault" + advicePost},
        {"F4", true, "EMPLOYEE", "UPDATE", "injected fault  Line 6"},
        {"F5", true, "TPAYSLIP", "INSERT", "injected fault" + advicePost},
    };
    auto window = Window();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.op);
        if (c.publishedBefore) {
            ASSERT_TRUE(window->PublishEmployeeAdvice(Employee(c.empNo), "202404", Pdf("apr"), "ADVICE.pdf", "E"));
        }
        const Published before = Read(c.empNo);
        const Lines logBefore = window->Log();
        const std::size_t errors = ui.Texts(Kind::Error).size();
        {
            InjectedFault fault(*pub, c.table, c.op);
            EXPECT_FALSE(
                window->PublishEmployeeAdvice(Employee(c.empNo, "Renamed"), "202405", Pdf("may"), "ADVICE.pdf", "E"));
        }
        ASSERT_EQ(ui.Texts(Kind::Error).size(), errors + 1);
        EXPECT_EQ(ui.Texts(Kind::Error).back(), c.message);
        EXPECT_EQ(window->StatusText(), "Upload Employeee : " + std::string(c.empNo) + " In progress!");
        EXPECT_EQ(window->Log(), logBefore);
        const Published after = Read(c.empNo);
        EXPECT_EQ(after.portalPassword, before.portalPassword);
        EXPECT_EQ(after.loginPassword, before.loginPassword);
        EXPECT_EQ(after.advices, before.advices);
        EXPECT_EQ(Column(c.empNo, "EMP_NAME"), c.publishedBefore ? "Tan Ah Kow" : "<no row>");
        EXPECT_EQ(EmailRows(c.empNo).size(), c.publishedBefore ? 1u : 0u);

        ASSERT_TRUE(window->PublishEmployeeAdvice(Employee(c.empNo, "Renamed"), "202405", Pdf("may"), "ADVICE.pdf", "E"));
        EXPECT_EQ(window->Log().size(), logBefore.size() + (c.publishedBefore ? 1 : 4));
        EXPECT_TRUE(Read(c.empNo).Whole());
        EXPECT_EQ(Column(c.empNo, "EMP_NAME"), "Renamed");
        EXPECT_EQ(ui.Texts(Kind::Error).size(), errors + 1);
    }
    ExpectNoSecrets(*window, {});
}

// The payroll's EMAIL row follows the publishing commit: its failure is shown
// alone, the employee stays published, and a later upload writes the row
// with the password the portal already has.
TEST_P(PublishingTest, AFailedEmailRowLeavesTheEmployeePublished) {
    auto window = Window();
    {
        InjectedFault fault(*payroll, "EMAIL", "INSERT");
        EXPECT_TRUE(window->PublishEmployeeAdvice(Employee("E01"), "202405", Pdf("may"), "E01.pdf", "E"));
    }
    EXPECT_EQ(ui.Texts(Kind::Error), Lines{"injected fault"});
    EXPECT_EQ(window->Log(), (Lines{"EMPLOYEE : E01 EMPLOYEE ADDED", "EMPLOYEE : E01 INT PASSWORD ADDED",
                                    "EMPLOYEE : E01 TPAYSLIP ADDED"}));
    EXPECT_EQ(window->StatusText(), "Upload Employeee : E01 Success.");
    ASSERT_TRUE(Read("E01").Whole());
    EXPECT_TRUE(EmailRows("E01").empty());

    ASSERT_TRUE(window->PublishEmployeeAdvice(Employee("E01"), "202406", Pdf("june"), "E01.pdf", "E"));
    EXPECT_EQ(Lines(window->Log().begin() + 3, window->Log().end()),
              (Lines{"EMPLOYEE : E01 PASSWORD ADDED", "EMPLOYEE : E01 TPAYSLIP ADDED"}));
    EXPECT_EQ(EmailRows("E01"),
              (std::vector<std::pair<std::string, std::string>>{{"202406", *Read("E01").portalPassword}}));
    ExpectNoSecrets(*window, {});
}

// The server drops the publishing connection before the k-th statement of an
// upload, for every k: the employee is published whole or not at all, and
// the next upload connects again and publishes.
TEST_P(PublishingTest, ALostServerConnectionLeavesTheEmployeeWholeOrAbsent) {
    if (GetParam().name != "postgresql") GTEST_SKIP() << "a server connection to lose";
    db::ConnectOptions adminOptions;
    adminOptions.connectPath = std::getenv("PAYSLIP_TEST_PG");
    auto admin = db::Connection::Open(adminOptions);
    auto window = Window();

    int seen = 0;
    int dropAt = 0;
    std::string pid;
    struct ObserverReset {
        ~ObserverReset() { db::Connection::SetStatementObserver({}); }
    } reset;
    db::Connection::SetStatementObserver([&](const std::string&, const db::Params&) {
        if (++seen == dropAt) admin->ExecuteRaw("SELECT pg_terminate_backend(" + pid + ", 5000)");
    });
    auto backendPid = [&] {
        dropAt = 0;
        db::Cursor c = window->Publishing().Query("SELECT pg_backend_pid() AS PID");
        c.Next();
        return c.Text("PID");
    };

    // How many statements one first upload sends.
    seen = 0;
    ASSERT_TRUE(window->PublishEmployeeAdvice(Employee("W0"), "202405", Pdf("w0"), "W0.pdf", "E"));
    const int statements = seen;
    ASSERT_GT(statements, 4);

    int failed = 0;
    for (int k = 1; k <= statements; ++k) {
        SCOPED_TRACE("connection lost before statement " + std::to_string(k));
        const std::string empNo = "K" + std::to_string(k);
        pid = backendPid();
        seen = 0;
        dropAt = k;
        const Lines logBefore = window->Log();
        const std::size_t errors = ui.Texts(Kind::Error).size();
        const bool published = window->PublishEmployeeAdvice(Employee(empNo), "202405", Pdf("may"), "K.pdf", "E");
        dropAt = 0;
        const Published after = Read(empNo);
        if (published) {
            EXPECT_TRUE(after.Whole());
            EXPECT_EQ(window->Log().size(), logBefore.size() + 4);
            EXPECT_EQ(ui.Texts(Kind::Error).size(), errors);
        } else {
            ++failed;
            EXPECT_TRUE(after.None());
            EXPECT_EQ(window->Log(), logBefore);
            EXPECT_EQ(ui.Texts(Kind::Error).size(), errors + 1);
        }
        EXPECT_TRUE(window->PublishEmployeeAdvice(Employee(empNo), "202406", Pdf("june"), "K.pdf", "E"));
        EXPECT_TRUE(Read(empNo).Whole());
        EXPECT_EQ(ui.Texts(Kind::Error).size(), errors + (published ? 0 : 1));
    }
    EXPECT_GT(failed, 0);

    // Lost while the window waited between two employees: that costs no employee.
    pid = backendPid();
    admin->ExecuteRaw("SELECT pg_terminate_backend(" + pid + ", 5000)");
    const std::size_t errors = ui.Texts(Kind::Error).size();
    EXPECT_TRUE(window->PublishEmployeeAdvice(Employee("W1"), "202405", Pdf("w1"), "W1.pdf", "E"));
    EXPECT_TRUE(Read("W1").Whole());
    EXPECT_EQ(ui.Texts(Kind::Error).size(), errors);
    EXPECT_NE(backendPid(), pid);
    ExpectNoSecrets(*window, {});
}

TEST_P(PublishingTest, AFailedConnectIsShownWithoutItsPassword) {
    WriteIni(hostDir, "[PATH]\nREMOTE_DIR=postgresql://portal:Hunter2Pw@127.0.0.1:1/epay?connect_timeout=5\n");
    session.Site.DiagnosticUser = true;
    auto window = Window();
    const std::string shown = "postgresql://portal:***@127.0.0.1:1/epay?connect_timeout=5";
    EXPECT_EQ(window->ConnectPath(), "postgresql://portal:Hunter2Pw@127.0.0.1:1/epay?connect_timeout=5");
    EXPECT_EQ(ui.Texts(Kind::Message), Lines{"ConnectPath : " + shown});
    Lines errors = ui.Texts(Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].ends_with(" Connection : " + shown)) << errors[0];
    EXPECT_THROW(window->Publishing(), db::ConnectError);

    EXPECT_FALSE(window->PublishEmployeeAdvice(Employee("E01"), "202405", Pdf("may"), "E01.pdf", "E"));
    errors = ui.Texts(Kind::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[1].ends_with("  Line 1")) << errors[1];
    EXPECT_TRUE(window->Log().empty());
    EXPECT_TRUE(EmailRows("E01").empty());
    ExpectNoSecrets(*window, {"Hunter2Pw"});
}

TEST_P(PublishingTest, ConnectPathFromTheSiteSettingElseTheSettingsFile) {
    struct Case {
        const char* name;
        std::optional<std::string> custom;  // CUSTOM REMOTESERVER/DBPATH; nullopt: no row
        const char* ini;                    // KORAL.Ini; nullptr: no file
        const char* expected;
    } cases[] = {
        {"the site setting wins", "D:\\PORTAL\\EPAY.ADD", "[PATH]\nREMOTE_DIR=\\\\SERVER\\PORTAL\\\n",
         "D:\\PORTAL\\EPAY.ADD"},
        {"the site setting as read, blanks and all", " /srv/epay.db ", nullptr, " /srv/epay.db "},
        {"an empty site setting", "", "[PATH]\nREMOTE_DIR=\\\\SERVER\\PORTAL\\\n", "\\\\SERVER\\PORTAL\\C01"},
        {"a site setting of blanks", "   ", "[PATH]\nREMOTE_DIR=\\\\SERVER\\PORTAL\\\n", "\\\\SERVER\\PORTAL\\C01"},
        {"no site setting; names in any case", std::nullopt, "[Setting]\nDbUser=X\n[path]\nremote_dir=/srv/portal/\n",
         "/srv/portal/C01"},
        {"the key in another section only", std::nullopt, "[SETTING]\nREMOTE_DIR=/wrong/\n", "C01"},
        {"no settings file", std::nullopt, nullptr, "C01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        payroll->Execute("DELETE FROM CUSTOM");
        if (c.custom) {
            testsupport::PayrollFixture f(*payroll);
            f.Stated().Row("CUSTOM", {{"MODULE", "REMOTESERVER"}, {"PARAMETER", "DBPATH"}, {"PARAMETER_VALUE", *c.custom}});
        }
        const std::string dir = testsupport::MakeTempDir("publish-ini");
        if (c.ini) WriteIni(dir, c.ini);
        EXPECT_EQ(PublishingConnectPath(*payroll, dir, "C01"), c.expected);
    }
}

TEST(PurgeCutoffTest, EighteenMonthsBeforeThePeriod) {
    struct Case {
        const char* period;
        const char* cutoff;
    } cases[] = {
        {"202405", "202211"}, {"202401", "202207"}, {"202412", "202306"},
        {"202406", "202212"},  // lands on December of the year before last
        {"202407", "202301"},
    };
    for (const Case& c : cases) EXPECT_EQ(PurgeCutoff(c.period), c.cutoff) << c.period;
    EXPECT_THROW(PurgeCutoff("2024"), std::invalid_argument);
    EXPECT_THROW(PurgeCutoff("202413"), std::invalid_argument);
}

class PurgeTest : public PublishingTest {
protected:
    // Period 202401, cutoff 202207. A01 has advices on both sides of the
    // cutoff, B02's newest is the month before it, C03 has none.
    void SetUp() override {
        PublishingTest::SetUp();
        session.Period = "202401";
        testsupport::PayrollFixture p(*pub);
        testsupport::PayrollFixture r(*payroll);
        for (const char* emp : {"A01", "B02", "C03"}) {
            p.Stated().Row("EMPLOYEE", {{"EMP_NO", emp}, {"E_PASS", "Pw3" + std::string(emp) + "xy"}});
            p.Stated().Row("INTPASS", {{"ID", emp}, {"PASSWORD", "Pw3" + std::string(emp) + "xy"}, {"REPASSWORD", "1"}});
            r.Stated().Row("EMAIL", {{"EMP_NO", emp}, {"PERIOD", "202101"}, {"E_PASS", "Pw3" + std::string(emp) + "xy"}});
        }
        for (const char* period : {"202206", "202207", "202312"}) StorePayAdvice(*pub, "A01", period, "E", Pdf(period));
        for (const char* period : {"202112", "202206"}) StorePayAdvice(*pub, "B02", period, "E", Pdf(period));
        r.Stated().Row("ERRORLOG", {{"USERID", "ADMIN"}, {"MSG", "an earlier purge"}});
        r.Stated().Row("ERRORLOG", {{"USERID", "HR2"}, {"MSG", "another user's purge"}});
    }

    Lines Periods(const std::string& empNo) {
        Lines periods;
        db::Cursor c = pub->Query("SELECT PERIOD FROM TPAYSLIP WHERE EMPCODE=:E ORDER BY PERIOD",
                                  {db::Param::Text("E", empNo)});
        while (c.Next()) periods.push_back(c.Text("PERIOD"));
        return periods;
    }

    static constexpr const char* kClosing = "You have selected the option to purge the Internat Pay Advice.!";
    const std::string kKeptA01 = "Employee# A01 Delete TPAYSLIP records with period before :202207";
    const std::string kGoneB02 = "Employee# B02 Delete employee records with Non Active transaction since period :202207";
    const std::string kGoneC03 = "Employee# C03 Delete employee records with Non Active transaction since period :202207";
};

TEST_P(PurgeTest, RemovesOldAdvicesAndEmployeesWithoutRecentOnes) {
    auto window = Window();
    ui.QueueAnswer(true);
    report::PageCollector report;
    window->PurgePublishedData(&report);

    EXPECT_EQ(Periods("A01"), (Lines{"202207", "202312"}));
    EXPECT_TRUE(Read("A01").Whole());
    EXPECT_EQ(EmailRows("A01").size(), 1u);
    for (const char* gone : {"B02", "C03"}) {
        EXPECT_TRUE(Read(gone).None()) << gone;
        EXPECT_TRUE(EmailRows(gone).empty()) << gone;
    }
    const Lines log = {kKeptA01, kGoneB02, kGoneC03};
    EXPECT_EQ(ErrorLog("ADMIN"), log);
    EXPECT_EQ(ErrorLog("HR2"), Lines{"another user's purge"});

    using Event = ui::ScriptedUserInterface::Event;
    EXPECT_EQ(ui.Events(), (std::vector<Event>{
                               {Kind::Question, "Purge data?"},
                               {Kind::Progress, "Purging data in progress!"},
                               {Kind::Progress, "Remove Payslip data . Employee# A01"},
                               {Kind::Progress, "Purging data in progress. Employee# B02"},
                               {Kind::Progress, "Purging data in progress. Employee# C03"},
                               {Kind::ProgressClosed, ""},
                               {Kind::Message, kClosing},
                           }));

    ASSERT_EQ(report.PageCount(), 1);
    const report::Page& page = report.PageAt(0);
    EXPECT_DOUBLE_EQ(page.width, 215.9);
    EXPECT_DOUBLE_EQ(page.height, 279.4);
    const report::TextRun* caption = page.FindText("ppLabel1");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, "LOG Report ");
    EXPECT_TRUE(caption->font.bold);
    EXPECT_DOUBLE_EQ(caption->box.left, 6.35 + 2.0);
    const report::TextRun* title = page.FindText("ppLabel2");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "DESCRIPTION");
    EXPECT_TRUE(title->font.bold && title->font.underline);
    ASSERT_NE(page.FindText("ppSystemVariable1"), nullptr);
    EXPECT_EQ(page.FindText("ppSystemVariable1")->text.size(), std::string("13/12/2026 09:30").size());
    Lines printed;
    for (const report::TextRun* run : page.TextsOf("ppDBText1")) {
        printed.push_back(run->text);
        EXPECT_EQ(run->font.family, "Arial");
        EXPECT_DOUBLE_EQ(run->font.size, 8);
    }
    EXPECT_EQ(printed, log);
    ExpectNoSecrets(*window, {"Pw3A01xy"});
}

TEST_P(PurgeTest, DeclinedOrStoppedPurgeChangesOnlyWhatItReached) {
    {
        auto window = Window();
        window->PurgePublishedData(nullptr);  // "Purge data?" answered No
        EXPECT_EQ(ui.Events().size(), 1u);
    }
    EXPECT_EQ(ErrorLog("ADMIN"), Lines{"an earlier purge"});
    EXPECT_EQ(Periods("A01").size(), 3u);
    EXPECT_TRUE(Read("B02").Whole());

    // Esc at the second employee: A01 is done, B02 and C03 are untouched.
    auto window = Window();
    ui.QueueAnswer(true);
    ui.RequestStopAtStep(2, true);
    window->PurgePublishedData(nullptr);
    EXPECT_EQ(Periods("A01"), (Lines{"202207", "202312"}));
    EXPECT_TRUE(Read("B02").Whole());
    EXPECT_EQ(EmailRows("C03").size(), 1u);
    EXPECT_EQ(ErrorLog("ADMIN"), Lines{kKeptA01});
    EXPECT_EQ(ui.Texts(Kind::Message), Lines{kClosing});
    EXPECT_EQ(ui.Events().back().kind, Kind::Message);
}

// A failure inside an employee's purge keeps that employee whole, in both
// databases, and ends the purge with the engine's message.
TEST_P(PurgeTest, AFailedDeletionKeepsThatEmployeeWhole) {
    auto window = Window();
    ui.QueueAnswer(true);
    {
        InjectedFault fault(*pub, "EMPLOYEE", "DELETE");
        window->PurgePublishedData(nullptr);
    }
    EXPECT_EQ(Periods("A01"), (Lines{"202207", "202312"}));
    EXPECT_EQ(Periods("B02"), (Lines{"202112", "202206"}));
    EXPECT_TRUE(Read("B02").Whole());
    EXPECT_EQ(EmailRows("B02").size(), 1u);
    EXPECT_TRUE(Read("C03").loginPassword.has_value());
    EXPECT_EQ(ErrorLog("ADMIN"), Lines{kKeptA01});
    EXPECT_EQ(ui.Texts(Kind::Error), Lines{"injected fault"});
    EXPECT_EQ(ui.Texts(Kind::Message), Lines{});
    EXPECT_EQ(ui.Events().back().kind, Kind::Error);
    EXPECT_EQ(ui.Texts(Kind::ProgressClosed).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, PublishingTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());
INSTANTIATE_TEST_SUITE_P(Engines, PurgeTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace epayslip
