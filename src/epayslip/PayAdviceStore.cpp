/*
 * Keeps each pay advice as one TPAYSLIP row keyed by employee, period and cycle, and serves the
 * run dialog's Clear and View actions on either the payroll or the publishing database. The
 * single-advice calls share KeyParams and kKeyCondition, so each statement binds the same three
 * named parameters. Clear and View build their SQL as lines joined by Join, with the session's
 * selection fragments after the fixed join and before any ordering. Clear resolves the cycle from
 * the dialog first and then deletes through one statement inside a transaction; View reads rows
 * into an AdviceList that ShowAdviceList displays.
 */
#include "epayslip/PayAdviceStore.h"

#include <stdexcept>

#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "run/AuditTrail.h"
#include "run/RunParameters.h"
#include "ui/UserInterface.h"

namespace epayslip {
namespace {

// The names match the :EMPCODE, :PERIOD and :CYCLE placeholders of kKeyCondition, which every
// caller appends to its statement.
db::Params KeyParams(const std::string& empNo, const std::string& period, const std::string& cycle) {
    return {db::Param::Text("EMPCODE", empNo), db::Param::Text("PERIOD", period), db::Param::Text("CYCLE", cycle)};
}

// Starts with a space so it can follow a table name directly.
constexpr const char* kKeyCondition = " WHERE EMPCODE=:EMPCODE AND PERIOD=:PERIOD AND \"CYCLE\"=:CYCLE";

}  // namespace

void StorePayAdvice(db::Connection& connection, const std::string& empNo, const std::string& period,
                    const std::string& cycle, std::string_view pdf) {
    db::Params params = KeyParams(empNo, period, cycle);
    params.push_back(db::Param::Blob("PDF", std::string(pdf)));
    // The update runs first, and the insert is tried only when no row was touched, with the same
    // parameter list, so the blob is bound once for both. Example: a second run for the same
    // employee, period and cycle updates one row and returns before the insert.
    if (connection.Execute(std::string("UPDATE TPAYSLIP SET TPAYSLIP=:PDF") + kKeyCondition, params) > 0) return;
    connection.Execute("INSERT INTO TPAYSLIP (EMPCODE,PERIOD,\"CYCLE\",TPAYSLIP) VALUES (:EMPCODE,:PERIOD,:CYCLE,:PDF)",
                       params);
}

void DeletePayAdvice(db::Connection& connection, const std::string& empNo, const std::string& period,
                     const std::string& cycle) {
    connection.Execute(std::string("DELETE FROM TPAYSLIP") + kKeyCondition, KeyParams(empNo, period, cycle));
}

std::optional<std::string> ReadPayAdvice(db::Connection& connection, const std::string& empNo,
                                         const std::string& period, const std::string& cycle) {
    db::Cursor row =
        connection.Query(std::string("SELECT TPAYSLIP FROM TPAYSLIP") + kKeyCondition, KeyParams(empNo, period, cycle));
    if (!row.Next()) return std::nullopt;
    return row.Blob("TPAYSLIP");
}

// ---- Clear and View ----------------------------------------------------------

namespace {

// Separates lines with a newline but never starts with one; an empty line between two others still
// adds a separator, so "A", "", "B" gives A, newline, newline, B.
std::string Join(const std::vector<std::string>& lines) {
    std::string sql;
    for (const std::string& line : lines) {
        if (!sql.empty()) sql += '\n';
        sql += line;
    }
    return sql;
}

// The host's selection fragments, appended as given: they are SQL by design.
void AppendFragments(std::vector<std::string>& lines, const host::TSessionContext& session) {
    // Appended in this order after the fixed WHERE lines, so they narrow the listing; callers add
    // anything else, such as ordering, only after them.
    lines.push_back(session.QueryWhere);
    lines.push_back(session.AccessFilter);
    lines.push_back(session.ExtraFilter);
}

// Employees whose advices of the period a Clear removes: on the payroll
// database only the user's own employees (EMPSERV), on the publishing
// database everyone.
std::string ClearListing(const host::TSessionContext& session, bool publishingDatabase) {
    std::vector<std::string> lines;
    // The publishing listing binds only :PERIOD; the payroll listing also needs :USERID, which
    // DeleteListedAdvices adds only in that case.
    if (publishingDatabase) {
        lines = {"SELECT DISTINCT EMPLOYEE.EMP_NO FROM EMPLOYEE,TPAYSLIP",
                 "where EMPLOYEE.EMP_NO=TPAYSLIP.EMPCODE AND TPAYSLIP.PERIOD=:PERIOD"};
    } else {
        lines = {"SELECT DISTINCT EMPLOYEE.EMP_NO FROM EMPLOYEE,EMPSERV,TPAYSLIP",
                 "where EMPLOYEE.EMP_NO=EMPSERV.EMP_NO AND EMPSERV.USERID=:USERID",
                 "AND EMPLOYEE.EMP_NO=TPAYSLIP.EMPCODE AND TPAYSLIP.PERIOD=:PERIOD"};
    }
    AppendFragments(lines, session);
    return Join(lines);
}

// One statement removes the cycle's advice of every listed employee, so that
// no listing cursor stays open on TPAYSLIP while its rows go; an employee
// without an advice of the cycle simply matches no row.
void DeleteListedAdvices(db::Connection& connection, const host::TSessionContext& session,
                         const std::string& cycle, bool publishingDatabase) {
    // The listing becomes a subquery inside the IN parentheses; its :PERIOD and the outer one
    // share a single bound value, so both name the session's period.
    const std::string sql = Join({"DELETE FROM TPAYSLIP", " WHERE EMPCODE IN (",
                                  ClearListing(session, publishingDatabase), ") AND PERIOD=:PERIOD",
                                  "and CYCLE=:CYCLE"});
    db::Params params{db::Param::Text("PERIOD", session.Period), db::Param::Text("CYCLE", cycle)};
    if (!publishingDatabase) params.push_back(db::Param::Text("USERID", session.UserId));
    connection.Execute(sql, params);
}

std::string RequireClearCycle(const run::RunParameters& parameters, bool publishingDatabase) {
    // Runs before any transaction or audit line, so a refused choice throws with nothing written.
    std::string cycle = ClearCycleOf(parameters.RadioGroup1, publishingDatabase);
    if (cycle.empty())
        throw std::invalid_argument("no pay period choice " + std::to_string(parameters.RadioGroup1));
    return cycle;
}

AdviceList ViewAdvices(db::Connection& connection, const host::TSessionContext& session, bool publishingDatabase) {
    std::vector<std::string> lines;
    db::Params params{db::Param::Text("PERIOD", session.Period)};
    if (publishingDatabase) {
        lines = {"SELECT EMPLOYEE.EMP_NO,EMP_NAME,TPAYSLIP.CYCLE FROM EMPLOYEE,TPAYSLIP",
                 "where EMPLOYEE.EMP_NO=TPAYSLIP.EMPCODE AND TPAYSLIP.PERIOD=:PERIOD"};
    } else {
        lines = {"SELECT EMPLOYEE.EMP_NO,EMP_NAME,TPAYSLIP.CYCLE FROM EMPLOYEE,EMPSERV,TPAYSLIP",
                 "where EMPLOYEE.EMP_NO=EMPSERV.EMP_NO AND EMPSERV.USERID=:USERID",
                 "AND EMPLOYEE.EMP_NO=TPAYSLIP.EMPCODE AND TPAYSLIP.PERIOD=:PERIOD"};
        // Bound only here, as the publishing query has no :USERID placeholder.
        params.push_back(db::Param::Text("USERID", session.UserId));
    }
    AppendFragments(lines, session);
    // Must follow the fragments, which extend the WHERE clause.
    lines.push_back(" order by emp_name");

    AdviceList list;
    for (db::Cursor row = connection.Query(Join(lines), params); row.Next();)
        list.rows.push_back({row.Text("EMP_NO"), row.Text("EMP_NAME"), row.Text("CYCLE")});
    // Example: three rows read from the publishing database give "Records : 3"; the payroll
    // database titles the list "Lookup" whatever the count.
    list.title = publishingDatabase ? "Records : " + std::to_string(list.rows.size()) : "Lookup";
    return list;
}

}  // namespace

std::string ClearCycleOf(int radioGroup1, bool publishingDatabase) {
    // Mid Month .. Bonus Period, then Mid & End Month, which clears the end of
    // the month only.
    static const char* const kCommon[] = {"M", "E", "S", "B", "E"};
    // Week1..Week5, Claim1, Claim2: the publishing database keeps these
    // advices under the end of the month.
    static const char* const kPayroll[] = {"1", "2", "3", "4", "5", "C", "D"};
    // Example: choice 1 gives "E", choice 4 (Mid & End Month) also "E", choice 7 gives "3" on the
    // payroll database and "E" on the publishing one, and 12 or -1 give the empty string.
    if (radioGroup1 >= 0 && radioGroup1 < 5) return kCommon[radioGroup1];
    if (radioGroup1 >= 5 && radioGroup1 < 12) return publishingDatabase ? "E" : kPayroll[radioGroup1 - 5];
    return {};
}

void ClearPayAdvices(db::Connection& payroll, const host::TSessionContext& session,
                     const run::RunParameters& parameters, ui::UserInterface& ui) {
    const std::string cycle = RequireClearCycle(parameters, false);
    db::Transaction transaction(payroll);
    // Written on the same connection inside the transaction, so it is committed only together with
    // the deletions.
    run::WriteAuditLine(payroll, session,
                        run::ClearOperationText(parameters.wwDBLookupComboDlg1, parameters.wwDBLookupComboDlg2));
    DeleteListedAdvices(payroll, session, cycle, false);
    transaction.Commit();
    // Shown after the commit, so a failure thrown by either write leaves no message.
    ui.ShowMessage("You have selected the option to clear the Internet Pay Advice.!");
}

void ClearPublishedAdvices(db::Connection& publishing, const host::TSessionContext& session,
                           const run::RunParameters& parameters, ui::UserInterface& ui) {
    // Asked before the cycle is checked, so a No returns quietly even for a choice ClearCycleOf
    // refuses.
    if (!ui.AskYesNo("Delete Pay slip?")) return;
    const std::string cycle = RequireClearCycle(parameters, true);
    db::Transaction transaction(publishing);
    DeleteListedAdvices(publishing, session, cycle, true);
    transaction.Commit();
    ui.ShowMessage("You have selected the option to clear the Internat Pay Advice.!");
}

AdviceList ViewPayAdvices(db::Connection& payroll, const host::TSessionContext& session) {
    return ViewAdvices(payroll, session, false);
}

AdviceList ViewPublishedAdvices(db::Connection& publishing, const host::TSessionContext& session) {
    return ViewAdvices(publishing, session, true);
}

void ShowAdviceList(const AdviceList& list, ui::UserInterface& ui) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(list.rows.size());
    for (const AdviceListRow& row : list.rows) rows.push_back({row.empNo, row.empName, row.cycle});
    // Read-only: whatever row the user ends on is of no consequence.
    ui.PickFromList(list.title, {"EMP_NO", "EMP_NAME", "CYCLE"}, rows);
}

}  // namespace epayslip
