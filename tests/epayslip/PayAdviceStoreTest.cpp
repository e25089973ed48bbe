// The advice store on every engine: keyed writes byte for byte, and the run
// dialog's Clear and View on the payroll and the publishing database.

#include "epayslip/PayAdviceStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/DbError.h"
#include "run/RunParameters.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"

namespace epayslip {
namespace {

using Kind = ui::ScriptedUserInterface::EventKind;
using Keys = std::vector<std::string>;

// The payroll and publishing Clear actions end on different texts, so the tests tell them apart by
// these exact strings.
constexpr const char* kPayrollCleared = "You have selected the option to clear the Internet Pay Advice.!";
constexpr const char* kPublishingCleared = "You have selected the option to clear the Internat Pay Advice.!";

// Every byte value, NULs and high bytes included, in an order no text
// conversion would keep.
std::string AllBytes() {
    // Three descending runs of 0 to 255 follow a PDF-like header, and five NULs end the document.
    // A store that stopped at a NUL or trimmed the tail would come back short.
    std::string bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 255; b >= 0; --b) bytes.push_back(static_cast<char>(b));
    return "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n" + bytes + std::string(5, '\0');
}

std::string LargeDocument(std::size_t size) {
    // A fixed seed makes each run draw the same bytes, and only the low eight bits of each draw
    // are kept.
    std::mt19937 random(20240531);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// "EMPCODE PERIOD CYCLE" of every stored advice, sorted bytewise whatever
// the server's collation.
Keys StoredKeys(db::Connection& c) {
    Keys keys;
    for (db::Cursor row = c.Query("SELECT EMPCODE,PERIOD,CYCLE FROM TPAYSLIP"); row.Next();)
        keys.push_back(row.Text("EMPCODE") + " " + row.Text("PERIOD") + " " + row.Text("CYCLE"));
    std::sort(keys.begin(), keys.end());
    return keys;
}

// What the user saw, in order: "? question", "! message", "= list caption".
std::vector<std::string> Shown(const ui::ScriptedUserInterface& ui) {
    std::vector<std::string> shown;
    for (const auto& e : ui.Events()) {
        switch (e.kind) {
            case Kind::Question: shown.push_back("? " + e.text); break;
            case Kind::Message: shown.push_back("! " + e.text); break;
            case Kind::PickList: shown.push_back("= " + e.text); break;
            // Any other event kind is kept with an "other:" prefix, so an unexpected event makes
            // the list comparisons fail.
            default: shown.push_back("other: " + e.text);
        }
    }
    return shown;
}

// The statement names its count column N for the cursor.
std::int64_t Count(db::Connection& c, const std::string& table) {
    db::Cursor row = c.Query("SELECT COUNT(*) AS N FROM " + table);
    row.Next();
    return row.Int("N");
}

// Makes the n-th row deleted from TPAYSLIP from now on fail inside the
// engine, as a lost server or a full disk would.
void FailNthDelete(db::Connection& c, const std::string& engine, int n) {
    const std::string limit = std::to_string(n);
    // The test is ">=", so the n-th deletion and every one after it fail. PostgreSQL counts with a
    // sequence and SQLite with a temporary table, each bumped once per deleted row.
    if (engine == "postgresql") {
        c.ExecuteRaw("DROP TRIGGER IF EXISTS inject_failure ON tpayslip; DROP SEQUENCE IF EXISTS inject_count; "
                     "CREATE SEQUENCE inject_count");
        c.ExecuteRaw("CREATE OR REPLACE FUNCTION inject_failure() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "IF nextval('inject_count') >= " + limit + " THEN RAISE EXCEPTION 'injected delete failure'; "
                     "END IF; RETURN OLD; END $$");
        c.ExecuteRaw("CREATE TRIGGER inject_failure BEFORE DELETE ON tpayslip FOR EACH ROW "
                     "EXECUTE FUNCTION inject_failure()");
        return;
    }
    c.ExecuteRaw("DROP TRIGGER IF EXISTS temp.inject_failure; DROP TABLE IF EXISTS temp.inject_count; "
                 "CREATE TEMP TABLE inject_count (n INTEGER); INSERT INTO inject_count VALUES (0)");
    c.ExecuteRaw("CREATE TEMP TRIGGER inject_failure BEFORE DELETE ON TPAYSLIP BEGIN "
                 "UPDATE inject_count SET n = n + 1; "
                 "SELECT RAISE(ABORT, 'injected delete failure') WHERE (SELECT n FROM inject_count) >= " + limit +
                 "; END");
}

class PayAdviceStoreTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    void SetUp() override {
        // Two databases of the same engine stand for the payroll side and the publishing side.
        // Each SetUp call gives a case new connections and a new interface.
        payroll = GetParam().Create();
        publishing = GetParam().Create();
        session = testsupport::StandardSession();
        // The lookup range E0001 to E0003 is what the audit line reports as its From and To codes.
        parameters.wwDBLookupComboDlg1 = "E0001";
        parameters.wwDBLookupComboDlg2 = "E0003";
        ui = ui::ScriptedUserInterface();
    }

    db::Connection& Database(bool publishingDatabase) { return publishingDatabase ? *publishing : *payroll; }

    // Employees E0001 and E0002 of ADMIN and E0003 of HR2 in both databases,
    // each with an advice of May 2024 for every cycle given and one of April
    // under "E".
    void Seed(const std::vector<std::string>& cycles) {
        // Both databases receive the same employees and advices, so each test can check that a
        // Clear touches only its own side.
        for (db::Connection* c : {payroll.get(), publishing.get()}) {
            testsupport::PayrollFixture f(*c);
            f.Stated().Employee("E0001", "M", {{"EMP_NAME", "MAY LEE"}});
            f.Stated().Employee("E0002", "M", {{"EMP_NAME", "ALAN TAN"}});
            // E0003 is under user HR2, so payroll-side actions of the session user leave it alone.
            f.Stated().Employee("E0003", "M", {{"EMP_NAME", "ZED ONG"}}, "HR2");
            for (const char* emp : {"E0001", "E0002", "E0003"}) {
                for (const std::string& cycle : cycles) StorePayAdvice(*c, emp, "202405", cycle, "advice");
                StorePayAdvice(*c, emp, "202404", "E", "april");
            }
        }
    }

    void Clear(bool publishingDatabase) {
        if (publishingDatabase)
            ClearPublishedAdvices(*publishing, session, parameters, ui);
        else
            ClearPayAdvices(*payroll, session, parameters, ui);
    }

    std::unique_ptr<db::Connection> payroll;
    std::unique_ptr<db::Connection> publishing;
    host::TSessionContext session;
    run::RunParameters parameters;
    ui::ScriptedUserInterface ui;
};

TEST_P(PayAdviceStoreTest, StoringAgainKeepsOneRowWithTheLatestDocumentByteForByte) {
    const std::string binary = AllBytes();
    const std::string large = LargeDocument(400 * 1024);
    struct Case {
        const char* name;
        std::string first, second;
    } cases[] = {
        {"text replaced by every byte value", "first advice", binary},
        {"binary replaced by a large document", binary, large},
        {"a large document replaced by a shorter one", large, "%PDF short"},
    };
    // Each case stores an "E" neighbour and then two documents under "C". Only one "C" row may
    // remain, holding the second document with the same size and bytes, and the neighbour must
    // stay unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        payroll->Execute("DELETE FROM TPAYSLIP");
        StorePayAdvice(*payroll, "E0001", "202405", "E", "neighbour");
        StorePayAdvice(*payroll, "E0001", "202405", "C", c.first);
        StorePayAdvice(*payroll, "E0001", "202405", "C", c.second);
        EXPECT_EQ(StoredKeys(*payroll), (Keys{"E0001 202405 C", "E0001 202405 E"}));
        const auto stored = ReadPayAdvice(*payroll, "E0001", "202405", "C");
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->size(), c.second.size());
        EXPECT_TRUE(*stored == c.second);
        EXPECT_EQ(ReadPayAdvice(*payroll, "E0001", "202405", "E"), "neighbour");
    }
    // The module never writes the text columns of the row.
    db::Cursor row = payroll->Query("SELECT PAYSLIP,USERID FROM TPAYSLIP WHERE CYCLE='C'");
    ASSERT_TRUE(row.Next());
    EXPECT_TRUE(row.IsNull("PAYSLIP"));
    EXPECT_TRUE(row.IsNull("USERID"));
}

TEST_P(PayAdviceStoreTest, DeletesOnlyItsKeyAndIsQuietWithoutOne) {
    Seed({"E", "C"});
    const Keys before = StoredKeys(*payroll);
    // A key that differs in only the employee, the period or the cycle deletes nothing and raises
    // nothing. The exact key removes one row.
    DeletePayAdvice(*payroll, "E0009", "202405", "E");
    DeletePayAdvice(*payroll, "E0001", "202406", "E");
    DeletePayAdvice(*payroll, "E0001", "202405", "M");
    EXPECT_EQ(StoredKeys(*payroll), before);
    EXPECT_FALSE(ReadPayAdvice(*payroll, "E0009", "202405", "E").has_value());

    DeletePayAdvice(*payroll, "E0001", "202405", "C");
    EXPECT_FALSE(ReadPayAdvice(*payroll, "E0001", "202405", "C").has_value());
    EXPECT_EQ(StoredKeys(*payroll).size(), before.size() - 1);
}

// Pay-period items 0 to 11 map to cycles, and items 12 and -1 give an empty cycle on both sides.
TEST(ClearCycleTest, FollowsThePayPeriodChoiceAlone) {
    struct Case {
        int item;
        const char* choice;
        const char* payroll;
        const char* publishing;  // week and claim advices are published under the end of the month
    } cases[] = {
        {0, "Mid Month", "M", "M"},        {1, "End Month", "E", "E"},   {2, "Special Period", "S", "S"},
        {3, "Bonus Period", "B", "B"},     {4, "Mid & End Month", "E", "E"},
        {5, "Week1", "1", "E"},            {6, "Week2", "2", "E"},       {7, "Week3", "3", "E"},
        {8, "Week4", "4", "E"},            {9, "Week5", "5", "E"},       {10, "Claim1", "C", "E"},
        {11, "Claim2", "D", "E"},          {12, "no such choice", "", ""}, {-1, "no such choice", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClearCycleOf(c.item, false), c.payroll) << c.choice;
        EXPECT_EQ(ClearCycleOf(c.item, true), c.publishing) << c.choice;
    }
}

TEST_P(PayAdviceStoreTest, ClearRemovesTheCycleOfThePeriodForTheListedEmployees) {
    struct Case {
        const char* name;
        int radio;
        bool claim1Box;
        bool publishing;
        Keys remaining;  // of May 2024; April's advices always stay
    } cases[] = {
        // The claim box made Generate store under "C"; Clear looks at the radio group only.
        {"end month with the claim box keeps the claim advice", 1, true, false,
         {"E0001 C", "E0001 2", "E0002 C", "E0002 2", "E0003 C", "E0003 2", "E0003 E"}},
        // E0003 belongs to another user on the payroll database.
        {"week2 on the payroll database", 6, false, false,
         {"E0001 C", "E0001 E", "E0002 C", "E0002 E", "E0003 C", "E0003 2", "E0003 E"}},
        // No user restriction there, and the week's advices are the end month's.
        {"week2 on the publishing database", 6, false, true,
         {"E0001 C", "E0001 2", "E0002 C", "E0002 2", "E0003 C", "E0003 2"}},
        {"claim1 on the payroll database", 10, false, false,
         {"E0001 2", "E0001 E", "E0002 2", "E0002 E", "E0003 C", "E0003 2", "E0003 E"}},
        {"claim1 on the publishing database", 10, false, true,
         {"E0001 C", "E0001 2", "E0002 C", "E0002 2", "E0003 C", "E0003 2"}},
        {"mid month finds no advice to clear", 0, false, false,
         {"E0001 C", "E0001 2", "E0001 E", "E0002 C", "E0002 2", "E0002 E", "E0003 C", "E0003 2", "E0003 E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Each case seeds May advices under "C", "2" and "E", plus April's "E", in both databases.
        Seed({"C", "2", "E"});
        parameters.RadioGroup1 = c.radio;
        parameters.CycleCode = run::RunParameters::CycleCodeOf(c.radio);
        parameters.CheckBoxCLAIM1 = c.claim1Box;
        // Only the publishing Clear asks a question, answered yes here.
        if (c.publishing) ui.QueueAnswer(true);
        // The other database is captured first to show that Clear never reaches it.
        const Keys untouched = StoredKeys(Database(!c.publishing));

        Clear(c.publishing);

        // Rebuilds full keys from the short ones. A new employee prefix first adds its April row,
        // then "E0001 C" becomes "E0001 202405 C". The remaining lists are grouped by employee, so
        // each April row is added once.
        Keys expected;
        for (const std::string& key : c.remaining) {
            const std::string emp = key.substr(0, 5);
            if (expected.empty() || expected.back().substr(0, 5) != emp) expected.push_back(emp + " 202404 E");
            expected.push_back(emp + " 202405 " + key.substr(6));
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(StoredKeys(Database(c.publishing)), expected);
        EXPECT_EQ(StoredKeys(Database(!c.publishing)), untouched);
        if (c.publishing)
            EXPECT_EQ(Shown(ui), (Keys{"? Delete Pay slip?", std::string("! ") + kPublishingCleared}));
        else
            EXPECT_EQ(Shown(ui), (Keys{std::string("! ") + kPayrollCleared}));
    }
}

TEST_P(PayAdviceStoreTest, ClearOnThePayrollDatabaseLeavesOneAuditLine) {
    Seed({"E"});
    session.Cycle = "M";  // the host's flag, not the dialog's choice
    parameters.RadioGroup1 = 3;
    ClearPayAdvices(*payroll, session, parameters, ui);
    // Exactly one audit line is written. It carries the session user, an empty employee code, the
    // lookup range in its text, the period and the session's cycle.
    db::Cursor line = payroll->Query("SELECT USERID,EMPCODE,OPERATION,PERIOD,CYCLE FROM AUDITDET");
    ASSERT_TRUE(line.Next());
    EXPECT_EQ(line.Text("USERID"), "ADMIN");
    EXPECT_EQ(line.Text("EMPCODE"), "");
    EXPECT_EQ(line.Text("OPERATION"), "Clear Internet Pay Advice From Code :E0001 To Code : E0003");
    EXPECT_EQ(line.Text("PERIOD"), "202405");
    EXPECT_EQ(line.Text("CYCLE"), "M");
    EXPECT_FALSE(line.Next());

    ui.QueueAnswer(true);
    // The publishing Clear writes no audit line.
    ClearPublishedAdvices(*publishing, session, parameters, ui);
    EXPECT_EQ(Count(*publishing, "AUDITDET"), 0);
}

TEST_P(PayAdviceStoreTest, PublishingClearAskedAgainChangesNothingOnNo) {
    Seed({"E"});
    const Keys before = StoredKeys(*publishing);
    // No answer is queued for the question. The store is left as it was, and only the question is
    // shown.
    ClearPublishedAdvices(*publishing, session, parameters, ui);
    EXPECT_EQ(StoredKeys(*publishing), before);
    EXPECT_EQ(Shown(ui), (Keys{"? Delete Pay slip?"}));
}

TEST_P(PayAdviceStoreTest, UnknownPayPeriodChoiceIsRefusedBeforeAnythingIsWritten) {
    Seed({"E"});
    // Item 12 has no cycle, so both Clears throw before deleting, auditing or telling the user,
    // even with yes queued.
    parameters.RadioGroup1 = 12;
    for (bool publishingDatabase : {false, true}) {
        SCOPED_TRACE(publishingDatabase ? "publishing" : "payroll");
        const Keys before = StoredKeys(Database(publishingDatabase));
        ui = ui::ScriptedUserInterface();
        ui.QueueAnswer(true);
        EXPECT_THROW(Clear(publishingDatabase), std::invalid_argument);
        EXPECT_EQ(StoredKeys(Database(publishingDatabase)), before);
        EXPECT_EQ(Count(Database(publishingDatabase), "AUDITDET"), 0);
        EXPECT_TRUE(ui.Texts(Kind::Message).empty());
    }
}

TEST_P(PayAdviceStoreTest, UserWithoutEmployeesClearsNothingAndIsStillTold) {
    Seed({"E"});
    // This user owns none of the seeded employees, so nothing is removed, yet the cleared message
    // is still shown.
    session = testsupport::StandardSession("NOBODY");
    const Keys before = StoredKeys(*payroll);
    ClearPayAdvices(*payroll, session, parameters, ui);
    EXPECT_EQ(StoredKeys(*payroll), before);
    EXPECT_EQ(ui.Texts(Kind::Message), (std::vector<std::string>{kPayrollCleared}));
}

TEST_P(PayAdviceStoreTest, SelectionFragmentsRestrictTheClear) {
    struct Case {
        const char* name;
        // Each case points at one session string field, and setting any of them to the same
        // condition must narrow the Clear in the same way.
        std::string host::TSessionContext::*fragment;
    } cases[] = {
        {"query", &host::TSessionContext::QueryWhere},
        {"access", &host::TSessionContext::AccessFilter},
        {"extra", &host::TSessionContext::ExtraFilter},
    };
    for (const Case& c : cases) {
        for (bool publishingDatabase : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (publishingDatabase ? " publishing" : " payroll"));
            SetUp();
            Seed({"E"});
            // The condition excludes E0002 by name, so its May advice stays on both sides. On the
            // payroll side E0003's also stays, as it belongs to HR2.
            session.*c.fragment = " and (EMPLOYEE.EMP_NAME <> 'ALAN TAN')";
            if (publishingDatabase) ui.QueueAnswer(true);
            Clear(publishingDatabase);
            Keys expected = {"E0001 202404 E", "E0002 202404 E", "E0002 202405 E", "E0003 202404 E"};
            if (!publishingDatabase) expected.push_back("E0003 202405 E");
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(StoredKeys(Database(publishingDatabase)), expected);
        }
    }
}

TEST_P(PayAdviceStoreTest, FailedClearLeavesEveryAdviceAndNoAuditLine) {
    for (bool publishingDatabase : {false, true}) {
        SetUp();
        Seed({"E"});
        // Excluding E0003 leaves exactly two deletions for the injected failure to hit.
        session.AccessFilter = " and (EMPLOYEE.EMP_NO <> 'E0003')";
        db::Connection& c = Database(publishingDatabase);
        const Keys before = StoredKeys(c);
        // The first and the last of the two deletions fail.
        for (int n : {1, 2}) {
            SCOPED_TRACE(std::to_string(n) + (publishingDatabase ? " publishing" : " payroll"));
            ui = ui::ScriptedUserInterface();
            if (publishingDatabase) ui.QueueAnswer(true);
            // n = 1 fails the first deletion, and n = 2 fails the second after the first went
            // through. Either way, the store must equal its earlier keys, with no audit line and
            // no message.
            FailNthDelete(c, GetParam().name, n);
            EXPECT_THROW(Clear(publishingDatabase), db::DbError);
            EXPECT_EQ(StoredKeys(c), before);
            EXPECT_EQ(Count(c, "AUDITDET"), 0);
            EXPECT_TRUE(ui.Texts(Kind::Message).empty());
        }
        ui = ui::ScriptedUserInterface();
        if (publishingDatabase) ui.QueueAnswer(true);
        // The failure is set at a third deletion that never comes, so the Clear succeeds. May
        // advices of E0001 and E0002 are gone, and only the payroll side gets an audit line.
        FailNthDelete(c, GetParam().name, 3);
        Clear(publishingDatabase);
        EXPECT_EQ(StoredKeys(c), (Keys{"E0001 202404 E", "E0002 202404 E", "E0003 202404 E", "E0003 202405 E"}));
        EXPECT_EQ(Count(c, "AUDITDET"), publishingDatabase ? 0 : 1);
    }
}

TEST_P(PayAdviceStoreTest, ViewListsThePeriodsAdvicesByName) {
    Seed({"E", "C"});
    struct Case {
        const char* name;
        bool publishing;
        const char* title;
        std::vector<std::string> rows;  // EMP_NO NAME CYCLE
    } cases[] = {
        {"payroll: the user's employees", false, "Lookup",
         {"E0002|ALAN TAN", "E0002|ALAN TAN", "E0001|MAY LEE", "E0001|MAY LEE"}},
        {"publishing: everyone", true, "Records : 6",
         {"E0002|ALAN TAN", "E0002|ALAN TAN", "E0001|MAY LEE", "E0001|MAY LEE", "E0003|ZED ONG", "E0003|ZED ONG"}},
    };
    // Rows come in name order, two per employee for cycles C and E. The payroll list holds the
    // user's employees under "Lookup", and the publishing list holds everyone with a record count
    // in its title.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AdviceList list =
            c.publishing ? ViewPublishedAdvices(*publishing, session) : ViewPayAdvices(*payroll, session);
        EXPECT_EQ(list.title, c.title);
        std::vector<std::string> rows;
        std::vector<std::string> cycles;
        for (const AdviceListRow& row : list.rows) {
            rows.push_back(row.empNo + "|" + row.empName);
            // E0001's cycles are sorted, so the check holds whichever of its two rows comes first.
            if (row.empNo == "E0001") cycles.push_back(row.cycle);
        }
        EXPECT_EQ(rows, c.rows);
        std::sort(cycles.begin(), cycles.end());
        EXPECT_EQ(cycles, (std::vector<std::string>{"C", "E"}));

        ui = ui::ScriptedUserInterface();
        // Showing the list yields a single pick-list event captioned with the list's title.
        ShowAdviceList(list, ui);
        EXPECT_EQ(Shown(ui), (Keys{std::string("= ") + c.title}));
    }

    // A period with no advices gives empty lists, and the publishing title still reports its
    // count, 0.
    session.Period = "202406";
    EXPECT_EQ(ViewPayAdvices(*payroll, session).title, "Lookup");
    EXPECT_TRUE(ViewPayAdvices(*payroll, session).rows.empty());
    EXPECT_EQ(ViewPublishedAdvices(*publishing, session).title, "Records : 0");
    EXPECT_TRUE(ViewPublishedAdvices(*publishing, session).rows.empty());
}

// Every test of the suite runs once for each available engine.
INSTANTIATE_TEST_SUITE_P(Engines, PayAdviceStoreTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace epayslip
