/*
 * Builds the two grouped totals statements over the payroll history as "\n"-joined lines, with
 * their parameters: the current period for the run's cycles, and the year to date. The cycle
 * condition from CycleConditionLines follows the current statement's WHERE line, which ends in
 * "AND". Narrowing to one employee or a batch works on the finished text by inserting before its
 * last "\ngroup by EMPCODE". It therefore relies on the "\n" joins and on that grouping line being
 * kept.
 */
#include "report/prepare/TotalsStatements.h"

#include <stdexcept>

#include "util/Text.h"

namespace report {
namespace {

std::string Join(const std::vector<std::string>& lines) { return util::JoinLines(lines); }

// The alias keeps the name P_HTRX in every later reference, such as CycleLine's column, whichever
// table is read.
std::string HistorySource(const host::TSessionContext& session) {
    return session.Site.OtherPayrollMerge ? "FROM OP_HTRX AS P_HTRX" : "FROM P_HTRX";
}

std::string CycleLine(const char* prefix, const std::string& cycle) {
    return std::string(prefix) + "( P_HTRX.\"CYCLE\" = '" + cycle + "' )";
}

// Starts with a comma so it continues the select list of the line before it.
const char* const kSumsLine =
    ",SUM(TOTAL_CPF) AS TOTAL_CPF,SUM(SDF) AS SDF,SUM(CPFEMPEE) AS CPFEMPEE,SUM(FWL) AS FWL,SUM(CPFEMPER) AS CPFEMPER";

}  // namespace

std::vector<std::string> CycleConditionLines(const run::RunParameters& parameters) {
    std::vector<std::string> lines;
    // Mid and End Month gives "( ( P_HTRX."CYCLE" = 'E' ) or" and "( P_HTRX."CYCLE" = 'M' )", with
    // the closing ")" added after any options.
    if (parameters.RadioGroup1 == 4) {
        lines.push_back(CycleLine("( ", "E") + " or");
        lines.push_back(CycleLine("", "M"));
    } else {
        // The cycle code becomes statement text, so only the dialog's codes pass.
        static const char* const kCodes[] = {"M", "E", "S", "B", "1", "2", "3", "4", "5", "C", "D"};
        bool known = false;
        for (const char* code : kCodes) known = known || parameters.CycleCode == code;
        if (!known) throw std::invalid_argument("Unknown cycle \"" + parameters.CycleCode + "\"");
        // For example CycleCode "M" with only BonusBox set gives "(( P_HTRX."CYCLE" = 'M' )", "or
        // ( P_HTRX."CYCLE" = 'B' )" and ")".
        lines.push_back(CycleLine("(", parameters.CycleCode));
    }
    // The added codes are fixed literals here, so unlike CycleCode they need no check.
    const std::pair<bool, const char*> added[] = {
        {parameters.CheckBoxCLAIM1, "C"}, {parameters.CheckBoxCLAIM2, "D"}, {parameters.BonusBox, "B"},
        {parameters.SpecBox, "S"},        {parameters.Week1, "1"},          {parameters.Week2, "2"},
        {parameters.Week3, "3"},          {parameters.Week4, "4"},          {parameters.Week5, "5"},
    };
    for (const auto& [on, cycle] : added)
        if (on) lines.push_back(CycleLine("or ", cycle));
    // Closes the parenthesis opened by the first line, so the whole OR list is a single term after
    // the WHERE line's AND.
    lines.push_back(")");
    return lines;
}

std::string CurrentTotalsStatement(const host::TSessionContext& session, const run::RunParameters& parameters) {
    std::vector<std::string> lines{
        "SELECT EMPCODE,sum(payday) as PAYDAY,SUM(NETT_WAGE) AS NETT_WAGE,SUM(GROSS_WAGE) AS GROSS_WAGE,"
        "SUM(CPF_WAGE) AS CPF_WAGE,sum(anlv_bal) as MSO",
        kSumsLine,
        HistorySource(session) + " WHERE PERIOD=:PERIOD AND",
    };
    for (std::string& line : CycleConditionLines(parameters)) lines.push_back(std::move(line));
    lines.push_back("group by EMPCODE");
    lines.push_back("order by EMPCODE");
    return Join(lines);
}

db::Params CurrentTotalsParams(const host::TSessionContext& session) {
    return {db::Param::Text("PERIOD", session.Period)};
}

std::string YearToDateTotalsStatement(const host::TSessionContext& session) {
    return Join({
        "SELECT EMPCODE,SUM(NETT_WAGE) AS NETT_WAGE,SUM(GROSS_WAGE) AS GROSS_WAGE,SUM(CPF_WAGE) AS CPF_WAGE",
        kSumsLine,
        HistorySource(session) + " WHERE PERIOD>=:PERIOD1 AND PERIOD <=:PERIOD2",
        "group by EMPCODE",
        "order by EMPCODE",
    });
}

db::Params YearToDateTotalsParams(const host::TSessionContext& session) {
    // PERIOD1 is January of the period's year, taken from its first four characters. A period of
    // "202406" gives PERIOD1 "202401" and PERIOD2 "202406".
    return {db::Param::Text("PERIOD1", session.Period.substr(0, 4) + "01"), db::Param::Text("PERIOD2", session.Period)};
}

std::string TotalsOfEmployeesStatement(const std::string& groupedStatement, const std::string& condition) {
    static const std::string kGroup = "\ngroup by EMPCODE";
    // rfind takes the last occurrence. The year-to-date statement becomes "...PERIOD
    // <=:PERIOD2\nAND EMPCODE=:EMPCODE\ngroup by EMPCODE\norder by EMPCODE".
    const std::size_t at = groupedStatement.rfind(kGroup);
    if (at == std::string::npos) throw std::logic_error("the totals statement has no group by EMPCODE");
    // Working on a copy leaves the caller's grouped statement free for other narrowings.
    std::string narrowed = groupedStatement;
    narrowed.insert(at, "\nAND " + condition);
    return narrowed;
}

std::string TotalsOfEmployeeStatement(const std::string& groupedStatement, bool ignoringCase) {
    // With ignoringCase the statement compares UPPER(EMPCODE), so the caller must bind an
    // upper-case EMPCODE.
    return TotalsOfEmployeesStatement(groupedStatement, ignoringCase ? "UPPER(EMPCODE)=:EMPCODE" : "EMPCODE=:EMPCODE");
}

}  // namespace report
