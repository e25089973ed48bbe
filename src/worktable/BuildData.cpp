/*
 * Gathers everything the worktable build reads apart from the selection itself. The constructor
 * checks that the required tables open and loads the allowance, overtime, shift and rest-day setup
 * into maps and strings that the const lookups read. TABLE_REF2, MEDICAL and p_dtrxF are loaded on
 * first use into optional members, while Claims queries on every call. OpenDetails starts one
 * streaming statement per detail table plus one for deductions, each wrapped in a Stream, and
 * TakeDetails and TakeDeductions move them forward in step with the caller's walk through the
 * selection.
 */
#include "worktable/BuildData.h"

#include <algorithm>
#include <tuple>

#include "util/Text.h"

namespace worktable {

// A detail statement read alongside the selection: both come in the same
// order and every detail row belongs to a selected row, so a payroll row's
// rows are the ones at the cursor while its key matches.
class BuildData::Stream {
public:
    // The first row is read at construction, so At can test the cursor at once. has_ turns false
    // for good when the statement runs out.
    explicit Stream(db::Cursor cursor) : cursor_(std::move(cursor)) { has_ = cursor_.Next(); }

    // All three key columns must match exactly, with case significant. A finished stream matches
    // nothing.
    bool At(const PayrollRow& row) const {
        return has_ && cursor_.Text("EMPCODE") == row.EMPCODE && cursor_.Text("CYCLE") == row.CYCLE &&
               cursor_.Text("PERIOD") == row.PERIOD;
    }
    // Deductions are grouped per employee rather than per payroll row, so only EMPCODE is
    // compared.
    bool AtEmployee(const std::string& empCode) const { return has_ && cursor_.Text("EMPCODE") == empCode; }
    const db::Cursor& Row() const { return cursor_; }
    void Advance() { has_ = cursor_.Next(); }

private:
    db::Cursor cursor_;
    bool has_ = false;
};

namespace {

// The tables the build opens besides those it reads; a missing one fails the
// build before the user's lines are touched.
const char* const kRequiredTables[] = {
    "CODE", "PPARA_OT", "PPARA_SF", "PAY_BANK", "P_HIST1", "P_DTRXAW", "P_DTRXAS", "P_DTRXLV",
    "P_DTRXND", "P_DTRXNH", "P_DTRXOT", "EMP_BNK", "P_DTRXSF", "P_DTRXRD", "ALLOWNCE",
    "EMP_ALW", "EMP_PROS", "PAYPARA1", "P_HTRX", "PAYSLIP",
};

// Rows are consumed only while they carry the row's key. The first row that does not stays at the
// cursor for a later payroll row, and if the cursor is not at this key the list is empty and
// nothing advances.
template <class T, class F>
std::vector<T> Take(BuildData::Stream* s, const PayrollRow& row, F convert) {
    std::vector<T> out;
    while (s->At(row)) {
        out.push_back(convert(s->Row()));
        s->Advance();
    }
    return out;
}

// The no-pay day, no-pay hour and absence tables differ only in their type column, so one
// converter serves all three.
TimeDeduction TimeRow(const db::Cursor& c, const char* typeColumn) {
    return {c.Text(typeColumn), c.Double("FREQUENCY"), c.Money("AMOUNT")};
}

}  // namespace

BuildData::BuildData(db::Connection& connection, const host::TSessionContext& session,
                     const BuildStatements& statements)
    : c_(connection), session_(session), statements_(statements) {
    // Every table is checked before any setup query runs, so a missing one throws first.
    for (const char* t : kRequiredTables) c_.CheckTableOpens(t);

    db::Params year = {db::Param::Text("YEAR", session_.Year)};
    // emplace keeps the first row returned for a duplicate ALLOW_CODE.
    for (auto cur = c_.Query("SELECT * FROM ALLOWNCE WHERE YEAR=:YEAR", year); cur.Next();)
        allowances_.emplace(cur.Text("ALLOW_CODE"),
                            AllowanceCode{cur.Text("DESC"), cur.Text("IS_FUND"), cur.Text("IS_ABSENT"),
                                          cur.Text("GROUPCODE")});
    bool first = true;
    // One pass yields both values. The first row of any year sets firstOvertimeFund_, and only
    // rows of the session's year fill the map. Because emplace keeps the first row per OTTYPE, the
    // lowest OT_DESC wins. For example, rows (2023, A), (2024, A, "x") and (2024, A, "y") take the
    // first fund from 2023 and overtimeFund_["A"] from "x".
    for (auto cur = c_.Query("SELECT * FROM PPARA_OT ORDER BY YEAR, OTTYPE, OT_DESC"); cur.Next();) {
        if (first) firstOvertimeFund_ = cur.Text("IS_FUND");
        first = false;
        if (cur.Text("YEAR") == session_.Year) overtimeFund_.emplace(cur.Text("OTTYPE"), cur.Text("IS_FUND"));
    }
    // Per SHIFT_STATUS, the row with the lowest SHIFT_DESC is kept.
    for (auto cur = c_.Query("SELECT * FROM PPARA_SF WHERE YEAR=:YEAR ORDER BY SHIFT_STATUS, SHIFT_DESC", year);
         cur.Next();)
        shiftFund_.emplace(cur.Text("SHIFT_STATUS"), cur.Text("IS_FUND"));
    // Only the first row returned is used. With no row for the year, restDayFund_ stays empty.
    for (auto cur = c_.Query("SELECT * FROM PAYPARA1 WHERE YEAR=:YEAR", year); cur.Next();) {
        restDayFund_ = cur.Text("RESTDAY_FUND");
        break;
    }
}

BuildData::~BuildData() = default;

// allowances_ is written only by the constructor, so the returned pointer stays valid for the
// object's lifetime.
const AllowanceCode* BuildData::Allowance(const std::string& code) const {
    auto it = allowances_.find(code);
    return it == allowances_.end() ? nullptr : &it->second;
}

std::optional<std::string> BuildData::OvertimeFund(const std::string& otType) const {
    auto it = overtimeFund_.find(otType);
    if (it == overtimeFund_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> BuildData::ShiftFund(const std::string& shiftStatus) const {
    auto it = shiftFund_.find(shiftStatus);
    if (it == shiftFund_.end()) return std::nullopt;
    return it->second;
}

util::Money BuildData::TableRefPayday(const std::string& empCode) {
    // The period's rows are loaded on the first call only. Keys are upper-cased on both sides, so
    // matching ignores ASCII case, and a duplicate EMP_NO keeps its first row.
    if (!tableRef_) {
        tableRef_.emplace();
        auto cur = c_.Query("SELECT EMP_NO,VALUE  AS PAYDAY FROM TABLE_REF2\nWHERE PERIOD=:PERIOD\nORDER BY EMP_NO",
                            {db::Param::Text("PERIOD", session_.Period)});
        while (cur.Next()) tableRef_->emplace(util::ToUpperAscii(cur.Text("EMP_NO")), cur.Money("PAYDAY"));
    }
    auto it = tableRef_->find(util::ToUpperAscii(empCode));
    // An employee without a row gets a default Money.
    return it == tableRef_->end() ? util::Money() : it->second;
}

bool BuildData::HasClaim(const std::string& empCode, const std::string& period, const std::string& cycle,
                         const std::string& code) {
    // The whole MEDICAL table is loaded once, whatever its period or transfer flag. Lookups then
    // need all four parts to match exactly.
    if (!claims_) {
        claims_.emplace();
        auto cur = c_.Query("SELECT EMPCODE,PERIOD_TO_TRANSFER,CYCLE,ALLW_DED_CODE  \nFROM MEDICAL");
        while (cur.Next())
            claims_->emplace(cur.Text("EMPCODE"), cur.Text("PERIOD_TO_TRANSFER"), cur.Text("CYCLE"),
                             cur.Text("ALLW_DED_CODE"));
    }
    return claims_->count({empCode, period, cycle, code}) > 0;
}

std::vector<Claim> BuildData::Claims(const std::string& empCode, const std::string& period,
                                     const std::string& cycle1, const std::string& cycle2,
                                     const std::string& medicalCode) {
    std::vector<Claim> out;
    // Unlike HasClaim, this queries on every call and returns only rows marked for transfer to
    // payroll in either of the two cycles.
    auto cur = c_.Query(
        "SELECT EMPCODE,REMARK,MEDICAL_CODE,EMPLOYER_AMOUNT\n FROM MEDICAL\n"
        "WHERE EMPCODE=:EMPCODE AND  PERIOD_TO_TRANSFER=:PERIOD AND\n"
        "(CYCLE=:CYCLE1 OR CYCLE=:CYCLE2)  AND MEDICAL_CODE=:MEDICAL_CODE\nand TRANSFER_TO_PAYROLL=True",
        {db::Param::Text("EMPCODE", empCode), db::Param::Text("PERIOD", period), db::Param::Text("CYCLE1", cycle1),
         db::Param::Text("CYCLE2", cycle2), db::Param::Text("MEDICAL_CODE", medicalCode)});
    while (cur.Next()) out.push_back({cur.Text("REMARK"), cur.Money("EMPLOYER_AMOUNT")});
    return out;
}

const std::vector<ForeignEntry>& BuildData::ForeignEntries(const std::string& empCode) {
    if (!foreign_) {
        foreign_.emplace();
        // The table order EMP_NO;PERIOD;ALLOWANCE of the entries.
        auto cur = c_.Query("SELECT * FROM p_dtrxF\nWHERE PERIOD=:PERIOD  OR PERIOD=:PERIOD2\n"
                            "ORDER BY EMP_NO, PERIOD, ALLOWANCE",
                            {db::Param::Text("PERIOD", session_.Period), db::Param::Text("PERIOD2", "999999")});
        while (cur.Next()) (*foreign_)[cur.Text("EMP_NO")].push_back({cur.Text("ALLOWANCE"), cur.Money("AMOUNT")});
    }
    // An employee with no entries gets a reference to this shared empty list, since a reference to
    // a temporary cannot be returned.
    static const std::vector<ForeignEntry> none;
    auto it = foreign_->find(empCode);
    return it == foreign_->end() ? none : it->second;
}

void BuildData::OpenCasualSummary() {
    // The summary is cleared first, so calling this again replaces it rather than appending.
    casual_.clear();
    // Without the site flag, DEPARTMENT_CODE stays empty, so the sort below orders by RATE alone.
    const bool harbourly = session_.Site.CasualDepartmentLines;
    auto cur = c_.Query(statements_.CasualSummary(), {db::Param::Text("PERIOD", session_.Period)});
    while (cur.Next())
        casual_.push_back({cur.Text("EMPCODE"), cur.Money("RATE"), cur.Money("AMOUNT"), cur.Double("HOUR"),
                           harbourly ? cur.Text("DEPARTMENT_CODE") : std::string()});
    // The summary is ordered by employee only; within an employee its groups
    // come in grouping order (rate, then department), whatever the engine's
    // aggregation returns, so the line numbers do not depend on the engine.
    for (auto first = casual_.begin(); first != casual_.end();) {
        // A group ends at the first row whose EMPCODE differs exactly. For example, rows (E1, 5),
        // (E1, 3), (E2, 4) sort the E1 group to 3 then 5 and leave E2 alone. stable_sort keeps
        // rows with equal keys in query order.
        auto last = std::find_if(first, casual_.end(), [&](const CasualRate& r) { return r.EMPCODE != first->EMPCODE; });
        std::stable_sort(first, last, [](const CasualRate& a, const CasualRate& b) {
            return std::tie(a.RATE, a.DEPARTMENT_CODE) < std::tie(b.RATE, b.DEPARTMENT_CODE);
        });
        first = last;
    }
}

std::vector<CasualRate> BuildData::CasualRates(const std::string& empCode) const {
    // The first summary row of the employee ignoring case, then the rows
    // that follow it while their EMPCODE is exactly the employee's.
    std::vector<CasualRate> out;
    // This scans from the start on every call, so employees can be asked for in any order.
    std::size_t i = 0;
    while (i < casual_.size() && !util::EqualsIgnoreCase(casual_[i].EMPCODE, empCode)) ++i;
    for (; i < casual_.size() && casual_[i].EMPCODE == empCode; ++i) out.push_back(casual_[i]);
    return out;
}

void BuildData::OpenDetails() {
    // Every detail statement runs with the selection's own parameters, so each covers the same
    // payroll rows as the selection.
    const db::Params& p = statements_.SelectionParams();
    auto open = [&](const char* table, const char* columns, const char* tie) {
        return std::make_unique<Stream>(c_.QueryStream(statements_.Detail(table, columns, tie), p));
    };
    ot_ = open("P_DTRXOT", "OTTYPE,OT_DESC,OTHRS,OTRATE,OTAMT", "OTTYPE");
    sf_ = open("P_DTRXSF", "SHIFT_STATUS,SHIFT_DESC,SHIFT_NO,SHIFT_RATE,SHIFTAMT", "SHIFT_STATUS");
    rd_ = open("P_DTRXRD", "RESTDAY_TYPE,FREQUENCY,RATE,AMOUNT", "RESTDAY_TYPE");
    aw_ = open("P_DTRXAW", "ALLW_DED_CODE,AMOUNT,FREQUENCY,RATE,NO", "ALLW_DED_CODE, NO");
    lv_ = open("P_DTRXLV", "ALLW_DED_CODE,DAY,HOUR,DAILYRATE,HOURLYRATE,DAILYAMT,HOURLYAMT,ID",
               "ALLW_DED_CODE, ID");
    nd_ = open("P_DTRXND", "NPL_DAY_TYPE,FREQUENCY,AMOUNT", "NPL_DAY_TYPE");
    nh_ = open("P_DTRXNH", "NPL_HOUR_TYPE,FREQUENCY,AMOUNT", "NPL_HOUR_TYPE");
    as_ = open("P_DTRXAS", "ABSENT_TYPE,FREQUENCY,AMOUNT", "ABSENT_TYPE");
    // The deduction statement is matched by employee only; see AtEmployee.
    ded_ = std::make_unique<Stream>(c_.QueryStream(statements_.Deductions(), p));
}

// Each stream is independent, so the order of these calls does not matter. Each stream is left at
// the first row after this payroll row's key.
PayrollDetails BuildData::TakeDetails(const PayrollRow& row) {
    PayrollDetails d;
    d.overtime = Take<OvertimeEntry>(ot_.get(), row, [](const db::Cursor& c) {
        return OvertimeEntry{c.Text("OTTYPE"), c.Text("OT_DESC"), c.Double("OTHRS"), c.Money("OTRATE"),
                             c.Money("OTAMT")};
    });
    d.shifts = Take<ShiftEntry>(sf_.get(), row, [](const db::Cursor& c) {
        return ShiftEntry{c.Text("SHIFT_STATUS"), c.Text("SHIFT_DESC"), c.Double("SHIFT_NO"),
                          c.Double("SHIFT_RATE"), c.Money("SHIFTAMT")};
    });
    d.restDays = Take<RestDayEntry>(rd_.get(), row, [](const db::Cursor& c) {
        return RestDayEntry{c.Text("RESTDAY_TYPE"), c.Double("FREQUENCY"), c.Money("RATE"), c.Money("AMOUNT")};
    });
    d.allowances = Take<AllowanceEntry>(aw_.get(), row, [](const db::Cursor& c) {
        return AllowanceEntry{c.Text("ALLW_DED_CODE"), c.Text("CYCLE"), c.Money("AMOUNT"), c.Money("RATE"),
                              c.Money("FREQUENCY")};
    });
    d.leave = Take<LeaveEntry>(lv_.get(), row, [](const db::Cursor& c) {
        return LeaveEntry{c.Text("ALLW_DED_CODE"), c.Double("DAY"), c.Double("HOUR"), c.Money("DAILYRATE"),
                          c.Money("HOURLYRATE"), c.Money("DAILYAMT"), c.Money("HOURLYAMT")};
    });
    d.noPayDays = Take<TimeDeduction>(nd_.get(), row, [](const db::Cursor& c) { return TimeRow(c, "NPL_DAY_TYPE"); });
    d.noPayHours = Take<TimeDeduction>(nh_.get(), row, [](const db::Cursor& c) { return TimeRow(c, "NPL_HOUR_TYPE"); });
    d.absences = Take<TimeDeduction>(as_.get(), row, [](const db::Cursor& c) { return TimeRow(c, "ABSENT_TYPE"); });
    return d;
}

std::vector<Deduction> BuildData::TakeDeductions(const std::string& empCode) {
    std::vector<Deduction> out;
    // An employee asked for out of order gets an empty list, and the pending rows stay at the
    // cursor.
    while (ded_->AtEmployee(empCode)) {
        out.push_back({ded_->Row().Text("ALLW_DED_CODE"), ded_->Row().Money("AMOUNT")});
        ded_->Advance();
    }
    return out;
}

}  // namespace worktable
