/*
 * Checks the SQL text that BuildStatements produces, either line by line or as whole strings,
 * against exact expected whitespace. CycleGroup and RangeCondition are called as static functions
 * over tables of cases. Selection and CasualSummary are built from a session context and run
 * parameters. SCOPED_TRACE labels every case so a failure names the case that broke.
 */
#include "worktable/BuildStatements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace worktable {
namespace {

using Lines = std::vector<std::string>;

// With default parameters only cycle 'E' is chosen. RadioGroup1 = 4 with CycleCode "M,E" joins E
// and M with a trailing "or" on the E line. Each extra box adds its own "  or" line. On P_DTRXAW
// the opening and the M line differ in blanks, so the table name changes the layout as well as the
// prefix.
TEST(CycleGroup, LinesByRunChoice) {
    struct Case {
        const char* name;
        run::RunParameters params;
        const char* table;
        Lines expected;
    };
    // Untouched RunParameters mean end month only, as the first case expects.
    run::RunParameters endMonth;
    run::RunParameters midEnd;
    midEnd.RadioGroup1 = 4;
    midEnd.CycleCode = "M,E";
    // Copies of endMonth, so each case differs from the default only by the flags set after it.
    run::RunParameters endBonus = endMonth;
    endBonus.BonusBox = true;
    run::RunParameters everything = endMonth;
    // Every week and every extra box set at once. The expected lines fix the order as weeks 1 to
    // 5, then B, S, C, D, one "or" line each, all after E.
    everything.Week1 = everything.Week2 = everything.Week3 = everything.Week4 = everything.Week5 = true;
    everything.BonusBox = everything.SpecBox = everything.CheckBoxCLAIM1 = everything.CheckBoxCLAIM2 = true;
    const Case cases[] = {
        {"end month", endMonth, "P_HTRX", {"   (( P_HTRX.\"CYCLE\" = 'E' )", "  )"}},
        {"end month on the allowance table opens with a blank between the parentheses", endMonth, "P_DTRXAW",
         {"   ( ( P_DTRXAW.\"CYCLE\" = 'E' )", "  )"}},
        {"mid and end month", midEnd, "P_HTRX",
         {"   (( P_HTRX.\"CYCLE\" = 'E' ) or", "   ( P_HTRX.\"CYCLE\" = 'M' )", "  )"}},
        {"mid and end month on the allowance table indents M by four", midEnd, "P_DTRXAW",
         {"   (( P_DTRXAW.\"CYCLE\" = 'E' ) or", "    ( P_DTRXAW.\"CYCLE\" = 'M' )", "  )"}},
        {"end month with bonus", endBonus, "P_HTRX",
         {"   (( P_HTRX.\"CYCLE\" = 'E' )", "  or ( P_HTRX.\"CYCLE\" = 'B' )", "  )"}},
        {"every box, weeks first then B S C D", everything, "P_HTRX",
         {"   (( P_HTRX.\"CYCLE\" = 'E' )", "  or ( P_HTRX.\"CYCLE\" = '1' )", "  or ( P_HTRX.\"CYCLE\" = '2' )",
          "  or ( P_HTRX.\"CYCLE\" = '3' )", "  or ( P_HTRX.\"CYCLE\" = '4' )", "  or ( P_HTRX.\"CYCLE\" = '5' )",
          "  or ( P_HTRX.\"CYCLE\" = 'B' )", "  or ( P_HTRX.\"CYCLE\" = 'S' )", "  or ( P_HTRX.\"CYCLE\" = 'C' )",
          "  or ( P_HTRX.\"CYCLE\" = 'D' )", "  )"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The vectors compare element by element, so a changed blank or a moved "or" fails the
        // case.
        EXPECT_EQ(BuildStatements::CycleGroup(c.params, c.table), c.expected);
    }
}

// The sort index picks the ranged column, and several indexes share one: 0 and 4 give EMPCODE, 2,
// 8 and 11 give DEPARTMENT_CODE, 9 and 10 give COMPANY_CODE. Only index 1 binds NAME1/NAME2 and
// ends with extra blanks. An index outside the table, such as -1, yields the empty string.
TEST(RangeCondition, ColumnBySortIndex) {
    struct Case {
        int sort;
        const char* expected;
    };
    const Case cases[] = {
        // Supervisor (4) ranges on the employee number, not on a supervisor column.
        {0, "and   ( P_HTRX.\"EMPCODE\" >=:FROM AND P_HTRX.\"EMPCODE\" <=:TO )"},
        {4, "and   ( P_HTRX.\"EMPCODE\" >=:FROM AND P_HTRX.\"EMPCODE\" <=:TO )"},
        {1, "and   ( EMPLOYEE.\"EMP_NAME\" >=:NAME1 AND EMPLOYEE.\"EMP_NAME\" <=:NAME2  ) "},
        {2, "and   ( EMPLOYEE.\"DEPARTMENT_CODE\" >=:FROM AND EMPLOYEE.\"DEPARTMENT_CODE\" <=:TO )"},
        {8, "and   ( EMPLOYEE.\"DEPARTMENT_CODE\" >=:FROM AND EMPLOYEE.\"DEPARTMENT_CODE\" <=:TO )"},
        {11, "and   ( EMPLOYEE.\"DEPARTMENT_CODE\" >=:FROM AND EMPLOYEE.\"DEPARTMENT_CODE\" <=:TO )"},
        {3, "and   ( EMPLOYEE.\"COST_CENTRE_CODE\" >=:FROM AND EMPLOYEE.\"COST_CENTRE_CODE\" <=:TO )"},
        {5, "and   ( EMPLOYEE.\"CATEGORY_CODE\" >=:FROM AND EMPLOYEE.\"CATEGORY_CODE\" <=:TO )"},
        {6, "and   ( EMPLOYEE.\"DIVISION_CODE\" >=:FROM AND EMPLOYEE.\"DIVISION_CODE\" <=:TO )"},
        {7, "and   ( EMPLOYEE.\"SECTION_CODE\" >=:FROM AND EMPLOYEE.\"SECTION_CODE\" <=:TO )"},
        {9, "and   ( EMPLOYEE.\"COMPANY_CODE\" >=:FROM AND EMPLOYEE.\"COMPANY_CODE\" <=:TO )"},
        {10, "and   ( EMPLOYEE.\"COMPANY_CODE\" >=:FROM AND EMPLOYEE.\"COMPANY_CODE\" <=:TO )"},
        {-1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        EXPECT_EQ(BuildStatements::RangeCondition(c.sort), c.expected);
    }
}

// The user id, which holds a quote, and the name range values must not appear in the text: they
// travel as bound parameters. The access filter and the query text follow the user condition
// verbatim, each on its own line, before ORDER BY.
TEST(Selection, RangeValuesAndUserAreParametersAndFragmentsComeLastVerbatim) {
    host::TSessionContext s;
    s.UserId = "O'NEIL";
    s.Period = "202405";
    s.AccessFilter = " and EMPLOYEE.PAY_GROUP='A'";
    // A blank QueryWhere and an empty ExtraFilter still take their lines, which gives the " \n\n"
    // before ORDER BY in the expected fragment.
    s.QueryWhere = " ";
    s.ExtraFilter = "";
    run::RunParameters p;
    p.DBRadioGroupSort = 1;
    p.wwDBLookupComboDlg1 = "LEE";
    p.wwDBLookupComboDlg2 = "TAN";
    BuildStatements st(s, p);
    const std::string text = st.Selection();
    // npos means the literal is absent from the statement, so the value can only reach the
    // database as a parameter.
    EXPECT_EQ(text.find("O'NEIL"), std::string::npos);
    EXPECT_EQ(text.find("LEE"), std::string::npos);
    EXPECT_NE(text.find(" and EMPSERV.\"USERID\" =:USERID\n and EMPLOYEE.PAY_GROUP='A'\n \n\nORDER BY p_HTRX.EMPCODE,"
                        "P_HTRX.\"PERIOD\" , P_HTRX.\"CYCLE\" "),
              std::string::npos)
        << text;
    std::vector<std::string> names;
    // Parameters are listed in binding order. The expected list fixes that order as PERIOD,
    // USERID, NAME1, NAME2.
    for (const auto& param : st.SelectionParams()) names.push_back(param.name + "=" + *param.text);
    EXPECT_EQ(names, (std::vector<std::string>{"PERIOD=202405", "USERID=O'NEIL", "NAME1=LEE", "NAME2=TAN"}));
}

// Only E and the B box reach the casual query. The first expectation has no week or claim line
// even though both are set.
TEST(CasualSummary, CyclesAndHarbourlyGrouping) {
    host::TSessionContext s;
    run::RunParameters endBonus;
    endBonus.BonusBox = true;
    endBonus.Week2 = true;  // weeks and claims do not widen the casual selection
    endBonus.CheckBoxCLAIM1 = true;
    EXPECT_EQ(BuildStatements(s, endBonus).CasualSummary(),
              "SELECT EMPCODE,RATE,SUM(HOUR) AS HOUR,SUM(AMOUNT) AS AMOUNT \n"
              "FROM CASUAL  WHERE PERIOD=:PERIOD and\n"
              "   (( CASUAL.\"CYCLE\" = 'E' )\n"
              "  or ( CASUAL.\"CYCLE\" = 'B' )\n"
              "  )\n"
              "GROUP BY EMPCODE,RATE\n"
              "ORDER BY EMPCODE");
    // CasualDepartmentLines adds ",DEPARTMENT_CODE" on its own line to both the select list and
    // the GROUP BY.
    s.Site.CasualDepartmentLines = true;
    run::RunParameters midEnd;
    midEnd.RadioGroup1 = 4;
    midEnd.CycleCode = "M,E";
    midEnd.SpecBox = true;  // the mid & end pair closes its own parenthesis
    // No S line appears, and the M line itself closes the group, so nothing follows it before
    // GROUP BY.
    EXPECT_EQ(BuildStatements(s, midEnd).CasualSummary(),
              "SELECT EMPCODE,RATE,SUM(HOUR) AS HOUR,SUM(AMOUNT) AS AMOUNT \n"
              ",DEPARTMENT_CODE\n"
              "FROM CASUAL  WHERE PERIOD=:PERIOD and\n"
              "   (( CASUAL.\"CYCLE\" = 'E' ) or\n"
              "   ( CASUAL.\"CYCLE\" = 'M' ) )\n"
              "GROUP BY EMPCODE,RATE\n"
              ",DEPARTMENT_CODE\n"
              "ORDER BY EMPCODE");
}

}  // namespace
}  // namespace worktable
