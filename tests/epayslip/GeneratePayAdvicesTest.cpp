// The Generate action: one document per employee of the user's PAYSLIP rows,
// stored, kept or removed as the site says, read back from the database and
// the disk with qpdf and pdftotext.

#include "epayslip/GeneratePayAdvices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "epayslip/AdviceProtection.h"
#include "epayslip/AdvicePublisher.h"
#include "epayslip/PublishingWindow.h"
#include "epayslip/PayAdviceStore.h"
#include "host/SettingsFile.h"
#include "report/engine/PdfGroupSink.h"
#include "report/prepare/ReportPreparation.h"
#include "host/SiteProfile.h"
#include "run/RunParameters.h"
#include "support/PayrollFixture.h"
#include "support/Shell.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"
#include "worktable/BuildPayslipLines.h"

namespace epayslip {
namespace {

using Events = ui::ScriptedUserInterface::EventKind;

// ---- helpers -------------------------------------------------------------------

TEST(CalendarHelpers, DaysInMonthMonthNameAndLeapYears) {
    // Each row gives a month and year with the expected day count and long and short names. Months
    // 0 and 13 expect zero days and empty names.
    struct Case {
        const char* name;
        int month, year;
        int days;
        const char* longName;
        const char* shortName;
    } cases[] = {
        {"january", 1, 2023, 31, "January", "Jan"},
        {"february of a common year", 2, 2023, 28, "February", "Feb"},
        {"february of a leap year", 2, 2024, 29, "February", "Feb"},
        {"1900 is no leap year (by 100)", 2, 1900, 28, "February", "Feb"},
        {"2000 is a leap year (by 400)", 2, 2000, 29, "February", "Feb"},
        {"april has 30", 4, 2024, 30, "April", "Apr"},
        {"may reads the same both ways", 5, 2024, 31, "May", "May"},
        {"september has 30", 9, 2024, 30, "September", "Sep"},
        {"december", 12, 2024, 31, "December", "Dec"},
        {"month 0 is none", 0, 2024, 0, "", ""},
        {"month 13 is none", 13, 2024, 0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.name;
        EXPECT_EQ(MonthName(c.month, false), c.longName) << c.name;
        EXPECT_EQ(MonthName(c.month, true), c.shortName) << c.name;
    }
    // Century years are leap years only when divisible by 400: 2100 is not, 2400 is.
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_TRUE(IsLeapYear(2400));
}

// Expects the claim1 box over the claim2 box, over the week5 box, over the radio item's own cycle.
// The week1, bonus and special boxes never change the outcome.
TEST(AdviceCycle, ClaimBoxesThenWeek5ThenThePayPeriod) {
    struct Case {
        const char* name;
        int radio;
        bool claim1, claim2, week5, week1, bonus, special;
        const char* cycle;
    } cases[] = {
        {"mid month", 0, false, false, false, false, false, false, "M"},
        {"end month", 1, false, false, false, false, false, false, "E"},
        {"special", 2, false, false, false, false, false, false, "S"},
        {"bonus", 3, false, false, false, false, false, false, "B"},
        {"mid and end month stores under E", 4, false, false, false, false, false, false, "E"},
        {"week1 item", 5, false, false, false, false, false, false, "1"},
        {"week5 item", 9, false, false, false, false, false, false, "5"},
        {"claim1 item", 10, false, false, false, false, false, false, "C"},
        {"claim2 item", 11, false, false, false, false, false, false, "D"},
        {"claim1 box over end month", 1, true, false, false, false, false, false, "C"},
        {"claim1 box before claim2 box", 1, true, true, false, false, false, false, "C"},
        {"claim2 box before week5", 1, false, true, true, false, false, false, "D"},
        {"week5 box over mid month", 0, false, false, true, false, false, false, "5"},
        {"week1, bonus and special boxes change nothing", 0, false, false, false, true, true, true, "M"},
    };
    for (const Case& c : cases) {
        run::RunParameters p;
        p.RadioGroup1 = c.radio;
        // CycleCode is filled from the same radio item, so the two fields describe one choice.
        p.CycleCode = run::RunParameters::CycleCodeOf(c.radio);
        p.CheckBoxCLAIM1 = c.claim1;
        p.CheckBoxCLAIM2 = c.claim2;
        p.Week5 = c.week5;
        p.Week1 = c.week1;
        p.BonusBox = c.bonus;
        p.SpecBox = c.special;
        EXPECT_EQ(AdviceCycleOf(p), c.cycle) << c.name;
    }
}

// "77" becomes "00000077", a nine-digit number is kept whole, and 202407 contributes "07". The
// advice name spans the month's first to last day: 29 days for February 2024, 30 for November
// 2023.
TEST(DocumentNames, DocumentLoadNames) {
    // Padded to eight digits, the period's month, the fixed tail.
    EXPECT_EQ(DocumentLoadFileName("/out/", "77", "202407"), "/out/vorxSG00000077071100148view_dat.pdf");
    EXPECT_EQ(DocumentLoadFileName("", "123456789", "202412"), "vorxSG123456789121100148view_dat.pdf");
    EXPECT_EQ(DocumentLoadAdviceName("1234", "202402"), "1234~XXVM_INT_PAYSLIPS~01FEB2024~29FEB2024.pdf");
    EXPECT_EQ(DocumentLoadAdviceName("E01", "202311"), "E01~XXVM_INT_PAYSLIPS~01NOV2023~30NOV2023.pdf");
}

// ---- the run --------------------------------------------------------------------

class GenerateTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    // Each test gets a connection from its engine case and the standard session under the test
    // company name. It also gets an owner password for protected documents and its own temporary
    // output folder.
    void SetUp() override {
        c = GetParam().Create();
        session = testsupport::StandardSession();
        session.CompanyName = "Acme Pte Ltd";
        // Lookup bounds from "0" to "ZZZZ" take in every employee number these tests use, whether
        // digits alone or E with digits.
        run.wwDBLookupComboDlg1 = "0";
        run.wwDBLookupComboDlg2 = "ZZZZ";
        settings.pdfOwnerPassword = "owner-secret";
        dir = testsupport::MakeTempDir("generate");
    }

    // Employees with their names and passwords, paid in the session's period.
    void WritePayroll(const std::vector<std::string>& employees, const std::string& period = "202405",
                      const std::function<void(testsupport::PayrollFixture&)>& more = {}) {
        // Every employee gets a name and password derived from its number, plus an end-month ("E")
        // payroll row of 1500 in the period. The optional callback adds rows before the fixture is
        // written.
        testsupport::PayrollFixture f(*c);
        f.Company(period.substr(0, 4), "Acme Pte Ltd");
        for (const std::string& e : employees) {
            f.Employee(e).Name("Name of " + e).Password("pw-" + e);
            f.Payroll(period, "E", e).Basic("1500").Nett("1500").Gross("1500");
        }
        if (more) more(f);
        f.Write();
    }

    // The site profile is derived from the session, so it is rebuilt each time the custom ids
    // change.
    void UseSite(const std::string& customId1, const std::string& customId2) {
        session.CustomId1 = customId1;
        session.CustomId2 = customId2;
        session.Site = host::SiteProfile::From(session);
    }

    // Rebuilds the PAYSLIP lines before each run, since Generate reads its employees from them.
    // afterPaint receives each employee number and painted document and may alter the document
    // before it is checked.
    GenerateSummary Generate(int threads = 0, AdvicePipeline::Finisher afterPaint = {}) {
        if (!worktable::BuildPayslipLines(*c, session, run, ui)) ADD_FAILURE() << "build failed";
        GenerateContext context{*c, session, run, ui, settings, dir};
        context.workerThreads = threads;
        context.afterPaint = std::move(afterPaint);
        return GeneratePayAdvices(context);
    }

    std::vector<std::string> Messages() const { return ui.Texts(Events::Message); }
    std::vector<std::string> Errors() const { return ui.Texts(Events::Error); }

    // The statement must name its single count column N.
    long long Count(const std::string& sql) {
        db::Cursor n = c->Query(sql);
        n.Next();
        return n.Int("N");
    }

    // A missing advice reads as an empty string. The default cycle "E" matches the payroll rows
    // that WritePayroll writes.
    std::string Stored(const std::string& empNo, const std::string& cycle = "E") {
        return ReadPayAdvice(*c, empNo, session.Period, cycle).value_or("");
    }

    // Writes the document over one fixed file in the output folder, then prints its text with
    // pdftotext, opening it with the given user password. Each call replaces the previous file.
    std::string TextOf(const std::string& pdf, const std::string& password) {
        const std::string path = dir + "/read.pdf";
        std::ofstream(path, std::ios::binary) << pdf;
        return testsupport::Shell("pdftotext -upw '" + password + "' '" + path + "' -");
    }

    std::unique_ptr<db::Connection> c;
    host::TSessionContext session;
    run::RunParameters run;
    host::Settings settings;
    ui::ScriptedUserInterface ui;
    std::string dir;
};

// The count follows with two decimals, so four advices read "4.00".
const char* const kCompleted = "Generate payslip completed. Total count : ";

TEST_P(GenerateTest, ProtectedAdvicesOpenWithTheirOwnPasswordAndHoldOnlyTheirEmployee) {
    WritePayroll({"E001", "E002", "E003"}, "202405", [](testsupport::PayrollFixture& f) {
        // E004 is given an empty password, beside three employees with their own.
        f.Employee("E004").Name("Name of E004").Password("");
        f.Payroll("202405", "E", "E004").Basic("1500").Nett("1500").Gross("1500");
    });
    UseSite("", "ENABLED_PWD");
    GenerateSummary summary = Generate();
    EXPECT_TRUE(summary.completed) << summary.error;
    EXPECT_EQ(summary.generatedCount, 4);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kCompleted) + "4.00"});
    // An empty password still gives a protected document, one that opens without asking.
    EXPECT_NO_THROW(CheckAdvice(Stored("E004"), "", true, 1));
    // Only progress texts starting with "Employee# " are kept. The second of the four names E002,
    // so employees are handled in number order.
    std::vector<std::string> progress;
    for (const std::string& text : ui.Texts(Events::Progress))
        if (text.rfind("Employee# ", 0) == 0) progress.push_back(text);
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_EQ(progress[1], "Employee# E002 generates pay advice in progress!");

    // Each document opens with its own password only, not with a wrong or empty one. Its text
    // holds its own employee's name and no other's.
    for (const std::string e : {"E001", "E002", "E003"}) {
        const std::string pdf = Stored(e);
        ASSERT_FALSE(pdf.empty()) << e;
        EXPECT_EQ(PdfPageCount(pdf, "pw-" + e), 1) << e;
        EXPECT_THROW(PdfPageCount(pdf, "pw-wrong"), AdviceCheckError) << e;
        EXPECT_THROW(PdfPageCount(pdf, ""), AdviceCheckError) << e;
        const std::string text = TextOf(pdf, "pw-" + e);
        EXPECT_NE(text.find("Name of " + e), std::string::npos) << e;
        for (const std::string other : {"E001", "E002", "E003"})
            if (other != e) EXPECT_EQ(text.find("Name of " + other), std::string::npos) << e << " shows " << other;
    }
    // Nothing of the default variant stays on disk.
    EXPECT_FALSE(std::filesystem::exists(AdviceFolderOf("", session.Period) + "/202405_E_E001_PYS.PDF"));
}

// Records what the publishing window would upload.
class RecordingPublisher : public AdvicePublisher {
public:
    // Keeps a copy of each upload so the document bytes stay readable after the call, and reports
    // every upload as done.
    bool PublishEmployeeAdvice(const PublishedEmployee& employee, const std::string& period, std::string_view pdf,
                               const std::string& fileName, const std::string& cycle) override {
        calls.push_back({employee.EMP_NO, employee.EMP_NAME, employee.EMAIL_AC_NO, period, std::string(pdf), fileName, cycle});
        return true;
    }
    // Counted so the test can require exactly one finish per run.
    void FinishRun() override { ++finished; }
    struct Call {
        std::string empNo, name, email, period, pdf, fileName, cycle;
    };
    std::vector<Call> calls;
    int finished = 0;
};

// Only E001 has a mail address, which the publisher receives along with the name. E002 still gets
// an upload.
TEST_P(GenerateTest, PublishingSiteUploadsEveryStoredAdviceThenShowsTheLog) {
    WritePayroll({"E001", "E002"}, "202405", [](testsupport::PayrollFixture& f) {
        f.Employee("E001").Set("EMAIL_AC_NO", "tan@acme.sg");
    });
    UseSite("EPAYSLIP", "");
    // The claim1 box makes the run store and publish under cycle "C".
    run.CheckBoxCLAIM1 = true;
    RecordingPublisher publisher;
    ASSERT_TRUE(worktable::BuildPayslipLines(*c, session, run, ui));
    GenerateContext context{*c, session, run, ui, settings, dir};
    context.publisher = &publisher;
    GenerateSummary summary = GeneratePayAdvices(context);
    EXPECT_TRUE(summary.completed) << summary.error;
    ASSERT_EQ(publisher.calls.size(), 2u);
    const auto& first = publisher.calls[0];
    EXPECT_EQ(first.empNo, "E001");
    EXPECT_EQ(first.name, "Name of E001");
    EXPECT_EQ(first.email, "tan@acme.sg");
    EXPECT_EQ(first.period, "202405");
    EXPECT_EQ(first.cycle, "C");
    // The file name handed over is the advice folder path for period, cycle and employee. The
    // bytes are exactly those stored under "C".
    EXPECT_EQ(first.fileName, AdviceFolderOf("", "202405") + "/202405_C_E001_PYS.PDF");
    EXPECT_EQ(first.pdf, Stored("E001", "C"));
    EXPECT_EQ(publisher.calls[1].empNo, "E002");
    EXPECT_EQ(publisher.finished, 1);
}

// The two employees differ only in mail address. The site mailbox setting matches E001's apart
// from letter case, so only E001 gets an advice.
TEST_P(GenerateTest, SiteMailboxSiteGeneratesOnlyTheMailboxEmployees) {
    WritePayroll({"E001", "E002"}, "202405", [](testsupport::PayrollFixture& f) {
        f.Employee("E001").Set("EMAIL_AC_NO", "hr@acme.sg");
        f.Employee("E002").Set("EMAIL_AC_NO", "other@acme.sg");
    });
    session.CustomId5 = "PALUMBRINE";
    session.Site = host::SiteProfile::From(session);
    settings.siteMailbox = "HR@Acme.sg";
    GenerateSummary summary = Generate();
    EXPECT_EQ(summary.generatedCount, 1);
    EXPECT_FALSE(Stored("E001").empty());
    EXPECT_EQ(Stored("E002"), "");
}

// SQLite lists the employees with an EXISTS test instead of grouping the
// joined lines: both forms must name each employee with lines of the user
// once, in number order, and none without.
TEST_P(GenerateTest, EmployeeListFormsNameTheSameEmployees) {
    // E004's address differs from E001's only in case. E000 has a matching address but no payroll.
    // So the mailbox form must list only E001 and E004, and the plain form all four in number
    // order.
    WritePayroll({"E003", "E001", "E002", "E004"}, "202405", [](testsupport::PayrollFixture& f) {
        f.Employee("E001").Set("EMAIL_AC_NO", "hr@acme.sg");
        f.Employee("E004").Set("EMAIL_AC_NO", "HR@Acme.SG");
        f.Employee("E000").Name("No payroll").Set("EMAIL_AC_NO", "hr@acme.sg");
    });
    ASSERT_TRUE(worktable::BuildPayslipLines(*c, session, run, ui));
    for (bool mailbox : {false, true}) {
        SCOPED_TRACE(mailbox ? "site mailbox" : "everyone");
        session.CustomId5 = mailbox ? "PALUMBRINE" : "";
        session.Site = host::SiteProfile::From(session);
        // The mailbox parameter is passed in upper case, and the lower-case and mixed-case
        // addresses must both match it.
        db::Params params{db::Param::Text("USERID", session.UserId)};
        if (mailbox) params.push_back(db::Param::Text("SITEMAILBOX", "HR@ACME.SG"));
        const std::vector<std::string> expected =
            mailbox ? std::vector<std::string>{"E001|Name of E001", "E004|Name of E004"}
                    : std::vector<std::string>{"E001|Name of E001", "E002|Name of E002", "E003|Name of E003",
                                               "E004|Name of E004"};
        // Both statement forms run on this same connection whatever its engine, so each must work
        // here and give the same list.
        for (db::Engine form : {db::Engine::SQLite, db::Engine::PostgreSQL}) {
            std::vector<std::string> listed;
            for (db::Cursor row = c->Query(AdviceEmployeesStatement(session, form), params); row.Next();)
                listed.push_back(row.Text("EMP_NO") + "|" + row.Text("EMP_NAME"));
            EXPECT_EQ(listed, expected);
        }
    }
}

// The second run replaces the first document in place. Two rows remain, one of them for E001, and
// the new document shows the changed name and opens without a password.
TEST_P(GenerateTest, GeneratingTwiceKeepsOneRowPerKeyWithTheSecondDocument) {
    WritePayroll({"E001", "E002"});
    Generate();
    const std::string first = Stored("E001");
    ASSERT_FALSE(first.empty());
    // The employee's name changes between the runs: the second document shows it.
    c->Execute("UPDATE EMPLOYEE SET EMP_NAME='Renamed One' WHERE EMP_NO='E001'");
    GenerateSummary again = Generate();
    EXPECT_TRUE(again.completed) << again.error;
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM TPAYSLIP"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM TPAYSLIP WHERE EMPCODE='E001'"), 1);
    const std::string second = Stored("E001");
    EXPECT_NE(TextOf(second, "").find("Renamed One"), std::string::npos);
    EXPECT_EQ(PdfPageCount(second, ""), 1);
}

TEST_P(GenerateTest, NoEmployeeGivesZeroCount) {
    WritePayroll({"E001"});
    // No PAYSLIP lines belong to this user, so the run finishes with a count of 0.00 and stores
    // nothing.
    session.UserId = "NOBODY";
    GenerateSummary summary = Generate();
    EXPECT_TRUE(summary.completed);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kCompleted) + "0.00"});
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM TPAYSLIP"), 0);
}

// BOOLEAN1 "y" flags E002 even in lower case, while "N" leaves E003 unflagged.
TEST_P(GenerateTest, FlaggedEmployeeLosesTheEarlierAdviceAndIsNotCounted) {
    WritePayroll({"E001", "E002", "E003"}, "202405", [](testsupport::PayrollFixture& f) {
        f.Row("EMPMISC", {{"EMP_NO", "E002"}, {"BOOLEAN1", "y"}});
        f.Row("EMPMISC", {{"EMP_NO", "E003"}, {"BOOLEAN1", "N"}});
    });
    // The first run uses the default site and stores all three advices.
    Generate();
    ASSERT_EQ(Count("SELECT COUNT(*) AS N FROM TPAYSLIP"), 3);
    // Another period's advice of the flagged employee stays.
    StorePayAdvice(*c, "E002", "202404", "E", "%PDF-kept");

    // At this site, a flagged employee's advice for the run's period is removed and not counted,
    // giving 2 of 3.
    UseSite("XQT_PAYSLIP", "");
    GenerateSummary summary = Generate();
    EXPECT_EQ(summary.generatedCount, 2);
    EXPECT_EQ(Messages().back(), std::string(kCompleted) + "2.00");
    EXPECT_EQ(Stored("E002"), "");
    EXPECT_FALSE(Stored("E001").empty());
    EXPECT_FALSE(Stored("E003").empty());
    EXPECT_EQ(ReadPayAdvice(*c, "E002", "202404", "E").value_or(""), "%PDF-kept");
}

// The PDF folder comes from a custom value with spaces on both sides. It must be trimmed for the
// file to land in dir.
TEST_P(GenerateTest, CorporateDocumentLoadFileIsKeptAndNothingStored) {
    session.Period = "202407";
    session.Year = "2024";
    WritePayroll({"77"}, "202407", [&](testsupport::PayrollFixture& f) { f.Custom("PDFPATH", "", "  " + dir + "  "); });
    UseSite("", "corporatetremonda");
    GenerateSummary summary = Generate();
    EXPECT_TRUE(summary.completed) << summary.error;
    EXPECT_EQ(summary.generatedCount, 1);
    // The name follows DocumentLoadFileName for employee 77 and period 202407.
    const std::string file = dir + "/vorxSG00000077071100148view_dat.pdf";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(testsupport::PdfPageCount(file), "1");
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM TPAYSLIP"), 0);
    // The advice folder under the PDF folder is made all the same.
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/PAYSLIP/202407"));
    // No temporary file is left beside it.
    int files = 0;
    // Only the document itself counts as a regular file. The PAYSLIP subfolder is a directory and
    // is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) ++files;
    EXPECT_EQ(files, 1);
}

// The location ends with a slash and receives one file per employee. It also gets a list naming
// each file on a CRLF-ended line, in number order. Each advice is also stored and opens with an
// empty password.
TEST_P(GenerateTest, DocumentLoadSiteKeepsTheFileAndItsListAndStoresTheAdvice) {
    session.Period = "202402";
    session.Year = "2024";
    WritePayroll({"1234", "1235"}, "202402");
    UseSite("", "TREMONDA");
    run.wwDbEdtLocation = dir + "/";
    GenerateSummary summary = Generate();
    EXPECT_TRUE(summary.completed) << summary.error;
    EXPECT_EQ(summary.generatedCount, 2);
    const std::string name = "1234~XXVM_INT_PAYSLIPS~01FEB2024~29FEB2024.pdf";
    ASSERT_TRUE(std::filesystem::exists(dir + "/" + name));
    EXPECT_EQ(testsupport::PdfPageCount(dir + "/" + name), "1");
    std::ifstream list(dir + "/xxsim_doc_load_file_list.txt", std::ios::binary);
    std::stringstream lines;
    lines << list.rdbuf();
    EXPECT_EQ(lines.str(), name + "\r\n" + "1235~XXVM_INT_PAYSLIPS~01FEB2024~29FEB2024.pdf\r\n");
    EXPECT_EQ(PdfPageCount(Stored("1234"), ""), 1);
}

// A location that does not exist gives one error naming it, no completion message and no stored
// row.
TEST_P(GenerateTest, MissingDocumentLoadFolderEndsTheRunBeforeAnyDocument) {
    WritePayroll({"E001"});
    UseSite("", "TREMONDA");
    run.wwDbEdtLocation = dir + "/missing/";
    GenerateSummary summary = Generate();
    EXPECT_FALSE(summary.completed);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("missing"), std::string::npos);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM TPAYSLIP"), 0);
}

TEST_P(GenerateTest, StopAfterSomeEmployeesStoresExactlyThose) {
    std::vector<std::string> employees;
    for (int i = 1; i <= 12; ++i) employees.push_back("E" + std::to_string(100 + i));
    WritePayroll(employees);
    // The window shows from the first employee on, so the first stop can come
    // before the second.
    for (int k : {1, 5, 11}) {
        // Each round starts from an empty store and a fresh interface, so step counts and messages
        // belong to that round.
        c->Execute("DELETE FROM TPAYSLIP");
        ui = ui::ScriptedUserInterface();
        // The build's own progress steps come first; count the run's from here.
        ASSERT_TRUE(worktable::BuildPayslipLines(*c, session, run, ui));
        // The stop is asked for k + 1 steps past those the build already took. The test expects
        // exactly k advices stored and counted; for example, k = 5 gives five rows and a message
        // ending 5.00.
        ui.RequestStopAtStep(ui.StepCount() + k + 1, true);
        GenerateContext context{*c, session, run, ui, settings, dir};
        GenerateSummary summary = GeneratePayAdvices(context);
        EXPECT_TRUE(summary.completed) << k;
        EXPECT_EQ(summary.generatedCount, k);
        EXPECT_EQ(Count("SELECT COUNT(*) AS N FROM TPAYSLIP"), k) << k;
        for (int i = 0; i < k; ++i) EXPECT_FALSE(Stored(employees[i]).empty()) << k;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%s%d.00", kCompleted, k);
        EXPECT_EQ(Messages().back(), expected);
    }
}

// Makes the n-th write to TPAYSLIP from now fail, as a full disk or a lost
// server would.
void FailNthAdviceWrite(db::Connection& c, int n) {
    // PostgreSQL counts writes with a sequence bumped once per inserted or updated row, so a first
    // store and a replacement both count. Only the write whose number equals n raises.
    if (c.engine() == db::Engine::PostgreSQL) {
        c.ExecuteRaw("DROP TRIGGER IF EXISTS fail_nth ON tpayslip");
        c.ExecuteRaw("DROP SEQUENCE IF EXISTS advice_writes");
        c.ExecuteRaw("CREATE SEQUENCE advice_writes");
        c.ExecuteRaw("CREATE OR REPLACE FUNCTION fail_nth_write() RETURNS trigger AS $$ BEGIN "
                     "IF nextval('advice_writes') = " + std::to_string(n) + " THEN RAISE EXCEPTION 'injected write failure'; "
                     "END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        c.ExecuteRaw("CREATE TRIGGER fail_nth BEFORE INSERT OR UPDATE ON tpayslip FOR EACH ROW EXECUTE FUNCTION fail_nth_write()");
        return;
    }
    // SQLite counts in a temporary table, and each trigger serves one event, so insert and update
    // get a trigger each. The temp objects belong to this connection only.
    c.ExecuteRaw("DROP TRIGGER IF EXISTS temp.fail_nth_update");
    c.ExecuteRaw("DROP TRIGGER IF EXISTS temp.fail_nth_insert");
    c.ExecuteRaw("DROP TABLE IF EXISTS temp.advice_writes");
    c.ExecuteRaw("CREATE TEMP TABLE advice_writes(n INTEGER)");
    c.ExecuteRaw("INSERT INTO temp.advice_writes VALUES (0)");
    for (const char* what : {"update", "insert"}) {
        c.ExecuteRaw(std::string("CREATE TEMP TRIGGER fail_nth_") + what + " BEFORE " + what +
                     " ON TPAYSLIP BEGIN UPDATE advice_writes SET n = n + 1; "
                     "SELECT RAISE(ABORT, 'injected write failure') WHERE (SELECT n FROM advice_writes) = " +
                     std::to_string(n) + "; END");
    }
}

// Each round lets the n-th of five writes fail. The first n - 1 employees then hold new documents
// and the rest keep their old ones. For n = 3, E001 and E002 change, while E003 and E004 keep
// theirs and E005 stays without one.
TEST_P(GenerateTest, FailedWriteKeepsEveryEmployeesOldOrNewAdvice) {
    const std::vector<std::string> employees = {"E001", "E002", "E003", "E004", "E005"};
    // E005 has no advice before the failing run.
    WritePayroll(employees);
    UseSite("", "ENABLED_PWD");
    for (int n : {1, 3, 5}) {
        c->Execute("DELETE FROM TPAYSLIP");
        ui = ui::ScriptedUserInterface();
        Generate();
        // Removing E005's advice leaves one employee with no earlier document to keep.
        DeletePayAdvice(*c, "E005", session.Period, "E");
        std::map<std::string, std::string> before;
        for (const std::string& e : employees) before[e] = Stored(e);

        FailNthAdviceWrite(*c, n);
        ui = ui::ScriptedUserInterface();
        GenerateSummary summary = Generate();
        EXPECT_FALSE(summary.completed) << n;
        ASSERT_EQ(Errors().size(), 1u) << n;
        EXPECT_NE(Errors()[0].find("injected write failure"), std::string::npos) << n << ": " << Errors()[0];
        EXPECT_TRUE(Messages().empty()) << n;
        EXPECT_EQ(summary.generatedCount, n - 1) << n;
        for (std::size_t i = 0; i < employees.size(); ++i) {
            const std::string& e = employees[i];
            const std::string now = Stored(e);
            // Written is true for the employees before the failing write, at indexes 0 to n - 2.
            const bool written = static_cast<int>(i) < n - 1;
            if (e == "E005" && !written) {
                EXPECT_EQ(now, "") << n << " " << e;
                continue;
            }
            EXPECT_EQ(PdfPageCount(now, "pw-" + e), 1) << n << " " << e;
            // Encryption salts differ on every run, so a new document never equals the old one.
            EXPECT_EQ(now != before[e], written) << n << " " << e;
        }
        // The trigger is removed before the next round, whose first Generate must store every
        // advice.
        if (c->engine() == db::Engine::PostgreSQL) c->ExecuteRaw("DROP TRIGGER fail_nth ON tpayslip");
        else {
            c->ExecuteRaw("DROP TRIGGER temp.fail_nth_update");
            c->ExecuteRaw("DROP TRIGGER temp.fail_nth_insert");
        }
    }
}

// The advices before a failed write are stored again after the batch is
// undone; their files and list lines must not be written a second time.
TEST_P(GenerateTest, FailedWriteAtDocumentLoadSiteListsEachFileOnce) {
    session.Period = "202402";
    session.Year = "2024";
    const std::vector<std::string> employees = {"1234", "1235", "1236"};
    WritePayroll(employees, "202402");
    UseSite("", "TREMONDA");
    run.wwDbEdtLocation = dir + "/";
    // The third write, for 1236, fails. 1234 and 1235 stay stored, and the list names each of the
    // three files once, 1236's included.
    FailNthAdviceWrite(*c, 3);
    GenerateSummary summary = Generate();
    EXPECT_FALSE(summary.completed);
    EXPECT_EQ(summary.generatedCount, 2);
    std::ifstream list(dir + "/xxsim_doc_load_file_list.txt", std::ios::binary);
    std::stringstream lines;
    lines << list.rdbuf();
    std::string expected;
    for (const std::string& e : employees) expected += e + "~XXVM_INT_PAYSLIPS~01FEB2024~29FEB2024.pdf\r\n";
    EXPECT_EQ(lines.str(), expected);
    EXPECT_EQ(PdfPageCount(Stored("1234"), ""), 1);
    EXPECT_EQ(PdfPageCount(Stored("1235"), ""), 1);
    EXPECT_EQ(Stored("1236"), "");
}

TEST_P(GenerateTest, DocumentFailingItsCheckIsNeverStoredAndEndsTheRun) {
    WritePayroll({"E001", "E002", "E003", "E004"});
    UseSite("", "ENABLED_PWD");
    // The finisher halves E003's document after painting, and the check rejects it. So E001 and
    // E002 are stored, E003 is not, and E004 is never reached.
    GenerateSummary summary = Generate(0, [](const std::string& empNo, std::string& pdf) {
        if (empNo == "E003") pdf.resize(pdf.size() / 2);  // a document cut short
    });
    EXPECT_FALSE(summary.completed);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("Employee# E003 : ", 0), 0u) << Errors()[0];
    // The error names the employee but must not contain that employee's password.
    EXPECT_EQ(Errors()[0].find("pw-E003"), std::string::npos);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(summary.generatedCount, 2);
    EXPECT_FALSE(Stored("E001").empty());
    EXPECT_FALSE(Stored("E002").empty());
    EXPECT_EQ(Stored("E003"), "");
    EXPECT_EQ(Stored("E004"), "");
}

// Many employees painted on several worker threads read exactly as on one,
// and as the preview painted on this thread.
TEST_P(GenerateTest, WorkerThreadsPaintTheSamePagesAsOne) {
    std::vector<std::string> employees;
    for (int i = 1; i <= 40; ++i) employees.push_back("E" + std::to_string(1000 + i));
    WritePayroll(employees);
    std::map<std::string, std::string> onThisThread;
    {
        ASSERT_TRUE(worktable::BuildPayslipLines(*c, session, run, ui));
        // The preview paints on this thread and hands each document to the sink by key. These
        // texts are compared, by employee number, with the stored advices of the one-thread run.
        report::PdfGroupSink groups([&](const std::string& key, const QByteArray& pdf) {
            onThisThread[key] = TextOf(pdf.toStdString(), "");
        });
        report::PreviewPayslips(*c, session, run, ui, groups);
    }
    // Runs with one worker thread first, then with four after a fresh interface. Every text must
    // match the one-thread run and hold its own employee's name.
    Generate(1);
    std::map<std::string, std::string> single;
    for (const std::string& e : employees) {
        single[e] = TextOf(Stored(e), "");
        EXPECT_EQ(single[e], onThisThread[e]) << e;
    }
    ui = ui::ScriptedUserInterface();
    GenerateSummary summary = Generate(4);
    EXPECT_EQ(summary.generatedCount, 40);
    for (const std::string& e : employees) {
        const std::string text = TextOf(Stored(e), "");
        EXPECT_NE(text.find("Name of " + e), std::string::npos) << e;
        EXPECT_EQ(text, single[e]) << e;
    }
}

// Every test of the suite runs once for each available engine, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, GenerateTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName{});

}  // namespace
}  // namespace epayslip
