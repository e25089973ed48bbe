// One table of hostile values through every place a user or a stored row
// supplies a value, on every engine: the run's range values and user id in
// the work-table build, saved queries (description and line values, and
// their translation into SQL literals), the pay advice store and the
// publishing database. Each value is either plain data (it selects exactly
// what equals it, and comes back byte for byte) or refused with a one-line
// error; either way every table keeps its rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Payloads.h"
#include "db/Schema.h"
#include "epayslip/PayAdviceStore.h"
#include "epayslip/PublishingWindow.h"
#include "host/SettingsFile.h"
#include "query/QueryTranslation.h"
#include "query/SavedQueries.h"
#include "report/prepare/ReportRowsStatement.h"
#include "run/RunParameters.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"
#include "worktable/BuildPayslipLines.h"

namespace injection {
namespace {

using testsupport::EngineCase;

// Widths of the columns the values land in (db::Schema).
constexpr int kEmpNameWidth = 40;
constexpr int kUserIdWidth = 8;
constexpr int kEmpNoWidth = 12;
constexpr int kDepartmentWidth = 8;
constexpr int kQueryDescriptionWidth = 30;
constexpr int kQueryValueWidth = 40;
constexpr int kEmailWidth = 60;

const char* const kLines = "SELECT EMP_NO,PRTLINE,DESC1,AMT1 FROM PAYSLIP WHERE USERID=:U ORDER BY EMP_NO,PRTLINE,ID";

class ValueInjection : public ::testing::TestWithParam<EngineCase> {
protected:
    void SetUp() override {
        c = GetParam().Create();
        testsupport::PayrollFixture f(*c);
        f.Stated().Row("PAYPARA1", {{"YEAR", "2024"}});
        f.Stated().Employee("E0001", "M", {{"EMP_NAME", "PLAIN ONE"}, {"DEPARTMENT_CODE", "D1"}});
        f.Stated().Employee("E0002", "M", {{"EMP_NAME", "PLAIN TWO"}, {"DEPARTMENT_CODE", "D2"}});
        f.Stated().Row("EMPSERV", {{"EMP_NO", "E0002"}, {"USERID", "HR2"}, {"NEW_SALARY", "3000"}});
        f.Stated().Payroll("E0001", "E");
        f.Stated().Payroll("E0002", "E");
        session = testsupport::StandardSession();
        params.DBRadioGroupSort = 0;
        params.wwDBLookupComboDlg1 = "E0000";
        params.wwDBLookupComboDlg2 = "E9999";
        // Lines of both users, built once with plain values.
        ASSERT_TRUE(Build(session, params));
        host::TSessionContext hr2 = testsupport::StandardSession("HR2");
        ASSERT_TRUE(Build(hr2, params));
        adminLines = Lines("ADMIN");
        hr2Lines = Lines("HR2");
        ASSERT_FALSE(adminLines.empty());
        ASSERT_FALSE(hr2Lines.empty());
        for (const std::string& l : adminLines)
            if (l.rfind("E0001|", 0) == 0) e0001Lines.push_back(l);
    }

    // The build as the run starts it; a failure either shows its message
    // and returns false or throws the database's error.
    bool Build(const host::TSessionContext& s, const run::RunParameters& p) {
        ui = ui::ScriptedUserInterface();
        return worktable::BuildPayslipLines(*c, s, p, ui);
    }

    // What the failed build showed; a failed selection shows its statement
    // after a tab, which is not part of the error.
    std::string FailureMessage() const {
        const std::vector<std::string> shown = ui.Texts(ui::ScriptedUserInterface::EventKind::Message);
        return shown.empty() ? std::string("no message") : shown.back().substr(0, shown.back().find('\t'));
    }

    std::vector<std::string> Lines(const std::string& user) { return Rows(*c, kLines, {db::Param::Text("U", user)}); }

    // Puts ADMIN's lines back to the baseline before the next value.
    void Rebuild() {
        ASSERT_TRUE(Build(session, params));
        ASSERT_EQ(Lines("ADMIN"), adminLines);
    }

    std::unique_ptr<db::Connection> c;
    host::TSessionContext session;
    run::RunParameters params;
    ui::ScriptedUserInterface ui;
    std::vector<std::string> adminLines, hr2Lines, e0001Lines;
};

// The run's From and To: an employee-number range of the value selects
// nobody; a name range of the value selects exactly the employee so named.
TEST_P(ValueInjection, RangeValuesSelectOnlyWhatEqualsThem) {
    for (const Payload& p : Payloads()) {
        const std::string label = Label("range From/To", p, GetParam());
        const RowCounts before = CountRows(*c);
        const bool named = DataOrRefusal(label + " (stored as EMP_NAME)", StorableOn(p, GetParam(), kEmpNameWidth), [&] {
            c->Execute("UPDATE EMPLOYEE SET EMP_NAME=:N WHERE EMP_NO='E0001'", {db::Param::Text("N", p.text)});
        });
        if (named) {
            EXPECT_EQ(Rows(*c, "SELECT EMP_NAME FROM EMPLOYEE WHERE EMP_NO='E0001'"), std::vector<std::string>{p.text})
                << label << ": the name did not come back byte for byte";
        }

        for (int sort : {0, 1}) {
            Rebuild();
            run::RunParameters range = params;
            range.DBRadioGroupSort = sort;
            range.wwDBLookupComboDlg1 = p.text;
            range.wwDBLookupComboDlg2 = p.text;
            const std::string at = label + " sort " + std::to_string(sort);
            bool built = false;
            DataOrRefusal(at, ValidTextOn(p, GetParam()), [&] {
                built = Build(session, range);
                if (!built) throw std::runtime_error(FailureMessage());
            });
            const std::vector<std::string> expected =
                !built ? adminLines : sort == 1 && named ? e0001Lines : std::vector<std::string>{};
            EXPECT_EQ(Lines("ADMIN"), expected) << at;
            EXPECT_EQ(Lines("HR2"), hr2Lines) << at << ": another user's lines changed";
        }
        ExpectTablesIntact(before, CountRows(*c), {"PAYSLIP"}, label);
        c->Execute("UPDATE EMPLOYEE SET EMP_NAME='PLAIN ONE' WHERE EMP_NO='E0001'");
    }
}

// The signed-in user's id keys the work lines: a build as that user writes
// lines under exactly that id and leaves every other user's lines alone.
TEST_P(ValueInjection, UserIdKeysOnlyItsOwnLines) {
    for (const Payload& p : Payloads()) {
        const std::string label = Label("session user id", p, GetParam());
        const bool seen = DataOrRefusal(label + " (EMPSERV row)", StorableOn(p, GetParam(), kUserIdWidth), [&] {
            c->Execute("INSERT INTO EMPSERV (EMP_NO,USERID,NEW_SALARY) VALUES ('E0001',:U,3000)",
                       {db::Param::Text("U", p.text)});
        });
        const RowCounts before = CountRows(*c);
        host::TSessionContext user = testsupport::StandardSession(p.text);
        bool built = false;
        DataOrRefusal(label, ValidTextOn(p, GetParam()), [&] {
            built = Build(user, params);
            if (!built) throw std::runtime_error(FailureMessage());
        });
        if (built) {
            EXPECT_EQ(Lines(p.text), seen ? e0001Lines : std::vector<std::string>{}) << label;
            if (seen) {
                for (const std::string& id : Rows(*c, "SELECT DISTINCT USERID FROM PAYSLIP WHERE USERID=:U",
                                                  {db::Param::Text("U", p.text)})) {
                    EXPECT_EQ(id, p.text) << label << ": the user id did not come back byte for byte";
                }
            }
        }
        EXPECT_EQ(Lines("ADMIN"), adminLines) << label;
        EXPECT_EQ(Lines("HR2"), hr2Lines) << label;
        ExpectTablesIntact(before, CountRows(*c), {"PAYSLIP"}, label);
        if (ValidTextOn(p, GetParam())) {
            c->Execute("DELETE FROM PAYSLIP WHERE USERID=:U", {db::Param::Text("U", p.text)});
            c->Execute("DELETE FROM EMPSERV WHERE USERID=:U", {db::Param::Text("U", p.text)});
        }
        EXPECT_EQ(Rows(*c, "SELECT COUNT(*) FROM EMPSERV"), std::vector<std::string>{"3"}) << label;
    }
}

// A saved query's description and line values, stored and read back, and
// the line's value translated into a literal that selects exactly the
// employee whose name equals it.
TEST_P(ValueInjection, SavedQueryValuesStayLiterals) {
    testsupport::PayrollFixture f(*c);
    f.Stated().Row("RTABLE", {{"DATABASE1", "EMPLOYEE"}, {"NO2", 1}, {"HEADING", "Name"}, {"FIELD", "EMP_NAME"},
                              {"TYPE1", "A"}});
    const std::string base = "SELECT EMPLOYEE.EMP_NO FROM EMPLOYEE, EMPSERV WHERE EMPLOYEE.EMP_NO = EMPSERV.EMP_NO "
                             "AND EMPSERV.USERID = 'ADMIN'";
    for (const Payload& p : Payloads()) {
        const std::string label = Label("saved query", p, GetParam());
        const RowCounts before = CountRows(*c);
        const bool named = DataOrRefusal(label + " (stored as EMP_NAME)", StorableOn(p, GetParam(), kEmpNameWidth), [&] {
            c->Execute("UPDATE EMPLOYEE SET EMP_NAME=:N WHERE EMP_NO='E0001'", {db::Param::Text("N", p.text)});
        });

        if (DataOrRefusal(label + " description", StorableOn(p, GetParam(), kQueryDescriptionWidth),
                          [&] { query::InsertQueryHeader(*c, {"INJ", p.text}); })) {
            const std::optional<query::QueryHeader> h = query::FindQueryHeader(*c, "INJ");
            ASSERT_TRUE(h) << label;
            EXPECT_EQ(h->DESCRIPTION, p.text) << label << ": the description did not come back byte for byte";
        }

        query::QueryLine line;
        line.CODE = "INJ";
        line.FIELDNO = 1;
        line.FIELD = "EMP_NAME";
        line.TYPE = "A";
        line.OP = "=";
        line.VALUE = p.text;
        if (DataOrRefusal(label + " line value", StorableOn(p, GetParam(), kQueryValueWidth),
                          [&] { query::InsertQueryLine(*c, line); })) {
            const std::vector<query::QueryLine> stored = query::ReadQueryLines(*c, "INJ");
            ASSERT_EQ(stored.size(), 1u) << label;
            EXPECT_EQ(stored[0].VALUE, p.text) << label << ": the value did not come back byte for byte";
            std::string where;
            // The translation refuses a NUL, which would end the literal early.
            if (DataOrRefusal(label + " translation", p.text.find('\0') == std::string::npos,
                              [&] { where = query::BuildQueryCondition(*c, "INJ", "202405"); })) {
                std::vector<std::string> selected;
                DataOrRefusal(label + " translated condition", ValidTextOn(p, GetParam()),
                              [&] { selected = Rows(*c, base + where); });
                const std::vector<std::string> bound =
                    ValidTextOn(p, GetParam())
                        ? Rows(*c, base + " AND EMPLOYEE.EMP_NAME = :V", {db::Param::Text("V", p.text)})
                        : std::vector<std::string>{};
                EXPECT_EQ(selected, bound) << label << ": " << where;
                EXPECT_EQ(selected, named ? std::vector<std::string>{"E0001"} : std::vector<std::string>{})
                    << label << ": " << where;
            }
        }
        query::DeleteQuery(*c, "INJ");
        c->Execute("UPDATE EMPLOYEE SET EMP_NAME='PLAIN ONE' WHERE EMP_NO='E0001'");
        ExpectTablesIntact(before, CountRows(*c), {}, label);
    }
}

// The pay advice store keyed by an employee number: the advice comes back
// under exactly that key, and its delete removes that row alone.
TEST_P(ValueInjection, AdviceStoreKeyedByTheValue) {
    const std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n" + std::string("\0\x01\xff", 3) + "%%EOF\n";
    epayslip::StorePayAdvice(*c, "E0001", "202405", "E", "%PDF first");
    epayslip::StorePayAdvice(*c, "E0002", "202405", "E", "%PDF second");
    const std::vector<std::string> keys = {"E0001|202405|E", "E0002|202405|E"};
    const char* const allKeys = "SELECT EMPCODE,PERIOD,CYCLE FROM TPAYSLIP ORDER BY EMPCODE";
    for (const Payload& p : Payloads()) {
        const std::string label = Label("pay advice store employee no", p, GetParam());
        const RowCounts before = CountRows(*c);
        if (DataOrRefusal(label, StorableOn(p, GetParam(), kEmpNoWidth),
                          [&] { epayslip::StorePayAdvice(*c, p.text, "202405", "E", pdf); })) {
            EXPECT_EQ(epayslip::ReadPayAdvice(*c, p.text, "202405", "E"), pdf) << label;
            EXPECT_EQ(Rows(*c, "SELECT COUNT(*) FROM TPAYSLIP"), std::vector<std::string>{"3"}) << label;
            epayslip::DeletePayAdvice(*c, p.text, "202405", "E");
        }
        EXPECT_EQ(Rows(*c, allKeys), keys) << label;
        EXPECT_EQ(epayslip::ReadPayAdvice(*c, "E0001", "202405", "E"), "%PDF first") << label;
        ExpectTablesIntact(before, CountRows(*c), {}, label);
    }
}

// An upload to the publishing database: the employee's number, name and
// department are stored as given, or the upload is refused whole.
TEST_P(ValueInjection, PublishingUploadStoresOrRefusesWhole) {
    std::unique_ptr<db::Connection> pub = GetParam().Create();
    const std::string hostDir = testsupport::MakeTempDir("inject-publish");
    std::ofstream(hostDir + "/KORAL.Ini") << "[PATH]\nREMOTE_DIR=" << GetParam().ConnectPath() << "\n";
    host::Settings settings;
    settings.tablePassword = testsupport::TestTablePassword();
    session.CompanyCode = "ACME";
    for (const Payload& p : Payloads()) {
        for (bool asNumber : {false, true}) {
            const std::string label =
                Label(asNumber ? "publishing employee no" : "publishing name and department", p, GetParam());
            epayslip::PublishedEmployee e;
            e.EMP_NO = asNumber ? p.text : "E0001";
            e.EMP_NAME = asNumber ? "PLAIN ONE" : p.text;
            e.DEPARTMENT_CODE = asNumber ? "D1" : p.text;
            e.HIRED_DATE = "2020-01-15";
            const bool storable = asNumber ? StorableOn(p, GetParam(), kEmpNoWidth)
                                           : StorableOn(p, GetParam(), kEmpNameWidth) &&
                                                 StorableOn(p, GetParam(), kDepartmentWidth);
            const RowCounts pubBefore = CountRows(*pub);
            const RowCounts payrollBefore = CountRows(*c);
            ui = ui::ScriptedUserInterface();
            bool published = false;
            {
                epayslip::PublishingWindow window(*c, session, hostDir, settings, ui);
                published = window.PublishEmployeeAdvice(e, "202405", "%PDF-1.4 advice", "advice.pdf", "E");
            }
            const std::vector<std::string> errors = ui.Texts(ui::ScriptedUserInterface::EventKind::Error);
            EXPECT_EQ(published, storable) << label << ": " << (errors.empty() ? "" : errors.front());
            for (const std::string& error : errors)
                EXPECT_EQ(error.find('\n'), std::string::npos) << label << ": not one line: " << error;
            const db::Params key = {db::Param::Text("E", e.EMP_NO)};
            if (published) {
                EXPECT_EQ(Rows(*pub, "SELECT EMP_NO,EMP_NAME,DEPARTMENT_CODE FROM EMPLOYEE WHERE EMP_NO=:E", key),
                          std::vector<std::string>{e.EMP_NO + "|" + e.EMP_NAME + "|" + e.DEPARTMENT_CODE})
                    << label;
                EXPECT_EQ(epayslip::ReadPayAdvice(*pub, e.EMP_NO, "202405", "E"), "%PDF-1.4 advice") << label;
                pub->Execute("DELETE FROM TPAYSLIP WHERE EMPCODE=:E", key);
                pub->Execute("DELETE FROM INTPASS WHERE ID=:E", key);
                pub->Execute("DELETE FROM EMPLOYEE WHERE EMP_NO=:E", key);
                c->Execute("DELETE FROM EMAIL WHERE EMP_NO=:E", key);
            }
            // Whole or nothing: a refused upload leaves no row behind.
            ExpectTablesIntact(pubBefore, CountRows(*pub), {}, label + " (publishing)");
            ExpectTablesIntact(payrollBefore, CountRows(*c), {}, label + " (payroll)");
        }
    }
}

// Values of the settings file: the site mailbox is bound where the report
// restricts its rows to it, and on a folder of free tables the table
// password keys the encrypted tables without ever becoming statement text.
TEST_P(ValueInjection, SettingsFileValues) {
    session.Site.RowsOfSiteMailbox = true;
    for (const Payload& p : Payloads()) {
        if (p.text.find('\0') != std::string::npos) continue;  // a settings file line cannot hold one
        const std::string label = Label("KORAL.Ini SiteMailbox/TablePassword", p, GetParam());
        const std::string hostDir = testsupport::MakeTempDir("inject-ini");
        std::ofstream(hostDir + "/KORAL.Ini") << "[SETTING]\nSiteMailbox=" << p.text << "\nTablePassword=" << p.text
                                              << "\n";
        // The file's own syntax (inline comments, line length) may shorten
        // what is read; what is read is what must stay a value.
        const host::Settings settings = host::ReadSettingsFile(hostDir, [](const std::string&) {
            return std::optional<std::string>();
        });
        const Payload read{p.name, settings.siteMailbox};
        const RowCounts before = CountRows(*c);
        const bool stored = DataOrRefusal(label + " (stored as EMAIL_AC_NO)", StorableOn(read, GetParam(), kEmailWidth), [&] {
            c->Execute("UPDATE EMPLOYEE SET EMAIL_AC_NO=:M WHERE EMP_NO='E0001'", {db::Param::Text("M", read.text)});
        });
        std::vector<std::string> selected;
        if (DataOrRefusal(label + " mailbox", ValidTextOn(read, GetParam()), [&] {
                selected = Rows(*c, report::ReportEmployeesStatement(session, 0),
                                report::ReportRowsParams(session, settings.siteMailbox));
            })) {
            const bool ascii = std::all_of(read.text.begin(), read.text.end(),
                                           [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
            if (stored && ascii) {
                EXPECT_EQ(selected, std::vector<std::string>{"E0001"}) << label;
            } else {
                EXPECT_TRUE(selected.empty() || selected == std::vector<std::string>{"E0001"}) << label;
            }
        }
        c->Execute("UPDATE EMPLOYEE SET EMAIL_AC_NO=NULL WHERE EMP_NO='E0001'");
        ExpectTablesIntact(before, CountRows(*c), {}, label);

        if (GetParam().name != "sqlite-folder" || settings.tablePassword.empty()) continue;
        const std::string folder = testsupport::MakeTempDir("inject-keyed") + "/payroll";
        db::ConnectOptions create = host::ConnectOptionsFor(settings, folder);
        create.create = true;
        ASSERT_NO_THROW(db::CreateSchema(*db::Connection::Open(create))) << label;
        std::unique_ptr<db::Connection> keyed;
        ASSERT_NO_THROW(keyed = db::Connection::Open(host::ConnectOptionsFor(settings, folder))) << label;
        EXPECT_TRUE(keyed->TableExists("EMPLOYEE")) << label;
        EXPECT_EQ(CountRows(*keyed).at("EMPLOYEE"), 0) << label;
        host::Settings wrong = settings;
        wrong.tablePassword += "x";
        EXPECT_THROW(db::Connection::Open(host::ConnectOptionsFor(wrong, folder)), db::ConnectError) << label;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ValueInjection, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace injection
