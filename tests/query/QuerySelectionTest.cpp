// Query Selection on every engine: the active query changes whole or not at
// all, and the host's own filters are never touched.
#include "query/QuerySelection.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "host/TFormMain.h"
#include "query/QueryTranslation.h"
#include "query/SavedQueries.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"

namespace query {
namespace {

using Kind = ui::ScriptedUserInterface::EventKind;

// Everything Query Selection may change, and the two filters it must not.
struct Active {
    // The code, where clause and description are what a selection may replace. accessFilter and
    // extraFilter must stay as the host set them.
    std::string code, where, description, accessFilter, extraFilter;
    // The texts of the window's three status panels. A selection writes "Query : <code>" into
    // panel 2.
    std::array<std::string, 3> panels;
    // The defaulted comparison checks every field, including all three panels.
    friend bool operator==(const Active&, const Active&) = default;
};

// Used by googletest to print an Active on failure. Of the panels, only panel 2 is printed.
void PrintTo(const Active& a, std::ostream* os) {
    *os << "{" << a.code << " | " << a.where << " | " << a.description << " | " << a.accessFilter << " | "
        << a.extraFilter << " | " << a.panels[2] << "}";
}

QueryLine Line(const std::string& code, const std::string& field, const std::string& type, const std::string& op,
               const std::string& value) {
    QueryLine l;
    l.CODE = code;
    l.FIELD = field;
    l.TYPE = type;
    l.OP = op;
    l.VALUE = value;
    return l;
}

class QuerySelectionTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    void SetUp() override {
        c = GetParam().Create();
        testsupport::PayrollFixture f(*c);
        auto& rows = f.Stated();
        // Each RTABLE row describes one field that query lines may use, with its heading and a
        // type of C (character) or D (date).
        rows.Row("RTABLE", {{"DATABASE1", "EMPLOYEE"}, {"NO2", 3}, {"HEADING", "Pay Group"}, {"FIELD", "PAY_GROUP"},
                            {"TYPE1", "C"}});
        rows.Row("RTABLE", {{"DATABASE1", "EMPLOYEE"}, {"NO2", 18}, {"HEADING", "Date Hired"},
                            {"FIELD", "HIRED_DATE"}, {"TYPE1", "D"}});
        // One pay group calendar for the session's period and one for the next,
        // so a reserved query shows which period it was built for.
        rows.Row("PGRP_HDR", {{"PAY_GROUP", "MTHLY"}, {"YEAR", 2024}});
        rows.Row("PGRP_TRX", {{"PAY_GROUP", "MTHLY"}, {"YEAR", 2024}, {"PERIOD", "202405"},
                              {"START_DATE", util::Date{2024, 5, 1}}, {"END_DATE", util::Date{2024, 5, 31}}});
        rows.Row("PGRP_TRX", {{"PAY_GROUP", "MTHLY"}, {"YEAR", 2024}, {"PERIOD", "202406"},
                              {"START_DATE", util::Date{2024, 6, 1}}, {"END_DATE", util::Date{2024, 6, 30}}});
        // Created out of code order: the dialog lists them sorted.
        for (const auto& [code, description] : std::array<std::pair<const char*, const char*>, 5>{
                 {{"Q2", "Hired This Year"}, {"Q1", "Group One"}, {"ALL", "All Employees"},
                  {"ACTIVE", "Active Employees"}, {"BADDATE", "Hired Before a Bad Date"}}})
            InsertQueryHeader(*c, {code, description});
        InsertQueryLine(*c, Line("Q1", "PAY_GROUP", "C", "=", "G1"));
        InsertQueryLine(*c, Line("Q2", "HIRED_DATE", "D", ">=", "01/01/2024"));
        // BADDATE's first line translates, but its second, 31/02/2024, is not a real date, so the
        // query as a whole must be refused.
        InsertQueryLine(*c, Line("BADDATE", "PAY_GROUP", "C", "=", "G1"));
        InsertQueryLine(*c, Line("BADDATE", "HIRED_DATE", "D", "<", "31/02/2024"));

        // The host starts with its own query HOSTQ and two filters, so any change to them shows up
        // when Now() is compared.
        session = testsupport::StandardSession();
        session.QueryCode = "HOSTQ";
        session.QueryWhere = " and (EMPLOYEE.PAY_GROUP = 'HOST')";
        session.QueryDescription = "from the host";
        session.AccessFilter = " and EMPLOYEE.BRANCH_CODE = 'B1'";
        session.ExtraFilter = " and EMPLOYEE.DIVISION_CODE = 'D1'";
        window = std::make_unique<host::TFormMain>(*c, session);
        window->SetStatusText(2, "Query : HOSTQ");
    }

    // Takes a snapshot of everything a selection could change, read from the session and the
    // window's status bar.
    Active Now() const {
        return {session.QueryCode,    session.QueryWhere,   session.QueryDescription,
                session.AccessFilter, session.ExtraFilter,
                {window->StatusText(0), window->StatusText(1), window->StatusText(2)}};
    }

    // The host's state with the query fields replaced.
    Active HostWith(const std::string& code, const std::string& where, const std::string& description) const {
        // Starts from the current state, so the host's filters and panels 0 and 1 must come out
        // unchanged.
        Active a = Now();
        a.code = code;
        a.where = where;
        a.description = description;
        a.panels[2] = "Query : " + code;
        return a;
    }

    std::unique_ptr<db::Connection> c;
    host::TSessionContext session;
    std::unique_ptr<host::TFormMain> window;
    ui::ScriptedUserInterface ui;
};

TEST_P(QuerySelectionTest, OkMakesTheChosenRowActiveAndLeavesTheHostFiltersAlone) {
    // Code order: ACTIVE, ALL, BADDATE, Q1, Q2.
    struct Case {
        const char* name;
        int row;
        std::string code, where, description;
    };
    // The row numbers index the sorted list: ACTIVE 0, ALL 1, BADDATE 2, Q1 3, Q2 4.
    const Case cases[] = {
        {"a line query", 3, "Q1", " and ( EMPLOYEE.PAY_GROUP = 'G1' )", "Group One"},
        {"a date line, converted", 4, "Q2", " and (  EMPLOYEE.HIRED_DATE >= '2024-01-01' )", "Hired This Year"},
        {"ALL has no lines: no restriction", 1, "ALL", " ", "All Employees"},
        // The window of the session's period (202405), not of any other.
        {"a reserved code, for the session's period", 0, "ACTIVE",
         " and ( (EMPLOYEE.TERMINATION_DATE >= '2024-05-01') OR (EMPLOYEE.HIRED_DATE <= '2024-05-31' and "
         "EMPLOYEE.TERMINATION_DATE is null ))",
         "Active Employees"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The expected state is taken before the pick, from whatever the previous case left
        // behind.
        const Active expected = HostWith(k.code, k.where, k.description);
        // Queues the row the next pick list will return, so each case opens a fresh dialog.
        ui.QueuePick(k.row);
        EXPECT_TRUE(QuerySelectionAction(*window, ui));
        EXPECT_EQ(Now(), expected);
    }
    // Four cases open four pick lists, each with this title.
    EXPECT_EQ(ui.Texts(Kind::PickList), std::vector<std::string>(4, "Query Selection Lookup"));
    EXPECT_TRUE(ui.Texts(Kind::Error).empty());
}

TEST_P(QuerySelectionTest, CancelChangesNothing) {
    const Active before = Now();
    // An empty pick stands for Cancel. The action returns false, and neither the state nor the
    // error list changes.
    ui.QueuePick(std::nullopt);
    EXPECT_FALSE(QuerySelectionAction(*window, ui));
    EXPECT_EQ(Now(), before);
    EXPECT_TRUE(ui.Texts(Kind::Error).empty());
}

TEST_P(QuerySelectionTest, AQueryThatDoesNotTranslateIsShownAndChangesNothing) {
    const Active before = Now();
    ui.QueuePick(2);  // BADDATE: its first line is fine, its second is not
    // The action returns false after the first line has translated, and nothing changes, so the
    // query is applied whole or not at all.
    EXPECT_FALSE(QuerySelectionAction(*window, ui));
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(ui.Texts(Kind::Error), std::vector<std::string>{"'31/02/2024' is not a valid date"});

    // The same refusal without the dialog.
    EXPECT_THROW(
        {
            try {
                UseSavedQuery(*window, "BADDATE");
            } catch (const QueryError& e) {
                EXPECT_STREQ(e.what(), "'31/02/2024' is not a valid date");
                // Rethrows so that EXPECT_THROW still sees the QueryError after its message has
                // been checked.
                throw;
            }
        },
        QueryError);
    EXPECT_EQ(Now(), before);
}

TEST_P(QuerySelectionTest, UseSavedQueryMatchesTheCodeExactly) {
    const Active before = Now();
    struct Case {
        const char* name;
        std::string code;
        std::string message;
    };
    // The code is matched case-sensitively and as plain text: a quote is not interpreted, and a
    // line break is shown as '?' in the message.
    const Case cases[] = {
        {"unknown", "NOPE", "No saved query with code \"NOPE\""},
        {"another letter case", "q1", "No saved query with code \"q1\""},
        {"a quote is only text", "Q1' OR '1'='1", "No saved query with code \"Q1' OR '1'='1\""},
        {"a line break stays on the line", "Q1\nX", "No saved query with code \"Q1?X\""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        try {
            UseSavedQuery(*window, k.code);
            ADD_FAILURE() << "no error";
        } catch (const QueryError& e) {
            EXPECT_EQ(e.what(), k.message);
        }
        // Every failed lookup leaves the host state exactly as it was.
        EXPECT_EQ(Now(), before);
    }

    // Used directly, a known code gives the same state as picking it in the dialog.
    UseSavedQuery(*window, "Q1");
    EXPECT_EQ(Now(), HostWith("Q1", " and ( EMPLOYEE.PAY_GROUP = 'G1' )", "Group One"));
}

// Every test in the fixture runs once per available engine.
INSTANTIATE_TEST_SUITE_P(Engines, QuerySelectionTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace query
