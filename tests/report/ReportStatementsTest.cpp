// Statement texts of the payslip preview: the report rows with their sort
// orders, and the current and year-to-date totals.

#include <gtest/gtest.h>

#include <string>

#include "report/prepare/ReportRowsStatement.h"
#include "report/prepare/TotalsStatements.h"

namespace report {
namespace {

// Walks back from the end with rfind, one newline per step, and returns the text after the
// count-th newline from the end. Example: "a\nb\nc" with count 2 finds positions 3 and then 1, and
// returns "b\nc". With fewer newlines than count, rfind gives npos and the whole text is returned.
std::string LastLines(const std::string& text, int count) {
    std::size_t pos = text.size();
    for (int i = 0; i < count && pos != std::string::npos && pos > 0; ++i) pos = text.rfind('\n', pos - 1);
    return pos == std::string::npos ? text : text.substr(pos + 1);
}

// A default session gives the plain three-table join. Rows are filtered by :USERID on both PAYSLIP
// and EMPSERV and ordered by the sort key, then PRTLINE.
TEST(ReportRowsStatement, FullTextOfTheEmployeeNumberSort) {
    host::TSessionContext session;
    EXPECT_EQ(ReportRowsStatement(session, 0),
              "SELECT PAYSLIP.*,PAY_GROUP,EMPSERV.COST_CENTRE AS COST_CENTRE_CODE,EMPSERV.DEPARTMENT AS "
              "DEPARTMENT_CODE,EMPLOYEE.FCURR_CODE, EMPLOYEE.SURNAME,E_PASS,\n"
              "EMPLOYEE.IS_SEMI_MTH,EMPLOYEE.NEW_IC,EMPLOYEE.EMP_NO,BANK_ID,BANK_BRANCH_CODE,BANK_AC_NO,LEAVE_SCHEME,"
              "employee.HIRED_DATE, FUND_LEVY, BENEFIT_SCHEME,SS_NO,PAG_IBIG,PHIC_NO,INCOME_TAX_AC_NO,\n"
              "PAY_TYPE,DIVISION_CODE,EMPSERV.occupation as OCCUPATION_CODE,MESSAGE1,MESSAGE2,EMPLOYEE.EMP_NAME,"
              "EMPLOYEE.ADDR1,EMPLOYEE.ADDR2,EMPLOYEE.ADDR3,EMPLOYEE.POSTAL_CODE,\n"
              "EMPLOYEE.SUPERVISOR_CODE,EMPSERV.CATEGORY AS CATEGORY_CODE , TERMINATION_DATE,\n"
              "EMPSERV.COMPANY AS COMPANY_CODE,EMPSERV.SECTION AS SECTION_CODE, EMPLOYEE.BRANCH_CODE\n"
              "FROM EMPLOYEE,PAYSLIP,EMPSERV\n"
              "WHERE EMPLOYEE.EMP_NO=PAYSLIP.EMP_NO AND PAYSLIP.USERID=:USERID\n"
              "AND EMPSERV.EMP_NO=EMPLOYEE.EMP_NO   AND EMPSERV.USERID=:USERID\n"
              "ORDER BY EMPLOYEE.\"EMP_NO\"\n"
              ",PRTLINE");
}

TEST(ReportRowsStatement, TheTwelveSortOrders) {
    // Sorts that end with the name get the employee number as a further key,
    // so that one employee's lines always stay together.
    const std::string tie = "\n,EMPLOYEE.\"EMP_NO\"";
    // tail is the expected ORDER BY text, without the final ",PRTLINE" line that every sort ends
    // with.
    struct Case {
        int sort;
        std::string tail;
    } cases[] = {
        {0, R"(ORDER BY EMPLOYEE."EMP_NO")"},
        {1, R"(ORDER BY EMPLOYEE."EMP_NAME",EMPLOYEE."EMP_NO")"},
        {2, R"(ORDER BY EMPSERV."DEPARTMENT", EMPLOYEE."EMP_NAME")" + tie},
        {3, R"(ORDER BY EMPSERV."COST_CENTRE", EMPLOYEE."EMP_NAME")" + tie},
        {4, R"(ORDER BY EMPLOYEE."SUPERVISOR_CODE", EMPLOYEE."EMP_NAME")" + tie},
        {5, R"(ORDER BY EMPSERV."CATEGORY", EMPLOYEE."EMP_NAME")" + tie},
        {6, R"(ORDER BY EMPLOYEE."DIVISION_CODE", EMPLOYEE."EMP_NAME")" + tie},
        {7, R"(ORDER BY EMPLOYEE."SECTION_CODE", EMPLOYEE."EMP_NAME")" + tie},
        {8, R"(ORDER BY EMPSERV."DEPARTMENT",EMPSERV."CATEGORY",EMPLOYEE."EMP_NO")"},
        {9, R"(ORDER BY EMPSERV."COMPANY",EMPLOYEE."EMP_NAME")" + tie},
        {10, R"(ORDER BY EMPSERV."COMPANY",EMPSERV.DEPARTMENT,EMPLOYEE."EMP_NO")"},
        {11, R"(ORDER BY EMPSERV."DEPARTMENT",EMPSERV."SECTION",EMPLOYEE."BRANCH_CODE",EMPLOYEE."EMP_NO")"},
    };
    host::TSessionContext session;
    for (const Case& c : cases) {
        const std::string sql = ReportRowsStatement(session, c.sort);
        // A tail with the tie key spans two lines, plus the PRTLINE line, giving 3. For example,
        // sort 2 compares its last three lines, while sort 0 compares two.
        const int lines = c.tail.find('\n') == std::string::npos ? 2 : 3;
        // The expected text is the tail with "\n,PRTLINE" appended.
        EXPECT_EQ(LastLines(sql, lines), c.tail + "\n,PRTLINE") << "sort " << c.sort;
        // find and rfind agree only when "ORDER BY" occurs exactly once in the statement.
        EXPECT_EQ(sql.find("ORDER BY"), sql.rfind("ORDER BY")) << "sort " << c.sort;
    }
    // Sort 12 is one past the last listed order. The inner catch checks the message, then rethrows
    // so that EXPECT_THROW still sees std::out_of_range.
    EXPECT_THROW(
        {
            try {
                ReportRowsStatement(session, 12);
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "Unknown sort order 12");
                throw;
            }
        },
        std::out_of_range);
}

TEST(ReportRowsStatement, MailboxSiteRestrictsToTheBoundMailbox) {
    host::TSessionContext session;
    session.UserId = "HR2";
    // The value is compared exactly by SiteProfile::From, as the lower-case case below shows.
    session.CustomId5 = "PALUMBRINE";
    // Site is derived from CustomId5 by SiteProfile::From, so it has to be derived again after
    // every change to CustomId5.
    session.Site = host::SiteProfile::From(session);
    const std::string sql = ReportRowsStatement(session, 0);
    // The mailbox restriction is placed between the user condition and ORDER BY, and compares the
    // upper-cased EMAIL_AC_NO.
    EXPECT_NE(sql.find("AND EMPSERV.USERID=:USERID\nand UPPER(EMAIL_AC_NO)=:SITEMAILBOX\nORDER BY"),
              std::string::npos)
        << sql;
    // Parameters come in order: USERID, then SITEMAILBOX. The mailbox is upper-cased to match
    // UPPER(EMAIL_AC_NO).
    db::Params params = ReportRowsParams(session, "hr@example.com");
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].name, "USERID");
    EXPECT_EQ(*params[0].text, "HR2");
    EXPECT_EQ(params[1].name, "SITEMAILBOX");
    EXPECT_EQ(*params[1].text, "HR@EXAMPLE.COM");

    session.CustomId5 = "palumbrine";  // settings compare exactly
    session.Site = host::SiteProfile::From(session);
    // With the lower-case setting, no mailbox clause is written and only the USERID parameter is
    // bound.
    EXPECT_EQ(ReportRowsStatement(session, 0).find("EMAIL_AC_NO"), std::string::npos);
    EXPECT_EQ(ReportRowsParams(session, "hr@example.com").size(), 1u);
}

TEST(TotalsStatements, CurrentPeriodForOneCycle) {
    host::TSessionContext session;
    run::RunParameters run;  // End Month
    // Sums the period's P_HTRX rows per EMPCODE for the run's cycles, which here is the single
    // end-month condition on 'E'.
    EXPECT_EQ(CurrentTotalsStatement(session, run),
              "SELECT EMPCODE,sum(payday) as PAYDAY,SUM(NETT_WAGE) AS NETT_WAGE,SUM(GROSS_WAGE) AS GROSS_WAGE,"
              "SUM(CPF_WAGE) AS CPF_WAGE,sum(anlv_bal) as MSO\n"
              ",SUM(TOTAL_CPF) AS TOTAL_CPF,SUM(SDF) AS SDF,SUM(CPFEMPEE) AS CPFEMPEE,SUM(FWL) AS FWL,"
              "SUM(CPFEMPER) AS CPFEMPER\n"
              "FROM P_HTRX WHERE PERIOD=:PERIOD AND\n"
              "(( P_HTRX.\"CYCLE\" = 'E' )\n"
              ")\n"
              "group by EMPCODE\n"
              "order by EMPCODE");
}

TEST(TotalsStatements, CycleConditions) {
    // Joins the condition lines with '|' so that each line break shows in one comparable string.
    auto joined = [](const run::RunParameters& run) {
        std::string out;
        for (const std::string& line : CycleConditionLines(run)) out += line + "|";
        return out;
    };
    run::RunParameters midAndEnd;
    // Radio 4 with "M,E" opens with "( (" and puts E before M, although CycleCode lists M first.
    // CLAIM2 adds D and Week5 adds 5.
    midAndEnd.RadioGroup1 = 4;
    midAndEnd.CycleCode = "M,E";
    midAndEnd.CheckBoxCLAIM2 = true;
    midAndEnd.Week5 = true;

    run::RunParameters everything;  // the added cycles come in the order C, D, B, S, 1..5
    // Week1 and Week3 add cycles '1' and '3'; the weeks not set add nothing.
    everything.Week1 = everything.Week3 = everything.SpecBox = everything.BonusBox = true;
    everything.CheckBoxCLAIM1 = everything.CheckBoxCLAIM2 = true;

    run::RunParameters bonusTwice;  // the bonus run with its own box on lists B twice
    bonusTwice.RadioGroup1 = 3;
    bonusTwice.CycleCode = "B";
    bonusTwice.BonusBox = true;

    EXPECT_EQ(joined(midAndEnd),
              "( ( P_HTRX.\"CYCLE\" = 'E' ) or|( P_HTRX.\"CYCLE\" = 'M' )|or ( P_HTRX.\"CYCLE\" = 'D' )|"
              "or ( P_HTRX.\"CYCLE\" = '5' )|)|");
    EXPECT_EQ(joined(everything),
              "(( P_HTRX.\"CYCLE\" = 'E' )|or ( P_HTRX.\"CYCLE\" = 'C' )|or ( P_HTRX.\"CYCLE\" = 'D' )|"
              "or ( P_HTRX.\"CYCLE\" = 'B' )|or ( P_HTRX.\"CYCLE\" = 'S' )|or ( P_HTRX.\"CYCLE\" = '1' )|"
              "or ( P_HTRX.\"CYCLE\" = '3' )|)|");
    // The run's own B and the BonusBox B are both written; duplicates are not merged.
    EXPECT_EQ(joined(bonusTwice), "(( P_HTRX.\"CYCLE\" = 'B' )|or ( P_HTRX.\"CYCLE\" = 'B' )|)|");

    run::RunParameters bad;
    // A cycle code that is not a known cycle is rejected with std::invalid_argument, quoting the
    // code, instead of being placed into the statement text.
    bad.CycleCode = "E' OR 1=1 --";
    EXPECT_THROW(
        {
            try {
                // The catch checks the message and rethrows for EXPECT_THROW.
                CycleConditionLines(bad);
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Unknown cycle \"E' OR 1=1 --\"");
                throw;
            }
        },
        std::invalid_argument);
}

TEST(TotalsStatements, YearToDateAndTheOtherPayrollSite) {
    host::TSessionContext session;
    session.Period = "202405";
    // Sums from :PERIOD1 to :PERIOD2 per EMPCODE, with no cycle condition.
    EXPECT_EQ(YearToDateTotalsStatement(session),
              "SELECT EMPCODE,SUM(NETT_WAGE) AS NETT_WAGE,SUM(GROSS_WAGE) AS GROSS_WAGE,SUM(CPF_WAGE) AS CPF_WAGE\n"
              ",SUM(TOTAL_CPF) AS TOTAL_CPF,SUM(SDF) AS SDF,SUM(CPFEMPEE) AS CPFEMPEE,SUM(FWL) AS FWL,"
              "SUM(CPFEMPER) AS CPFEMPER\n"
              "FROM P_HTRX WHERE PERIOD>=:PERIOD1 AND PERIOD <=:PERIOD2\n"
              "group by EMPCODE\n"
              "order by EMPCODE");
    db::Params p = YearToDateTotalsParams(session);
    ASSERT_EQ(p.size(), 2u);
    // For period 202405 the range is 202401 to 202405, from the first month of the session's year
    // up to the session's period.
    EXPECT_EQ(*p[0].text, "202401");
    EXPECT_EQ(*p[1].text, "202405");
    // The current totals bind the session's period as the first parameter.
    EXPECT_EQ(*CurrentTotalsParams(session)[0].text, "202405");

    // OtherPayrollMerge makes both statements read OP_HTRX aliased as P_HTRX, so the conditions
    // that name P_HTRX stay unchanged.
    session.Site.OtherPayrollMerge = true;
    EXPECT_NE(YearToDateTotalsStatement(session).find("\nFROM OP_HTRX AS P_HTRX WHERE PERIOD>=:PERIOD1 AND PERIOD <=:PERIOD2\n"),
              std::string::npos);
    EXPECT_NE(CurrentTotalsStatement(session, run::RunParameters{}).find("\nFROM OP_HTRX AS P_HTRX WHERE PERIOD=:PERIOD AND\n"),
              std::string::npos);
}

}  // namespace
}  // namespace report
