/*
 * Inserts the rows the run suites need (employees with their EMPSERV links, codes, pay-group
 * calendar periods, the year's payslip print options and CUSTOM settings) through named
 * parameters, and counts rows back. BaseSession gives the starting session, and RecordingActions
 * stands in for the run actions. It logs each step's name and parameters, returns the results a
 * test sets, and calls an optional hook while the step runs.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "run/RunActions.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"

// Seeding helpers and fakes shared by the run suites. Rows go in with plain
// INSERT statements; an empty date binds NULL.
namespace runtest {

// Any empty string binds NULL, never an empty text, so Employee{"0001","A","G",""} stores a NULL
// LAST_PAYMENT_DATE; a non-empty value is passed through unchecked.
inline db::Param DateParam(const std::string& name, const std::string& iso) {
    return iso.empty() ? db::Param::Null(name) : db::Param::Text(name, iso);
}

// Department and hired date have defaults so a test names only the fields it cares about;
// lastPayment defaults to empty, which becomes NULL.
struct Employee {
    std::string empNo;
    std::string name;
    std::string payGroup;
    std::string lastPayment;  // ISO or empty
    std::string department = "D1";
    std::string hired = "2020-01-15";
};

// The default user list {"U1"} matches the user BaseSession passes to StandardSession, so the
// employee is linked to the session's user; an empty list leaves the employee with no EMPSERV row.
inline void InsertEmployee(db::Connection& c, const Employee& e, const std::vector<std::string>& users = {"U1"}) {
    c.Execute(
        "INSERT INTO EMPLOYEE (EMP_NO,EMP_NAME,PAY_GROUP,LAST_PAYMENT_DATE,DEPARTMENT_CODE,HIRED_DATE) "
        "VALUES (:NO,:NAME,:GRP,:LAST,:DEPT,:HIRED)",
        {db::Param::Text("NO", e.empNo), db::Param::Text("NAME", e.name), db::Param::Text("GRP", e.payGroup),
         DateParam("LAST", e.lastPayment), db::Param::Text("DEPT", e.department), DateParam("HIRED", e.hired)});
    // Each user gets its own EMPSERV row with status 'A'; a repeated user id inserts the same pair
    // twice.
    for (const std::string& user : users)
        c.Execute("INSERT INTO EMPSERV (EMP_NO,USERID,EMP_STATUS) VALUES (:NO,:USERID,'A')",
                  {db::Param::Text("NO", e.empNo), db::Param::Text("USERID", user)});
}

inline void InsertCode(db::Connection& c, const std::string& code, const std::string& category,
                       const std::string& desc) {
    // DESC is an SQL keyword, so the column is quoted, and the bind name is DESCR rather than
    // DESC.
    c.Execute("INSERT INTO CODE (CODE,CATEGORY,\"DESC\") VALUES (:CODE,:CAT,:DESCR)",
              {db::Param::Text("CODE", code), db::Param::Text("CAT", category), db::Param::Text("DESCR", desc)});
}

inline void InsertCalendar(db::Connection& c, const std::string& group, const std::string& period,
                           const std::string& start) {
    // The year is the first four characters of the period, so period "202403" stores YEAR "2024";
    // a period shorter than four characters is stored whole as the year.
    c.Execute("INSERT INTO PGRP_TRX (PAY_GROUP,\"YEAR\",PERIOD,START_DATE) VALUES (:GRP,:YR,:PERIOD,:START)",
              {db::Param::Text("GRP", group), db::Param::Text("YR", period.substr(0, 4)),
               db::Param::Text("PERIOD", period), DateParam("START", start)});
}

// The defaults describe the 2024 row with sort 0, message source 0 and both leave flags "F".
struct PrintOptions {
    std::string year = "2024";
    std::string sort = "0";
    std::string msg = "0";
    std::string annual = "F";
    std::string sick = "F";
};

inline void InsertPrintOptions(db::Connection& c, const PrintOptions& p) {
    // The company is fixed to 'ACME', so at most one row per year can be seeded for it.
    c.Execute(
        "INSERT INTO PAYPARA1 (\"YEAR\",COMPANY,PAYSLIP_SORT,PAYSLIP_MSG,PAYSLIP_ANLV_FLAG,PAYSLIP_SKLV_FLAG) "
        "VALUES (:YR,'ACME',:SORT,:MSG,:ANLV,:SKLV)",
        {db::Param::Text("YR", p.year), db::Param::Text("SORT", p.sort), db::Param::Text("MSG", p.msg),
         db::Param::Text("ANLV", p.annual), db::Param::Text("SKLV", p.sick)});
}

inline void InsertCustom(db::Connection& c, const std::string& program, const std::string& module,
                         const std::string& parameter, const std::string& value) {
    c.Execute("INSERT INTO CUSTOM (PROGRAM,MODULE,PARAMETER,PARAMETER_VALUE) VALUES (:PROG,:MOD,:PARM,:VAL)",
              {db::Param::Text("PROG", program), db::Param::Text("MOD", module), db::Param::Text("PARM", parameter),
               db::Param::Text("VAL", value)});
}

// The table name is pasted into the statement text rather than bound, since identifiers cannot be
// parameters; the count is read from the first and only row.
inline std::int64_t CountRows(db::Connection& c, const std::string& table) {
    db::Cursor cur = c.Query("SELECT COUNT(*) AS N FROM " + table);
    cur.Next();
    return cur.Int("N");
}

// The session a run starts from unless a case changes it.
inline host::TSessionContext BaseSession() {
    host::TSessionContext s = testsupport::StandardSession("U1");
    // "ALL" as the query code is what the run cases start from; a case changes it on its copy.
    s.QueryCode = "ALL";
    return s;
}

// Records the later steps of the actions; the build can be made to fail and
// can look at the database while it runs.
class RecordingActions : public run::RunActions {
public:
    // Step names in call order; ConfirmUserPassword entries carry the user id after a colon, as in
    // "ConfirmUserPassword:U1".
    std::vector<std::string> calls;
    // What BuildPayslipLines reports, so a test can make the build fail.
    bool buildSucceeds = true;
    // What ConfirmUserPassword answers.
    bool confirmPassword = false;
    // Kept in step with calls, one entry per call; steps that take no parameters record a
    // default-constructed RunParameters.
    std::vector<run::RunParameters> seen;
    // Called after the step is recorded, so it already sees the step in calls; an exception it
    // throws leaves the overridden method and reaches the caller, which is how a test makes an
    // action fail.
    std::function<void(const std::string& step)> onCall;
    std::string processStatus;  // what the uploads of the last action left

    bool BuildPayslipLines(const run::RunParameters& p) override {
        Record("BuildPayslipLines", p);
        return buildSucceeds;
    }
    void PrepareAndPreview(const run::RunParameters& p) override { Record("PrepareAndPreview", p); }
    void GeneratePayAdvices(const run::RunParameters& p) override { Record("GeneratePayAdvices", p); }
    void ClearPayAdvices(const run::RunParameters& p) override { Record("ClearPayAdvices", p); }
    void ViewPayAdvices(const run::RunParameters& p) override { Record("ViewPayAdvices", p); }
    void DeleteResignedStaff() override { Record("DeleteResignedStaff", {}); }
    bool ConfirmUserPassword(const std::string& userId) override {
        Record("ConfirmUserPassword:" + userId, {});
        return confirmPassword;
    }
    std::string ProcessStatus() const override { return processStatus; }

private:
    // Appends to both vectors before the hook runs, so a throwing hook still leaves the call on
    // record.
    void Record(const std::string& step, const run::RunParameters& p) {
        calls.push_back(step);
        seen.push_back(p);
        if (onCall) onCall(step);
    }
};

}  // namespace runtest
