#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "run/RunParameters.h"
#include "util/Money.h"
#include "worktable/BuildStatements.h"

namespace worktable {

// One selected payroll row (P_HTRX with its employee's columns).
struct PayrollRow {
    std::string PERIOD, CYCLE, EMPCODE;
    std::string PAY_TYPE, FCURR_CODE;
    util::Money NEW_SALARY, BASIC, NETT_WAGE, PAYDAY, TOTAL_NPL;
    util::Money DAILY_RATE, HOURLY_RATE, OTAMT, CPFEMPEE;
};

struct AllowanceCode {
    std::string DESC, IS_FUND, IS_ABSENT, GROUPCODE;
};

struct OvertimeEntry {
    std::string OTTYPE, OT_DESC;
    double OTHRS = 0;
    util::Money OTRATE, OTAMT;
};
struct ShiftEntry {
    std::string SHIFT_STATUS, SHIFT_DESC;
    double SHIFT_NO = 0, SHIFT_RATE = 0;
    util::Money SHIFTAMT;
};
struct RestDayEntry {
    std::string RESTDAY_TYPE;
    double FREQUENCY = 0;
    util::Money RATE, AMOUNT;
};
struct AllowanceEntry {
    std::string ALLW_DED_CODE, CYCLE;
    util::Money AMOUNT, RATE, FREQUENCY;
};
struct LeaveEntry {
    std::string ALLW_DED_CODE;
    double DAY = 0, HOUR = 0;
    util::Money DAILYRATE, HOURLYRATE, DAILYAMT, HOURLYAMT;
};
// A no-pay day, no-pay hour or absence entry; TYPE is its type column.
struct TimeDeduction {
    std::string TYPE;
    double FREQUENCY = 0;
    util::Money AMOUNT;
};

// The detail rows of one payroll row, each list in table order.
struct PayrollDetails {
    std::vector<OvertimeEntry> overtime;
    std::vector<ShiftEntry> shifts;
    std::vector<RestDayEntry> restDays;
    std::vector<AllowanceEntry> allowances;
    std::vector<LeaveEntry> leave;
    std::vector<TimeDeduction> noPayDays, noPayHours, absences;
};

struct Deduction {
    std::string ALLW_DED_CODE;
    util::Money AMOUNT;
};
struct ForeignEntry {
    std::string ALLOWANCE;
    util::Money AMOUNT;
};
struct CasualRate {
    std::string EMPCODE;
    util::Money RATE, AMOUNT;
    double HOUR = 0;
    std::string DEPARTMENT_CODE;
};
struct Claim {
    std::string REMARK;
    util::Money EMPLOYER_AMOUNT;
};

// What the build reads besides the selection: the setup tables, loaded once
// into maps; the detail tables of the whole selection, read by one statement
// each in the selection's order and handed out payroll row by payroll row; and
// the lookups of the site variants, loaded when first needed.
class BuildData {
public:
    // Checks the tables the build needs and loads the setup tables; throws
    // with the engine's text when one is missing.
    BuildData(db::Connection& connection, const host::TSessionContext& session, const BuildStatements& statements);
    ~BuildData();

    const AllowanceCode* Allowance(const std::string& code) const;
    // IS_FUND of the setup row of the session's year; nullopt when none.
    std::optional<std::string> OvertimeFund(const std::string& otType) const;
    std::optional<std::string> ShiftFund(const std::string& shiftStatus) const;
    // IS_FUND of the first PPARA_OT row in YEAR;OTTYPE;OT_DESC order, any year.
    const std::string& FirstOvertimeFund() const { return firstOvertimeFund_; }
    const std::string& RestDayFund() const { return restDayFund_; }

    // Non-payable days of TABLE_REF2 for the period, matched ignoring case.
    util::Money TableRefPayday(const std::string& empCode);
    bool HasClaim(const std::string& empCode, const std::string& period, const std::string& cycle,
                  const std::string& code);
    std::vector<Claim> Claims(const std::string& empCode, const std::string& period, const std::string& cycle1,
                              const std::string& cycle2, const std::string& medicalCode);
    // The employee's P_DTRXF entries of the period and of every period.
    const std::vector<ForeignEntry>& ForeignEntries(const std::string& empCode);

    void OpenCasualSummary();
    // The summary rows of the employee in summary order; empty when none.
    std::vector<CasualRate> CasualRates(const std::string& empCode) const;

    // Opens the detail and deduction statements; call once the selection is open.
    void OpenDetails();
    // The detail rows of a payroll row; rows must be asked for in selection order.
    PayrollDetails TakeDetails(const PayrollRow& row);
    // The negative allowance entries of an employee's run, in statement order;
    // employees must be asked for in selection order.
    std::vector<Deduction> TakeDeductions(const std::string& empCode);

    class Stream;

private:
    db::Connection& c_;
    const host::TSessionContext& session_;
    const BuildStatements& statements_;

    std::map<std::string, AllowanceCode> allowances_;
    std::map<std::string, std::string> overtimeFund_, shiftFund_;
    std::string firstOvertimeFund_, restDayFund_;

    std::optional<std::map<std::string, util::Money>> tableRef_;  // by upper-case EMP_NO
    std::optional<std::set<std::tuple<std::string, std::string, std::string, std::string>>> claims_;
    std::optional<std::map<std::string, std::vector<ForeignEntry>>> foreign_;
    std::vector<CasualRate> casual_;

    std::unique_ptr<Stream> ot_, sf_, rd_, aw_, lv_, nd_, nh_, as_, ded_;
};

}  // namespace worktable
