/*
 * Builds the SQL texts of the payslip build from the session and run parameters. Conditions() is
 * the shared block: period, the CycleGroup alternative, a nonzero-totals filter, the sort's range,
 * the joins of P_HTRX, EMPLOYEE and EMPSERV, and then the session's three host fragments.
 * Selection, SelectionCount, Deductions and Detail all embed it, so they cover the same payroll
 * rows and, where ordered, list them by EMPCODE first. The constructor picks the bound parameters
 * to match the placeholders RangeCondition emits. CasualSummary builds its own cycle condition.
 */
#include "worktable/BuildStatements.h"

#include "util/Text.h"

namespace worktable {

namespace {

// Sort index -> EMPLOYEE column of the code range; index 1 (Name) binds
// NAME1/NAME2, indexes 0 and 4 range on the employee number.
const char* RangeColumn(int sortIndex) {
    // Indexes 0, 1 and 4 are handled in RangeCondition itself; any other unlisted index gives
    // nullptr and so no range condition.
    switch (sortIndex) {
        case 2: case 8: case 11: return "DEPARTMENT_CODE";
        case 3: return "COST_CENTRE_CODE";
        case 5: return "CATEGORY_CODE";
        case 6: return "DIVISION_CODE";
        case 7: return "SECTION_CODE";
        case 9: case 10: return "COMPANY_CODE";
        default: return nullptr;
    }
}

}  // namespace

// PERIOD and USERID are always bound. NAME1/NAME2 are bound only for sort 1, and FROM/TO only when
// the sort has a range condition. A sort of 12 therefore binds just the first two, matching a
// statement with no range placeholders.
BuildStatements::BuildStatements(const host::TSessionContext& session, const run::RunParameters& params)
    : session_(session), run_(params) {
    params_.push_back(db::Param::Text("PERIOD", session.Period));
    params_.push_back(db::Param::Text("USERID", session.UserId));
    int sort = params.DBRadioGroupSort;
    if (sort == 1) {
        params_.push_back(db::Param::Text("NAME1", params.wwDBLookupComboDlg1));
        params_.push_back(db::Param::Text("NAME2", params.wwDBLookupComboDlg2));
    } else if (!RangeCondition(sort).empty()) {
        params_.push_back(db::Param::Text("FROM", params.wwDBLookupComboDlg1));
        params_.push_back(db::Param::Text("TO", params.wwDBLookupComboDlg2));
    }
}

std::string BuildStatements::Join(const std::vector<std::string>& lines) { return util::JoinLines(lines); }

std::vector<std::string> BuildStatements::CycleGroup(const run::RunParameters& p, const std::string& table) {
    // The table only changes the leading blanks of the first lines, not the condition.
    const bool aw = table == "P_DTRXAW";
    std::vector<std::string> lines;
    // Mode 4 replaces CycleCode with E or M; the checkbox codes are still added. CycleCode E with
    // Week2 and BonusBox gives ((CYCLE='E') or (CYCLE='2') or (CYCLE='B')), closed by the final
    // line.
    if (p.RadioGroup1 == 4) {
        lines.push_back("   (( " + table + ".\"CYCLE\" = 'E' ) or");
        lines.push_back(std::string(aw ? "    " : "   ") + "( " + table + ".\"CYCLE\" = 'M' )");
    } else {
        lines.push_back(std::string(aw ? "   ( ( " : "   (( ") + table + ".\"CYCLE\" = '" + p.CycleCode + "' )");
    }
    const std::pair<bool, char> boxes[] = {
        {p.Week1, '1'}, {p.Week2, '2'}, {p.Week3, '3'}, {p.Week4, '4'}, {p.Week5, '5'},
        {p.BonusBox, 'B'}, {p.SpecBox, 'S'}, {p.CheckBoxCLAIM1, 'C'}, {p.CheckBoxCLAIM2, 'D'},
    };
    for (const auto& [checked, code] : boxes)
        if (checked) lines.push_back("  or ( " + table + ".\"CYCLE\" = '" + std::string(1, code) + "' )");
    lines.push_back("  )");
    return lines;
}

std::string BuildStatements::RangeCondition(int sortIndex) {
    if (sortIndex == 0 || sortIndex == 4)
        return "and   ( P_HTRX.\"EMPCODE\" >=:FROM AND P_HTRX.\"EMPCODE\" <=:TO )";
    if (sortIndex == 1)
        return "and   ( EMPLOYEE.\"EMP_NAME\" >=:NAME1 AND EMPLOYEE.\"EMP_NAME\" <=:NAME2  ) ";
    if (const char* c = RangeColumn(sortIndex))
        return std::string("and   ( EMPLOYEE.\"") + c + "\" >=:FROM AND EMPLOYEE.\"" + c + "\" <=:TO )";
    return {};
}

std::vector<std::string> BuildStatements::Conditions() const {
    std::vector<std::string> l;
    // The first condition line carries WHERE, so every statement embedding Conditions supplies
    // only the SELECT and FROM before it.
    l.push_back("WHERE ( P_HTRX.\"PERIOD\" =:PERIOD) AND");
    for (auto& c : CycleGroup(run_, "P_HTRX")) l.push_back(c);
    l.push_back(
        "  AND ( P_HTRX.DAILY_RATE <>0 OR P_HTRX.TOTAL_DEDUCTION<> 0 OR P_HTRX.TOTAL_ALLOWANCE<> 0 OR "
        "P_HTRX.TOTAL_NPL<> 0 or P_HTRX.BASIC<> 0 or P_HTRX.NETT_WAGE<> 0 OR P_HTRX.GROSS_WAGE<> 0 OR "
        "P_HTRX.FWL<> 0 OR P_HTRX.SDF <> 0 )");
    // Skipped when empty, in step with the constructor, which then binds no FROM/TO or NAME
    // parameters.
    std::string range = RangeCondition(run_.DBRadioGroupSort);
    if (!range.empty()) l.push_back(range);
    l.push_back(" and ( EMPLOYEE.\"EMP_NO\" = EMPSERV.\"EMP_NO\" ) ");
    l.push_back(" and ( EMPLOYEE.\"EMP_NO\" = P_HTRX.\"EMPCODE\" ) ");
    l.push_back(" and EMPSERV.\"USERID\" =:USERID");
    // The three host fragments must stay the last lines: Detail inserts its link exactly three
    // lines before the end.
    l.push_back(session_.AccessFilter);
    l.push_back(session_.QueryWhere);
    l.push_back(session_.ExtraFilter);
    return l;
}

std::string BuildStatements::Selection() const {
    std::vector<std::string> l = {
        "SELECT P_HTRX.PERIOD,P_HTRX.CYCLE,P_HTRX.EMPCODE,EMPSERV.NEW_SALARY,",
        "P_HTRX.BASIC,EMPLOYEE.PAY_TYPE,EMPLOYEE.CVP_SCHEME,EMPLOYEE.FCURR_CODE,FUND_LEVY,",
        "P_HTRX.nett_WAGE,P_HTRX.PAYDAY,P_HTRX.NVC,EMPSERV.NVCMAX,",
        "P_HTRX.BASICNVC,P_HTRX.TOTAL_NPL,DAILY_RATE,HOURLY_RATE,",
        "P_HTRX.FWL,P_HTRX.SDF,P_HTRX.GROSS_WAGE,P_HTRX.OTAMT",
        ",P_HTRX.CPFEMPEE,P_HTRX.CPFEMPER",
        "FROM \"P_HTRX.ADT\" P_HTRX,\"EMPLOYEE.ADT\" EMPLOYEE, \"EMPSERV.ADT\" EMPSERV",
    };
    for (auto& c : Conditions()) l.push_back(c);
    // Ordering by EMPCODE first is what lets RunBuild gather an employee's rows by comparing each
    // row with the next.
    l.push_back("ORDER BY p_HTRX.EMPCODE,P_HTRX.\"PERIOD\" , P_HTRX.\"CYCLE\" ");
    return Join(l);
}

// Uses the same conditions and parameters as Selection, so its N matches the rows streamed and
// serves as the progress total.
std::string BuildStatements::SelectionCount() const {
    std::vector<std::string> l = {
        "SELECT COUNT(*) AS N",
        "FROM \"P_HTRX.ADT\" P_HTRX,\"EMPLOYEE.ADT\" EMPLOYEE, \"EMPSERV.ADT\" EMPSERV",
    };
    for (auto& c : Conditions()) l.push_back(c);
    return Join(l);
}

// Only entries with AMOUNT < 0 are read. The subquery limits them to selected employees, and the
// trailing cycle group applies the run's cycles to P_DTRXAW itself.
std::string BuildStatements::Deductions() const {
    // The per-employee statement widened to every selected employee; the
    // employees come in the selection's order so the build can merge them.
    std::vector<std::string> l = {
        "SELECT EMPCODE,ALLW_DED_CODE,AMOUNT FROM P_DTRXAW",
        "WHERE AMOUNT < 0 AND PERIOD = :PERIOD  AND EMPCODE IN (",
        "SELECT P_HTRX.EMPCODE FROM \"P_HTRX.ADT\" P_HTRX,\"EMPLOYEE.ADT\" EMPLOYEE, \"EMPSERV.ADT\" EMPSERV",
    };
    for (auto& c : Conditions()) l.push_back(c);
    l.push_back(") and");
    for (auto& c : CycleGroup(run_, "P_DTRXAW")) l.push_back(c);
    l.push_back("ORDER BY EMPCODE, PERIOD, CYCLE, ALLW_DED_CODE, NO");
    return Join(l);
}

// The EXISTS subquery ties each detail row to a selected payroll row by PERIOD, CYCLE and EMPCODE.
std::string BuildStatements::Detail(const std::string& table, const std::string& columns,
                                    const std::string& tieOrder) const {
    std::vector<std::string> l = {
        "SELECT " + table + ".PERIOD," + table + ".CYCLE," + table + ".EMPCODE," + columns,
        "FROM " + table,
        "WHERE EXISTS (SELECT 1 FROM \"P_HTRX.ADT\" P_HTRX,\"EMPLOYEE.ADT\" EMPLOYEE, \"EMPSERV.ADT\" EMPSERV",
    };
    // Inserting at end() - 3 puts the link after the joins and before the host fragments, which
    // depends on Conditions ending with exactly those three lines.
    std::vector<std::string> c = Conditions();
    // The link to the detail row goes before the host fragments (the last three lines).
    c.insert(c.end() - 3, " and P_HTRX.PERIOD = " + table + ".PERIOD and P_HTRX.CYCLE = " + table +
                              ".CYCLE and P_HTRX.EMPCODE = " + table + ".EMPCODE");
    for (auto& x : c) l.push_back(x);
    l.push_back(")");
    // Ordered like Selection, so the build can take each row's details in step with the payroll
    // rows; tieOrder is appended only when given.
    l.push_back("ORDER BY " + table + ".EMPCODE, " + table + ".PERIOD, " + table + ".CYCLE" +
                (tieOrder.empty() ? "" : ", " + tieOrder));
    return Join(l);
}

// Sums HOUR and AMOUNT per employee and rate, and also per department when CasualDepartmentLines
// is set. Only CycleCode, B and S are considered: week and claim boxes do not apply here.
std::string BuildStatements::CasualSummary() const {
    const bool harbourly = session_.Site.CasualDepartmentLines;
    std::vector<std::string> l;
    l.push_back("SELECT EMPCODE,RATE,SUM(HOUR) AS HOUR,SUM(AMOUNT) AS AMOUNT ");
    if (harbourly) l.push_back(",DEPARTMENT_CODE");
    l.push_back("FROM CASUAL  WHERE PERIOD=:PERIOD and");
    if (run_.RadioGroup1 == 4) {
        l.push_back("   (( CASUAL.\"CYCLE\" = 'E' ) or");
        l.push_back("   ( CASUAL.\"CYCLE\" = 'M' ) )");
    } else {
        l.push_back("   (( CASUAL.\"CYCLE\" = '" + run_.CycleCode + "' )");
        if (run_.BonusBox) l.push_back("  or ( CASUAL.\"CYCLE\" = 'B' )");
        if (run_.SpecBox) l.push_back("  or ( CASUAL.\"CYCLE\" = 'S' )");
        l.push_back("  )");
    }
    l.push_back("GROUP BY EMPCODE,RATE");
    if (harbourly) l.push_back(",DEPARTMENT_CODE");
    l.push_back("ORDER BY EMPCODE");
    return Join(l);
}

}  // namespace worktable
