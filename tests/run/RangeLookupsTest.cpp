/*
 * Exercises TDataModuleEmp's range lookups on every available engine. For each sort number,
 * SetupRangeLookups must return the captions, field width and lookup field, with the first and
 * last pick-list values as From and To. PickRows must then list what that lookup found. SetUp
 * loads fixed employees, pay calendars and codes, so termination dates, the owning user and the
 * code category decide which rows appear. Other tests cover how session filters are appended to
 * the employee query, empty and failed lists, the employee table SQL chosen by a custom setting,
 * and the progress events shown while the module is built.
 */
#include "run/TDataModuleEmp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunTestSupport.h"
#include "db/DbError.h"
#include "ui/ScriptedUserInterface.h"

namespace {

using runtest::BaseSession;
using runtest::Employee;
using Kind = ui::ScriptedUserInterface::EventKind;

class RangeLookupsTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    void SetUp() override {
        c = GetParam().Create();
        // Session year 2024. G1's first period starts 2023-12-21; G2 has no
        // calendar row, so its limit is 1 January 2024.
        runtest::InsertCalendar(*c, "G1", "202401", "2023-12-21");
        runtest::InsertCalendar(*c, "G1", "202402", "2024-01-21");
        // Employee fields are number, name, pay group and termination date, with an optional
        // department fifth. The second argument names the owning user, which is U1 unless given.
        runtest::InsertEmployee(*c, {"E001", "ALAN", "G1", ""});
        runtest::InsertEmployee(*c, {"E002", "CHARLIE", "G1", "2024-03-01"});
        runtest::InsertEmployee(*c, {"E003", "BETTY", "G1", "2023-12-20"});  // left before G1's window
        runtest::InsertEmployee(*c, {"E004", "DORIS", "G1", "2023-12-22"});  // inside G1's window, before 1 Jan
        runtest::InsertEmployee(*c, {"E005", "EVAN", "G2", "2023-12-31"});   // before 1 Jan, no calendar row
        runtest::InsertEmployee(*c, {"E006", "FIONA", "G2", "2024-01-01"});  // on the limit: not earlier
        runtest::InsertEmployee(*c, {"E007", "GARY", "G1", ""}, {"U2"});     // another user's employee
        runtest::InsertEmployee(*c, {"E008", "ZED", "G1", "", "D2"});
        // The XXX codes A0 and ZZ sort before and after every other code, so a lookup that ignored
        // the category would start or end on one of them.
        runtest::InsertCode(*c, "A0", "XXX", "Other category");
        runtest::InsertCode(*c, "C1", "CST", "Cost centre");
        runtest::InsertCode(*c, "CO1", "COM", "Company one");
        runtest::InsertCode(*c, "CO2", "COM", "Company two");
        runtest::InsertCode(*c, "D1", "DEP", "Dept one");
        runtest::InsertCode(*c, "D2", "DEP", "Dept two");
        runtest::InsertCode(*c, "K1", "CAT", "Cat one");
        runtest::InsertCode(*c, "K3", "CAT", "Cat three");
        runtest::InsertCode(*c, "S1", "SEC", "Section");
        runtest::InsertCode(*c, "V1", "DIV", "Division");
        runtest::InsertCode(*c, "ZZ", "XXX", "Other category");
    }

    std::unique_ptr<db::Connection> c;
    // The session is a copy that each test may change before building the module.
    host::TSessionContext session = BaseSession();
    ui::ScriptedUserInterface ui;
};

struct SortCase {
    int sort;
    const char* fromCaption;
    int width;
    const char* lookupField;
    std::string from, to;
    std::vector<std::string> values;  // first column of the pick list
};

TEST_P(RangeLookupsTest, EachSortGivesItsListCaptionsAndDefaults) {
    const std::vector<std::string> employees = {"E001", "E002", "E004", "E006", "E008"};
    const SortCase cases[] = {
        // E003 and E005 left before their windows; E007 belongs to another user.
        {0, "From Employee", 80, "EMP_NO", "E001", "E008", employees},
        {1, "From Employee", 142, "EMP_NAME", "ALAN", "ZED", {"ALAN", "CHARLIE", "DORIS", "FIONA", "ZED"}},
        {2, "From Code", 80, "CODE", "D1", "D2", {"D1", "D2"}},
        {3, "From Code", 80, "CODE", "C1", "C1", {"C1"}},
        {4, "From Employee", 80, "EMP_NO", "E001", "E008", employees},  // Supervisor lists employee numbers
        {5, "From Code", 80, "CODE", "K1", "K3", {"K1", "K3"}},
        {6, "From Code", 80, "CODE", "V1", "V1", {"V1"}},
        {7, "From Code", 80, "CODE", "S1", "S1", {"S1"}},
        {8, "From Code", 80, "CODE", "D1", "D2", {"D1", "D2"}},
        {9, "From Code", 80, "CODE", "CO1", "CO2", {"CO1", "CO2"}},  // only category COM
        {10, "From Code", 80, "CODE", "CO1", "CO2", {"CO1", "CO2"}},
        {11, "From Code", 80, "CODE", "D1", "D2", {"D1", "D2"}},
    };
    run::TDataModuleEmp emp(*c, session, ui);
    for (const SortCase& k : cases) {
        SCOPED_TRACE("sort " + std::to_string(k.sort));
        run::RangeLookup r = emp.SetupRangeLookups(k.sort);
        EXPECT_EQ(r.FromCaption, k.fromCaption);
        // ToCaption is FromCaption with its first four characters replaced, so "From Code" becomes
        // "To Code".
        EXPECT_EQ(r.ToCaption, std::string(k.fromCaption).replace(0, 4, "To"));
        EXPECT_EQ(r.FieldWidth, k.width);
        EXPECT_EQ(r.LookupField, k.lookupField);
        EXPECT_EQ(r.From, k.from);
        EXPECT_EQ(r.To, k.to);
        std::vector<std::string> values;
        // PickRows holds the rows of the most recent lookup. front() is the first column, which is
        // the value column for that sort.
        for (const auto& row : emp.PickRows()) values.push_back(row.front());
        EXPECT_EQ(values, k.values);
    }
}

TEST_P(RangeLookupsTest, PickListColumnsFollowTheSort) {
    run::TDataModuleEmp emp(*c, session, ui);
    using Columns = std::vector<std::string>;
    // Each column entry is name, width and title separated by tabs. Sort 1 only swaps the first
    // two entries.
    EXPECT_EQ(emp.SetupRangeLookups(0).Columns,
              (Columns{"EMP_NO\t10\tEMP_NO", "EMP_NAME\t40\tEMP_NAME", "HIRED_DATE\t10\tHIRED_DATE",
                       "TERMINATION_DATE\t10\tTERMINATION_DATE"}));
    // The hire date is expected as day/month/year text, and a missing termination date as an empty
    // string.
    EXPECT_EQ(emp.PickRows().front(), (Columns{"E001", "ALAN", "15/01/2020", ""}));
    EXPECT_EQ(emp.SetupRangeLookups(1).Columns,
              (Columns{"EMP_NAME\t40\tEMP_NAME", "EMP_NO\t10\tEMP_NO", "HIRED_DATE\t10\tHIRED_DATE",
                       "TERMINATION_DATE\t10\tTERMINATION_DATE"}));
    EXPECT_EQ(emp.PickRows().front(), (Columns{"ALAN", "E001", "15/01/2020", ""}));
    EXPECT_EQ(emp.SetupRangeLookups(9).Columns, (Columns{"CODE\t10\tCODE", "DESC\t40\tDESCRIPTION"}));
    EXPECT_EQ(emp.PickRows().front(), (Columns{"CO1", "Company one"}));
    // CodeCategory reports the category that the last code sort filtered on.
    EXPECT_EQ(emp.CodeCategory(), "COM");
}

TEST_P(RangeLookupsTest, QueryAndAccessFiltersAreAppendedButNotTheExtraFilter) {
    session.QueryWhere = " and (EMPSERV.EMP_STATUS = 'A')";
    session.AccessFilter = " AND EMPLOYEE.DEPARTMENT_CODE='D2'";
    // ExtraFilter is not valid SQL, so a lookup that succeeds shows it was left out of the query.
    session.ExtraFilter = " this would not parse (";
    run::TDataModuleEmp emp(*c, session, ui);
    run::RangeLookup r = emp.SetupRangeLookups(0);
    // Only E008 is in department D2, so the access filter narrows the list to that one employee.
    EXPECT_EQ(r.From, "E008");
    EXPECT_EQ(r.To, "E008");
    const std::string& sql = emp.Query1Sql();
    // The last line of the SQL is QueryWhere, then AccessFilter, then the order by clause, so both
    // filters come before the ordering.
    EXPECT_EQ(sql.substr(sql.rfind('\n') + 1),
              " and (EMPSERV.EMP_STATUS = 'A') AND EMPLOYEE.DEPARTMENT_CODE='D2' order by employee.emp_no ");
    // The user restriction sits on its own line with a :USERID parameter rather than the user id
    // written into the text.
    EXPECT_NE(sql.find("\nEMPSERV.USERID =:USERID\n"), std::string::npos);
}

TEST_P(RangeLookupsTest, UserIdWithAQuoteIsAValue) {
    // O'BRIEN owns only E100, so the lookup finding exactly that row shows the quote was matched
    // as part of the value.
    runtest::InsertEmployee(*c, {"E100", "QUINN", "G1", ""}, {"O'BRIEN"});
    session.UserId = "O'BRIEN";
    run::TDataModuleEmp emp(*c, session, ui);
    run::RangeLookup r = emp.SetupRangeLookups(0);
    EXPECT_EQ(r.From, "E100");
    EXPECT_EQ(r.To, "E100");
}

TEST_P(RangeLookupsTest, EmptyListLeavesFromAndToEmpty) {
    session.UserId = "NOBODY";
    run::TDataModuleEmp emp(*c, session, ui);
    // Both employee sorts are limited to the session user, and NOBODY owns no employee.
    for (int sort : {0, 1}) {
        run::RangeLookup r = emp.SetupRangeLookups(sort);
        EXPECT_EQ(r.From, "");
        EXPECT_EQ(r.To, "");
    }
    // Removing the DIV codes empties sort 6's list.
    c->Execute("DELETE FROM CODE WHERE CATEGORY='DIV'");
    run::RangeLookup r = emp.SetupRangeLookups(6);
    EXPECT_EQ(r.From, "");
    EXPECT_EQ(r.To, "");
}

TEST_P(RangeLookupsTest, EmptyLastValueGivesToTheOneBeforeIt) {
    // Where the engine sorts a missing name last, To steps back to the last
    // real name; where it sorts it first, the last row is that name anyway.
    c->Execute("INSERT INTO EMPLOYEE (EMP_NO,EMP_NAME,PAY_GROUP) VALUES ('E009',NULL,'G1')");
    // The EMPSERV row gives E009 to U1, so it joins the name list despite its NULL name.
    c->Execute("INSERT INTO EMPSERV (EMP_NO,USERID) VALUES ('E009','U1')");
    run::TDataModuleEmp emp(*c, session, ui);
    EXPECT_EQ(emp.SetupRangeLookups(1).To, "ZED");
}

TEST_P(RangeLookupsTest, FailedListStaysEmptyUntilTheNextGoodSort) {
    run::TDataModuleEmp emp(*c, session, ui);
    emp.SetupRangeLookups(0);
    // The unclosed parenthesis makes the next employee query fail. The module already built sees
    // this change, so it reads the session when each lookup runs.
    session.QueryWhere = " and (";
    EXPECT_THROW(emp.SetupRangeLookups(1), db::DbError);
    // After the failure, neither Query1 nor PickRows keeps sort 0's rows.
    EXPECT_TRUE(emp.Query1().empty());
    EXPECT_TRUE(emp.PickRows().empty());
    // Sort 9 succeeds with the broken fragment still set, so the code lists do not use QueryWhere.
    EXPECT_EQ(emp.SetupRangeLookups(9).From, "CO1");  // the code lists ignore the query fragment
}

struct EmployeeTableCase {
    const char* name;
    std::string setting;  // PARAMETER_VALUE of CUSTOMID1/PELGRIN; empty: no row
    std::string accessFilter;
    std::string sql;
};

TEST_P(RangeLookupsTest, EmployeeTableTextFollowsThePelgrinSetting) {
    const std::string filter = " AND EMPLOYEE.DEPARTMENT_CODE='D1'";
    const EmployeeTableCase cases[] = {
        {"no setting", "", "", "SELECT * FROM EMPLOYEE"},
        {"no setting, filter ignored", "", filter, "SELECT * FROM EMPLOYEE"},
        {"PELGRIN without filter", "PELGRIN", "", "SELECT * FROM EMPLOYEE WHERE EMP_NO is not Null"},
        {"PELGRIN with filter as second line", "PELGRIN", filter,
         "SELECT * FROM EMPLOYEE WHERE EMP_NO is not Null\n" + filter},
        {"comparison is exact", "pelgrin", filter, "SELECT * FROM EMPLOYEE"},
    };
    for (const EmployeeTableCase& k : cases) {
        SCOPED_TRACE(k.name);
        // CUSTOM is cleared for each case so an earlier case's setting cannot carry over.
        c->Execute("DELETE FROM CUSTOM");
        if (!k.setting.empty()) runtest::InsertCustom(*c, "X", "CUSTOMID1", "PELGRIN", k.setting);
        session.AccessFilter = k.accessFilter;
        run::TDataModuleEmp emp(*c, session, ui);
        EXPECT_EQ(emp.wwTableEmpSql(), k.sql);
    }
}

TEST_P(RangeLookupsTest, CreationShowsProgressWhileOpening) {
    { run::TDataModuleEmp emp(*c, session, ui); }
    using Event = ui::ScriptedUserInterface::Event;
    const std::vector<Event> expected = {
        {Kind::Progress, "Opening file wwTableEmp in progress, please wait !"},
        {Kind::Progress, "Opening file wwTableCode in progress, please wait !"},
        {Kind::ProgressClosed, ""},
    };
    EXPECT_EQ(ui.Events(), expected);
    // The maximum is 3 while only two opening steps are announced.
    EXPECT_EQ(ui.Progress().Maximum(), 3);
}

TEST_P(RangeLookupsTest, BadAccessFilterFailsCreationAndClosesTheProgressWindow) {
    runtest::InsertCustom(*c, "X", "CUSTOMID1", "PELGRIN", "PELGRIN");
    // Only with this setting is the access filter added to wwTableEmp's SQL, so the broken filter
    // makes construction fail.
    session.AccessFilter = " AND (";
    EXPECT_THROW(run::TDataModuleEmp(*c, session, ui), db::DbError);
    // The progress window is hidden even though the constructor threw.
    EXPECT_FALSE(ui.Progress().Visible());
}

INSTANTIATE_TEST_SUITE_P(Engines, RangeLookupsTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
