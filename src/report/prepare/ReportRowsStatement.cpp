/*
 * Builds the text of the payslip report's row statements and their bound parameters. Every builder
 * goes through Sort, so an unknown sort index throws before any text is made. RestrictsToMailbox
 * decides both whether a statement carries the SITEMAILBOX condition and whether ReportRowsParams
 * binds it, so the two stay in step for one session. ReportRowsOfEmployeeStatement is made from
 * ReportRowsStatement by splicing an employee condition in front of the ORDER BY line, so the two
 * share columns, joins and ordering.
 */
#include "report/prepare/ReportRowsStatement.h"

#include <stdexcept>

#include "util/Text.h"

namespace report {
namespace {

// One selectable ordering: its ORDER BY text and whether its last key is already
// EMPLOYEE."EMP_NO". When it is not, the builders append EMP_NO as a further key.
struct SortOrder {
    const char* orderBy;
    bool endsWithEmployeeNo;
};

// Indexed directly by the caller's sort index, so the order of the entries is part of the
// interface; the 12 entries give valid indices 0 to 11.
const SortOrder kSorts[] = {
    {R"(ORDER BY EMPLOYEE."EMP_NO")", true},
    {R"(ORDER BY EMPLOYEE."EMP_NAME",EMPLOYEE."EMP_NO")", true},
    {R"(ORDER BY EMPSERV."DEPARTMENT", EMPLOYEE."EMP_NAME")", false},
    {R"(ORDER BY EMPSERV."COST_CENTRE", EMPLOYEE."EMP_NAME")", false},
    {R"(ORDER BY EMPLOYEE."SUPERVISOR_CODE", EMPLOYEE."EMP_NAME")", false},
    {R"(ORDER BY EMPSERV."CATEGORY", EMPLOYEE."EMP_NAME")", false},
    {R"(ORDER BY EMPLOYEE."DIVISION_CODE", EMPLOYEE."EMP_NAME")", false},
    {R"(ORDER BY EMPLOYEE."SECTION_CODE", EMPLOYEE."EMP_NAME")", false},
    {R"(ORDER BY EMPSERV."DEPARTMENT",EMPSERV."CATEGORY",EMPLOYEE."EMP_NO")", true},
    {R"(ORDER BY EMPSERV."COMPANY",EMPLOYEE."EMP_NAME")", false},
    {R"(ORDER BY EMPSERV."COMPANY",EMPSERV.DEPARTMENT,EMPLOYEE."EMP_NO")", true},
    {R"(ORDER BY EMPSERV."DEPARTMENT",EMPSERV."SECTION",EMPLOYEE."BRANCH_CODE",EMPLOYEE."EMP_NO")", true},
};

// For example Sort(12) or Sort(-1) throws std::out_of_range with "Unknown sort order 12" or
// "Unknown sort order -1".
const SortOrder& Sort(int sortIndex) {
    if (sortIndex < 0 || sortIndex >= static_cast<int>(std::size(kSorts)))
        throw std::out_of_range("Unknown sort order " + std::to_string(sortIndex));
    return kSorts[sortIndex];
}

bool RestrictsToMailbox(const host::TSessionContext& session) { return session.Site.RowsOfSiteMailbox; }

// PAYSLIP and EMPSERV are both held to the same :USERID, so a row needs the employee to have both
// payslip lines and service rows for that user.
const char* const kFromWhere =
    "FROM EMPLOYEE,PAYSLIP,EMPSERV\n"
    "WHERE EMPLOYEE.EMP_NO=PAYSLIP.EMP_NO AND PAYSLIP.USERID=:USERID\n"
    "AND EMPSERV.EMP_NO=EMPLOYEE.EMP_NO   AND EMPSERV.USERID=:USERID\n";

}  // namespace

std::string OrderByLine(int sortIndex) { return Sort(sortIndex).orderBy; }

// Tested with EXISTS rather than joined and grouped: grouping sorts every
// work-table line of the run, and SQLite sorts a folder's rows in memory.
std::string ReportEmployeesStatement(const host::TSessionContext& session, int sortIndex) {
    const SortOrder& sort = Sort(sortIndex);
    std::string sql =
        "SELECT EMPLOYEE.EMP_NO AS EMP_NO\n"
        "FROM EMPLOYEE,EMPSERV\n"
        "WHERE EMPSERV.EMP_NO=EMPLOYEE.EMP_NO   AND EMPSERV.USERID=:USERID\n"
        "AND EXISTS (SELECT 1 FROM PAYSLIP WHERE PAYSLIP.EMP_NO=EMPLOYEE.EMP_NO AND PAYSLIP.USERID=:USERID)\n";
    if (RestrictsToMailbox(session)) sql += "and UPPER(EMAIL_AC_NO)=:SITEMAILBOX\n";
    sql += sort.orderBy;
    // PAYSLIP is only tested by EXISTS here, not joined, so no PRTLINE key follows the EMP_NO
    // tiebreak.
    if (!sort.endsWithEmployeeNo) sql += "\n" R"(,EMPLOYEE."EMP_NO")";
    return sql;
}

// The condition goes just before the ORDER BY line, after the WHERE clause and any mailbox line,
// so it reads as one more AND term. For sort 0 the tail becomes "AND EMPLOYEE.EMP_NO=:EMPNO\nORDER
// BY EMPLOYEE."EMP_NO"\n,PRTLINE".
std::string ReportRowsOfEmployeeStatement(const host::TSessionContext& session, int sortIndex) {
    std::string sql = ReportRowsStatement(session, sortIndex);
    const std::string order = Sort(sortIndex).orderBy;
    sql.insert(sql.find(order), "AND EMPLOYEE.EMP_NO=:EMPNO\n");
    return sql;
}

std::string ReportRowsStatement(const host::TSessionContext& session, int sortIndex) {
    const SortOrder& sort = Sort(sortIndex);
    std::string sql =
        "SELECT PAYSLIP.*,PAY_GROUP,EMPSERV.COST_CENTRE AS COST_CENTRE_CODE,EMPSERV.DEPARTMENT AS "
        "DEPARTMENT_CODE,EMPLOYEE.FCURR_CODE, EMPLOYEE.SURNAME,E_PASS,\n"
        "EMPLOYEE.IS_SEMI_MTH,EMPLOYEE.NEW_IC,EMPLOYEE.EMP_NO,BANK_ID,BANK_BRANCH_CODE,BANK_AC_NO,LEAVE_SCHEME,"
        "employee.HIRED_DATE, FUND_LEVY, BENEFIT_SCHEME,SS_NO,PAG_IBIG,PHIC_NO,INCOME_TAX_AC_NO,\n"
        "PAY_TYPE,DIVISION_CODE,EMPSERV.occupation as OCCUPATION_CODE,MESSAGE1,MESSAGE2,EMPLOYEE.EMP_NAME,"
        "EMPLOYEE.ADDR1,EMPLOYEE.ADDR2,EMPLOYEE.ADDR3,EMPLOYEE.POSTAL_CODE,\n"
        "EMPLOYEE.SUPERVISOR_CODE,EMPSERV.CATEGORY AS CATEGORY_CODE , TERMINATION_DATE,\n"
        "EMPSERV.COMPANY AS COMPANY_CODE,EMPSERV.SECTION AS SECTION_CODE, EMPLOYEE.BRANCH_CODE\n";
    sql += kFromWhere;
    if (RestrictsToMailbox(session)) sql += "and UPPER(EMAIL_AC_NO)=:SITEMAILBOX\n";
    // For sort 2 the tail is "ORDER BY EMPSERV."DEPARTMENT", EMPLOYEE."EMP_NAME"", then
    // ",EMPLOYEE."EMP_NO"" and ",PRTLINE" on lines of their own. For sort 0 the EMP_NO line is
    // left out because the key already ends with it.
    sql += sort.orderBy;
    sql += "\n";
    if (!sort.endsWithEmployeeNo) sql += R"(,EMPLOYEE."EMP_NO")" "\n";
    // PRTLINE is the last key for every sort, which puts each employee's lines in print order.
    sql += ",PRTLINE";
    return sql;
}

db::Params ReportRowsParams(const host::TSessionContext& session, const std::string& siteMailbox) {
    db::Params params{db::Param::Text("USERID", session.UserId)};
    // Upper-cased to compare with UPPER(EMAIL_AC_NO). It is pushed under the same
    // RestrictsToMailbox test that adds the placeholder to the statements.
    if (RestrictsToMailbox(session)) params.push_back(db::Param::Text("SITEMAILBOX", util::ToUpperAscii(siteMailbox)));
    return params;
}

}  // namespace report
