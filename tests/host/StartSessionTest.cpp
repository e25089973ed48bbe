/*
 * Tests StartSession, which opens the database named in HostArguments, reads site rows from CUSTOM
 * and the company name from PAYPARA1, and builds a Session whose fields DescribeSession prints one
 * per line. The parameterised tests run once per available database engine; each gets a new
 * connection and host folder in SetUp, and Seed resets the two site tables before every case in a
 * loop. Results are read back by parsing DescribeSession into name/value pairs, or through
 * context(), mainWindow() and the scripted UI's recorded events. Failing start-ups must throw
 * StartupError starting with "DBPATH : " and carrying no password.
 */
#include "host/Session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using Fields = std::map<std::string, std::string>;

// One CUSTOM row; Seed writes these fields to PROGRAM, PARAMETER and PARAMETER_VALUE.
struct CustomRow {
    std::string program;
    std::string parameter;
    std::string value;
};

// One PAYPARA1 row; the year is text, such as "2024".
struct CompanyRow {
    std::string year;
    std::string company;
};

// What the host passes unless a case changes it.
host::HostArguments BaseArguments() {
    // ConnectPath is left unset here; the fixture's Arguments() adds the engine's path.
    host::HostArguments a;
    a.HostWindow = 4242;
    a.ProgressArgument = 7;
    a.QueryWhere = " and (EMPLOYEE.EMP_NO='E1')";
    a.AccessFilter = "AND EMPLOYEE.DEPT='D1'";
    a.QueryCode = "Q7";
    a.ExtraFilter = "AND EMPSERV.GRADE='G'";
    a.UserId = "CLERK";
    a.CompanyMode = "";
    a.HostSiteKey = "HARBOURLY";
    a.CompanyId = "ACME";
    // Period 202405 is expected to give Year 2024, and Cycle 0 gives "E".
    a.Period = 202405;
    a.Cycle = 0;
    a.CompanyName = "Host Company";
    return a;
}

// "Name: value" lines of DescribeSession, by name.
Fields DescribedFields(const host::Session& session) {
    // Splits at the first ": " of each line, so "Status panel 1: Userid : CLERK" maps "Status
    // panel 1" to "Userid : CLERK". Lines without ": " are skipped and a later line with the same
    // name overwrites an earlier one.
    Fields fields;
    std::string text = host::DescribeSession(session);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // On the last line end is npos, and substr then takes the rest of the text.
        std::string line = text.substr(start, end - start);
        size_t colon = line.find(": ");
        if (colon != std::string::npos) fields[line.substr(0, colon)] = line.substr(colon + 2);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return fields;
}

std::string ReplaceHost(std::string text, const std::string& hostDir) {
    const std::string token = "{HOST}";
    // The search resumes after the inserted folder text, so a folder path that itself contains
    // "{HOST}" is not expanded again.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + hostDir.size()))
        text.replace(at, token.size(), hostDir);
    return text;
}

// The message of the StartupError that start-up throws, or a note that it did not fail.
std::string StartupFailure(const host::HostArguments& args, const host::StartupOptions& options,
                           ui::UserInterface& ui) {
    // Only StartupError is caught; any other exception escapes and fails the calling test.
    try {
        host::StartSession(args, options, ui);
    } catch (const host::StartupError& e) {
        return e.what();
    }
    return "(start-up did not fail)";
}

class StartSessionTest : public testing::TestWithParam<testsupport::EngineCase> {
protected:
    void SetUp() override {
        // A new connection per test, so one test's seeded or dropped tables never reach another.
        conn_ = GetParam().Create();
        hostDir_ = testsupport::MakeTempDir("host") + "/";
    }

    host::StartupOptions Options() const {
        const db::ConnectOptions o = GetParam().Options();
        // Only the three database credentials come from the engine; every other field keeps what
        // default construction of Settings gives it.
        host::Settings settings;
        settings.dbUser = o.user;
        settings.dbPassword = o.password;
        settings.tablePassword = o.tablePassword;
        return {hostDir_, settings};
    }

    host::HostArguments Arguments() const {
        host::HostArguments a = BaseArguments();
        a.ConnectPath = GetParam().ConnectPath();
        return a;
    }

    void Seed(const std::vector<CustomRow>& custom, const std::vector<CompanyRow>& companies) {
        // Both tables are emptied first, so each case sees only its own rows.
        conn_->Execute("DELETE FROM CUSTOM");
        conn_->Execute("DELETE FROM PAYPARA1");
        // IDs count from 1 in each call, and rows go in the listed order, which the "last row
        // wins" cases rely on.
        int id = 0;
        for (const CustomRow& r : custom) {
            conn_->Execute("INSERT INTO CUSTOM (ID, PROGRAM, PARAMETER, PARAMETER_VALUE) VALUES (:ID, :P, :A, :V)",
                           {db::Param::Text("ID", std::to_string(++id)), db::Param::Text("P", r.program),
                            db::Param::Text("A", r.parameter), db::Param::Text("V", r.value)});
        }
        for (const CompanyRow& r : companies) {
            conn_->Execute("INSERT INTO PAYPARA1 (YEAR, COMPANY) VALUES (:Y, :C)",
                           {db::Param::Text("Y", r.year), db::Param::Text("C", r.company)});
        }
    }

    void DropTable(const std::string& table) {
        // The dialect gives the table name in the form this engine expects.
        conn_->ExecuteRaw("DROP TABLE " + conn_->dialect().TableName(table));
    }

    std::unique_ptr<db::Connection> conn_;
    std::string hostDir_;
};

struct StartupCase {
    std::string name;
    // Applied to a copy of the base arguments before start-up.
    std::function<void(host::HostArguments&)> change;
    std::vector<CustomRow> custom;
    std::vector<CompanyRow> companies;
    Fields expected;  // DescribeSession lines; {HOST} stands for the host folder
};

// Built once on first call; a field missing from expected is not checked for that case.
const std::vector<StartupCase>& StartupCases() {
    auto none = [](host::HostArguments&) {};
    static const std::vector<StartupCase> cases = {
        {"PlainArgumentsGoIntoTheSession", none, {}, {},
         {{"Title", "FormMain"}, {"Status panel 1", "Userid : CLERK"}, {"Status panel 2", "Period : 202405"},
          {"Status panel 3", "Query : Q7"}, {"HostWindow", "4242"}, {"UserId", "CLERK"}, {"Period", "202405"},
          {"Year", "2024"}, {"Cycle", "E"}, {"QueryCode", "Q7"}, {"QueryWhere", " and (EMPLOYEE.EMP_NO='E1')"},
          {"AccessFilter", "AND EMPLOYEE.DEPT='D1'"}, {"ExtraFilter", "AND EMPSERV.GRADE='G'"},
          // The third fragment doubles as the initial description.
          {"QueryDescription", "AND EMPSERV.GRADE='G'"}, {"HideOvertime", "false"}, {"HostSiteKey", "HARBOURLY"},
          {"CompanyId", "ACME"}, {"CompanyName", "Host Company"}, {"CompanyMode", ""}, {"CasualMode", ""},
          {"LogoPath", "{HOST}IMAGE/ACME.JPG"}, {"WatermarkPath", "{HOST}IMAGE/ACME_WATERMARK.PNG"},
          {"PrinterIndex", "0"}}},
        // COID mode: the id becomes MCO and the logo path is the bare folder.
        {"CoidModeUsesMco", [](auto& a) { a.CompanyMode = "COID"; }, {}, {},
         {{"CompanyId", "MCO"}, {"LogoPath", "{HOST}"}, {"WatermarkPath", "{HOST}IMAGE/MCO_WATERMARK.PNG"},
          {"CompanyMode", "COID"}, {"CasualMode", "COID"}}},
        {"CasualCoidKeepsTheCompanyLogo", [](auto& a) { a.CompanyMode = "CASUAL_COID"; a.CompanyId = "X"; }, {}, {},
         {{"CompanyId", "X"}, {"LogoPath", "{HOST}IMAGE/X.JPG"}, {"WatermarkPath", "{HOST}IMAGE/X_WATERMARK.PNG"},
          {"CompanyMode", "COID"}, {"CasualMode", "CASUAL"}}},
        {"LowerCaseCoidIsNoMode", [](auto& a) { a.CompanyMode = "coid"; }, {}, {},
         {{"CompanyId", "ACME"}, {"LogoPath", "{HOST}IMAGE/ACME.JPG"}, {"CompanyMode", "coid"},
          {"CasualMode", "coid"}}},
        {"EmptyCompanyIdHasNoLogo", [](auto& a) { a.CompanyId = ""; }, {}, {},
         {{"CompanyId", ""}, {"LogoPath", ""}, {"WatermarkPath", "{HOST}IMAGE/_WATERMARK.PNG"}}},
        {"EmptyQueryCodeMeansAll", [](auto& a) { a.QueryCode = ""; }, {}, {},
         {{"QueryCode", "ALL"}, {"Status panel 3", "Query : ALL"}}},
        {"NonzeroCycleIsMidMonth", [](auto& a) { a.Cycle = 2; }, {}, {}, {{"Cycle", "M"}}},
        {"HideotExactly", [](auto& a) { a.HideOvertime = "HIDEOT"; }, {}, {}, {{"HideOvertime", "true"}}},
        {"LowerCaseHideotIsFalse", [](auto& a) { a.HideOvertime = "hideot"; }, {}, {}, {{"HideOvertime", "false"}}},
        {"NegativePeriodKeepsItsSign", [](auto& a) { a.Period = -5; }, {}, {},
         {{"Period", "-5"}, {"Year", "-5"}, {"Status panel 2", "Period : -5"}}},
        {"EmptyUserIsNotValidated", [](auto& a) { a.UserId = ""; }, {}, {},
         {{"UserId", ""}, {"Status panel 1", "Userid : "}}},
        {"CompanyRowOfTheYearGivesTitle", none, {},
         {{"2023", "Old Name Pte Ltd"}, {"2024", "Acme Pte Ltd"}},
         {{"Title", "[Version : 9.7.6.1] Acme Pte Ltd"}, {"CompanyName", "Acme Pte Ltd"}}},
        {"NoCompanyRowKeepsHostName", none, {}, {{"2023", "Old Name Pte Ltd"}},
         {{"Title", "FormMain"}, {"CompanyName", "Host Company"}, {"Year", "2024"}}},
        {"EmptyCustomLeavesSiteFieldsEmpty", none, {}, {},
         {{"ReportFolder", ""}, {"CustomId1", ""}, {"CustomId2", ""}, {"CustomId3", ""}, {"CustomId5", ""},
          {"SiteKey", ""}, {"PayCode1", ""}, {"CompanyCode", ""}, {"Generate Payslip", "hidden"}}},
        {"EachProgramFillsItsField", none,
         {{"CUSTOMID1", "EPAYSLIP", ""}, {"CUSTOMID2", "ZQB", ""}, {"CUSTOMID3", "PWD", ""},
          {"CUSTOMID5", "PALUMBRINE", ""}, {"CUSTOMID", "VANTIR", ""}, {"COMPCODE", "C01", ""},
          {"RP_FOLDER", "X", "/reports"}, {"OTHER", "PAYCODE1", "SICK"}, {"BATCH_PAYSLIP", "YES", ""}},
         {},
         {{"CustomId1", "EPAYSLIP"}, {"CustomId2", "ZQB"}, {"CustomId3", "PWD"}, {"CustomId5", "PALUMBRINE"},
          {"SiteKey", "VANTIR"}, {"CompanyCode", "C01"}, {"ReportFolder", "/reports"}, {"PayCode1", "SICK"},
          {"Generate Payslip", "shown"}}},
        {"LastRowOfAFieldWins", none, {{"CUSTOMID", "A", ""}, {"CUSTOMID", "B", ""}}, {}, {{"SiteKey", "B"}}},
        // RP_FOLDER is tested apart from the chain, so PAYCODE1 still applies.
        {"ReportFolderRowAlsoSetsPayCode", none, {{"RP_FOLDER", "PAYCODE1", "V"}}, {},
         {{"ReportFolder", "V"}, {"PayCode1", "V"}}},
        // PAYCODE1 comes before COMPCODE in the chain.
        {"CompcodeRowWithPaycodeSetsPayCodeOnly", none, {{"COMPCODE", "PAYCODE1", "V"}}, {},
         {{"PayCode1", "V"}, {"CompanyCode", ""}}},
        // Programs compare whole: CUSTOMID1 is not CUSTOMID, and case matters.
        {"ProgramsCompareWholeAndExact", none, {{"CUSTOMID1", "P1", ""}, {"customid", "P2", ""}}, {},
         {{"CustomId1", "P1"}, {"SiteKey", ""}}},
        {"LowerCaseYesKeepsButtonHidden", none, {{"BATCH_PAYSLIP", "yes", ""}}, {},
         {{"Generate Payslip", "hidden"}}},
        {"LaterNoHidesButtonAgain", none, {{"BATCH_PAYSLIP", "YES", ""}, {"BATCH_PAYSLIP", "NO", ""}}, {},
         {{"Generate Payslip", "hidden"}}},
        // Site settings are read before the arguments are stored, but they fill
        // other fields, so the host's site key survives next to the site's own.
        {"SiteKeyAndHostSiteKeyAreSeparate", none, {{"CUSTOMID", "STAFFER_NIMBLEX", ""}}, {},
         {{"SiteKey", "STAFFER_NIMBLEX"}, {"HostSiteKey", "HARBOURLY"}}},
    };
    return cases;
}

TEST_P(StartSessionTest, FillsSessionFromArgumentsAndSite) {
    // All cases share this test's connection, so Seed runs before each one to reset the site
    // tables.
    for (const StartupCase& c : StartupCases()) {
        SCOPED_TRACE(c.name);
        Seed(c.custom, c.companies);
        host::HostArguments args = Arguments();
        c.change(args);
        ui::ScriptedUserInterface ui;
        std::unique_ptr<host::Session> session = host::StartSession(args, Options(), ui);
        const Fields actual = DescribedFields(*session);
        for (const auto& [name, value] : c.expected) {
            // ASSERT stops the whole test, not just this case, when a field is missing from the
            // description.
            ASSERT_TRUE(actual.count(name)) << name;
            EXPECT_EQ(actual.at(name), ReplaceHost(value, hostDir_)) << name;
        }
        // Ordinary start-up shows nothing to the user.
        EXPECT_TRUE(ui.Events().empty());
    }
}

// The profile is derived from the stored fields, so it sees what start-up made
// of the arguments (the company mode split, the group id) and of CUSTOM.
TEST_P(StartSessionTest, SiteProfileFollowsTheStoredSettings) {
    using Flag = bool host::SiteProfile::*;
    // Each flag is a pointer to a bool member of SiteProfile with its expected value; flags not
    // listed are not checked.
    struct Case {
        std::string name;
        std::function<void(host::HostArguments&)> change;
        std::vector<CustomRow> custom;
        std::vector<std::pair<Flag, bool>> flags;
    };
    auto none = [](host::HostArguments&) {};
    const Case cases[] = {
        {"plain site: only the host's site key", none, {},
         {{&host::SiteProfile::CasualDepartmentLines, true}, {&host::SiteProfile::CasualWorkers, false},
          {&host::SiteProfile::IsPublishingSite, false}, {&host::SiteProfile::DiagnosticUser, false}}},
        // The bank distribution looks at CustomId1 alone.
        {"nimblex by site key publishes but keeps the bank distribution", none,
         {{"CUSTOMID", "STAFFER_NIMBLEX", ""}},
         {{&host::SiteProfile::IsPublishingSite, true}, {&host::SiteProfile::PurgesResignedStaff, true},
          {&host::SiteProfile::SkipsBankDistribution, false}}},
        {"nimblex by CustomId1 also skips it", none, {{"CUSTOMID1", "STAFFER_NIMBLEX", ""}},
         {{&host::SiteProfile::IsPublishingSite, true}, {&host::SiteProfile::SkipsBankDistribution, true}}},
        {"electronic pay advices publish without the purge", none, {{"CUSTOMID1", "EPAYSLIP", ""}},
         {{&host::SiteProfile::IsPublishingSite, true}, {&host::SiteProfile::PurgesResignedStaff, false}}},
        // COID replaces the company id, so the exempt company never matches.
        {"company-code mode runs under the group id",
         [](auto& a) {
             a.CompanyMode = "COID";
             a.CompanyId = "GRIDHAVEN";
         },
         {},
         {{&host::SiteProfile::CompanyLineFromCode, true}, {&host::SiteProfile::CompanyDialogCaption, true},
          {&host::SiteProfile::CompanyNameFromHost, false}, {&host::SiteProfile::CasualWorkers, false}}},
        {"casual company-code mode keeps the company id",
         [](auto& a) {
             a.CompanyMode = "CASUAL_COID";
             a.CompanyId = "GRIDHAVEN";
         },
         {},
         {{&host::SiteProfile::CasualWorkers, true}, {&host::SiteProfile::CompanyLineFromCode, true},
          {&host::SiteProfile::CompanyNameFromHost, true}}},
        {"casual mode alone", [](auto& a) { a.CompanyMode = "CASUAL"; }, {},
         {{&host::SiteProfile::CasualWorkers, true}, {&host::SiteProfile::CompanyLineFromCode, false}}},
        {"settings compare exactly", none,
         {{"CUSTOMID2", "zqb", ""}, {"CUSTOMID1", "ostravelk", ""}, {"CUSTOMID3", "PWD ", ""}},
         {{&host::SiteProfile::NonPayableAllowanceLine, false}, {&host::SiteProfile::ForeignEntries, false},
          {&host::SiteProfile::PasswordBeforeGenerate, false}}},
        {"one setting may switch several flags", none, {{"CUSTOMID2", "ZQB", ""}, {"CUSTOMID1", "OSTRAVELK", ""}},
         {{&host::SiteProfile::NonPayableAllowanceLine, true}, {&host::SiteProfile::InternCaptions, true},
          {&host::SiteProfile::ForeignEntries, true}, {&host::SiteProfile::CurrencySplit, true}}},
        {"diagnostic user", [](auto& a) { a.UserId = "ZURUREDE"; }, {},
         {{&host::SiteProfile::DiagnosticUser, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No PAYPARA1 rows are seeded, so the company name stays the host's.
        Seed(c.custom, {});
        host::HostArguments args = Arguments();
        c.change(args);
        ui::ScriptedUserInterface ui;
        // The profile is copied into site before the returned session is destroyed at the end of
        // this statement.
        const host::SiteProfile site = host::StartSession(args, Options(), ui)->context().Site;
        for (std::size_t i = 0; i < c.flags.size(); ++i)
            EXPECT_EQ(site.*c.flags[i].first, c.flags[i].second) << "flag " << i + 1 << " of the case";
    }
}

TEST_P(StartSessionTest, DiagnosticUserSeesLogoPathThenHostQuery) {
    host::HostArguments args = Arguments();
    args.UserId = "ZURUREDE";
    ui::ScriptedUserInterface ui;
    host::StartSession(args, Options(), ui);
    const std::vector<std::string> expected = {"PATH " + hostDir_ + "IMAGE/ACME.JPG",
                                               "DLL QUERY : " + args.QueryWhere};
    // The diagnostic user gets exactly two messages, first the logo path and then the host query
    // fragment as given.
    EXPECT_EQ(ui.Texts(ui::ScriptedUserInterface::EventKind::Message), expected);
    // Two events in total, so no other kind of event is raised alongside the messages.
    EXPECT_EQ(ui.Events().size(), 2u);
}

TEST_P(StartSessionTest, DiagnosticUserInCoidModeSeesTheFolder) {
    host::HostArguments args = Arguments();
    args.UserId = "ZURUREDE";
    args.CompanyMode = "COID";
    args.QueryWhere = "";
    ui::ScriptedUserInterface ui;
    host::StartSession(args, Options(), ui);
    // In COID mode the logo path is the bare host folder, and an empty QueryWhere leaves the text
    // ending in its space.
    const std::vector<std::string> expected = {"PATH " + hostDir_, "DLL QUERY : "};
    EXPECT_EQ(ui.Texts(ui::ScriptedUserInterface::EventKind::Message), expected);
}

TEST_P(StartSessionTest, LogoFoundUnderOtherLetterCase) {
    // Both the folder and the file are lower case, unlike the "IMAGE/ACME.JPG" the session asks
    // for.
    std::filesystem::create_directories(hostDir_ + "image");
    std::ofstream(hostDir_ + "image/acme.jpg") << "jpeg";
    ui::ScriptedUserInterface ui;
    auto session = host::StartSession(Arguments(), Options(), ui);
    EXPECT_EQ(session->context().LogoPath, hostDir_ + "image/acme.jpg");
    // No watermark file exists, so its path keeps the host's spelling.
    EXPECT_EQ(session->context().WatermarkPath, hostDir_ + "IMAGE/ACME_WATERMARK.PNG");
}

TEST_P(StartSessionTest, MainWindowHoldsUserPeriodCycle) {
    host::HostArguments args = Arguments();
    // Any nonzero cycle shows as "M".
    args.Cycle = 1;
    ui::ScriptedUserInterface ui;
    auto session = host::StartSession(args, Options(), ui);
    const host::TFormMain& window = session->mainWindow();
    EXPECT_EQ(window.EditUserid(), "CLERK");
    EXPECT_EQ(window.EditPeriod(), "202405");
    EXPECT_EQ(window.EditCycle(), "M");
    // 7 and 4242 come from BaseArguments.
    EXPECT_EQ(session->progressArgument(), 7);
    EXPECT_EQ(session->hostDir(), hostDir_);
    EXPECT_EQ(session->connection().connectPath(), args.ConnectPath);
}

TEST_P(StartSessionTest, DescribeSessionPrintsEveryFieldInOrder) {
    // EPAYSLIP in CustomId1 makes the site a publishing one but leaves the Generate Payslip button
    // hidden, and the 2024 company row gives the title.
    Seed({{"CUSTOMID1", "EPAYSLIP", ""}}, {{"2024", "Acme Pte Ltd"}});
    host::HostArguments args = Arguments();
    // The backslash and the newline are printed escaped: the backslash doubled and the newline as
    // the two characters \n, so the field stays on one line.
    args.QueryWhere = " and (A='x\\y')\nand B=1";
    ui::ScriptedUserInterface ui;
    auto session = host::StartSession(args, Options(), ui);
    const std::string expected =
        "Title: [Version : 9.7.6.1] Acme Pte Ltd\n"
        "Status panel 1: Userid : CLERK\n"
        "Status panel 2: Period : 202405\n"
        "Status panel 3: Query : Q7\n"
        "Generate Payslip: hidden\n"
        "HostWindow: 4242\n"
        "UserId: CLERK\n"
        "Period: 202405\n"
        "Year: 2024\n"
        "Cycle: E\n"
        "QueryCode: Q7\n"
        "QueryWhere:  and (A='x\\\\y')\\nand B=1\n"
        "AccessFilter: AND EMPLOYEE.DEPT='D1'\n"
        "ExtraFilter: AND EMPSERV.GRADE='G'\n"
        "QueryDescription: AND EMPSERV.GRADE='G'\n"
        "HideOvertime: false\n"
        "CompanyMode: \n"
        "CasualMode: \n"
        "HostSiteKey: HARBOURLY\n"
        "CompanyId: ACME\n"
        "CompanyName: Acme Pte Ltd\n"
        "LogoPath: " + hostDir_ + "IMAGE/ACME.JPG\n"
        "WatermarkPath: " + hostDir_ + "IMAGE/ACME_WATERMARK.PNG\n"
        "PrinterIndex: 0\n"
        "ReportFolder: \n"
        "CustomId1: EPAYSLIP\n"
        "CustomId2: \n"
        "CustomId3: \n"
        "CustomId5: \n"
        "SiteKey: \n"
        "PayCode1: \n"
        "CompanyCode: \n";
    EXPECT_EQ(host::DescribeSession(*session), expected);
    EXPECT_TRUE(session->context().Site.IsPublishingSite);
}

TEST_P(StartSessionTest, DescribeSessionShowsNoSecretOrConnectPath) {
    host::StartupOptions options = Options();
    options.settings.pdfOwnerPassword = "OWNER-SECRET-1";
    options.settings.siteMailbox = "MAILBOX-SECRET-2";
    // The embedded engine ignores the database password, so it can carry a marker.
    if (conn_->engine() == db::Engine::SQLite) options.settings.dbPassword = "DB-SECRET-3";
    ui::ScriptedUserInterface ui;
    auto session = host::StartSession(Arguments(), options, ui);
    const std::string text = host::DescribeSession(*session);
    // Empty secrets are skipped, since an empty substring would match any text.
    for (const std::string& secret : {options.settings.pdfOwnerPassword, options.settings.siteMailbox,
                                      options.settings.dbPassword, options.settings.tablePassword}) {
        if (!secret.empty()) {
            EXPECT_THAT(text, Not(HasSubstr(secret)));
        }
    }
    // The connect path can itself hold credentials, so it must be absent as well.
    EXPECT_THAT(text, Not(HasSubstr(GetParam().ConnectPath())));
}

// A table the main window opens at creation that is missing fails start-up
// with the engine's own message.
TEST_P(StartSessionTest, MissingTableFailsWithDbpath) {
    for (const std::string table : {"CUSTOM", "PAYPARA1", "QUERYHD", "QUERY"}) {
        SCOPED_TRACE(table);
        // Each iteration drops one more table on a new connection; the expected messages name only
        // that table, so each Create must yield every table again.
        conn_ = GetParam().Create();
        DropTable(table);
        ui::ScriptedUserInterface ui;
        const std::string message = StartupFailure(Arguments(), Options(), ui);
        if (conn_->engine() == db::Engine::SQLite) {
            EXPECT_EQ(message, "DBPATH : no such table: " + table);
        } else {
            std::string lower = table;
            // The other engine's message names the table in lower case, so the name is folded
            // before the substring check.
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            EXPECT_THAT(message, StartsWith("DBPATH : "));
            EXPECT_THAT(message, HasSubstr("relation \"" + lower + "\" does not exist"));
        }
        // The failure is reported through the exception alone, with nothing shown in the UI.
        EXPECT_TRUE(ui.Events().empty());
    }
}

TEST_P(StartSessionTest, WrongTablePasswordFailsWithoutShowingIt) {
    // Other engines take no table password, so the case applies only to the folder engine.
    if (GetParam().name != "sqlite-folder") GTEST_SKIP() << "only a free-table folder takes a table password";
    host::StartupOptions options = Options();
    options.settings.tablePassword = "WRONG-TABLE-SECRET";
    ui::ScriptedUserInterface ui;
    const std::string message = StartupFailure(Arguments(), options, ui);
    EXPECT_THAT(message, StartsWith("DBPATH : "));
    EXPECT_THAT(message, Not(HasSubstr("WRONG-TABLE-SECRET")));
}

// One instantiation per engine found by AvailableEngines, each named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, StartSessionTest, testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

TEST(StartSession, BadConnectPathFailsWithDbpath) {
    host::HostArguments args = BaseArguments();
    // A plain test with no fixture, since no engine is opened successfully; Settings start
    // default-constructed before the two markers are set.
    host::StartupOptions options{testsupport::MakeTempDir("host") + "/", {}};
    options.settings.dbPassword = "DB-SECRET";
    options.settings.tablePassword = "TABLE-SECRET";
    ui::ScriptedUserInterface ui;

    struct BadPath {
        std::string name;
        std::string connectPath;
    };
    const std::vector<BadPath> paths = {
        {"EmptyPath", ""},
        {"MissingFolder", testsupport::MakeTempDir("bad") + "/no/such/folder/payroll.db"},
    };
    for (const BadPath& p : paths) {
        SCOPED_TRACE(p.name);
        args.ConnectPath = p.connectPath;
        const std::string message = StartupFailure(args, options, ui);
        EXPECT_THAT(message, StartsWith("DBPATH : "));
        EXPECT_THAT(message, Not(HasSubstr("DB-SECRET")));
        EXPECT_THAT(message, Not(HasSubstr("TABLE-SECRET")));
    }
    // The one UI object is shared by both paths, so this checks that neither failure showed
    // anything.
    EXPECT_TRUE(ui.Events().empty());
}

}  // namespace
