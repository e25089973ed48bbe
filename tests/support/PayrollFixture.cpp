/*
 * Builds a payroll test database in two ways. The builder rows (company, employee, payroll, pay
 * code) collect column values keyed by case-insensitive name. Write() then fills them out with
 * defaults, derives the set-up rows they depend on and the payroll totals, and queues every row in
 * pending_. Each table is finally written through demo::RowWriter with the union of its rows'
 * columns. StatedRows instead sends one parameterised INSERT per call straight to the connection,
 * with only a few defaults. Write clears pending_ but keeps the builders, so calling it again
 * queues the same rows again.
 */
#include "support/PayrollFixture.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "demo/Amounts.h"
#include "demo/Calendar.h"
#include "demo/Catalog.h"
#include "util/Text.h"

namespace testsupport {

namespace {

using demo::Value;
using util::Money;

Money M(const std::string& text) { return Money::Parse(text); }

// The product of a quantity and a rate, to the cent.
Money Times(const std::string& quantity, const std::string& rate) {
    // The quantity is parsed as Money so a fractional count such as 1.5 hours keeps its fraction;
    // its raw scaled value goes to demo::Scale together with Money::kScale.
    Money q = M(quantity);
    return demo::Scale(M(rate), q.Raw(), Money::kScale);
}

// Period(2024, 5) gives "202405": months below 10 get a leading zero, giving the six-character
// form that Payroll() checks.
std::string Period(int year, int month) { return std::to_string(year) + (month < 10 ? "0" : "") + std::to_string(month); }

// Linear search of the catalog; nullptr for an unknown code, in which case Write uses the code
// itself as description and "Y" as the fund flag.
const demo::catalog::PayCode* KnownPayCode(const std::string& code) {
    for (const auto& c : demo::catalog::kPayCodes)
        if (code == c.code) return &c;
    return nullptr;
}

// A column that is absent, or present without text, gives zero Money.
Money AmountOf(const PayrollFixture::Values& v, const std::string& column) {
    const Value* found = v.Find(column);
    return found && found->text() ? M(*found->text()) : Money();
}

}  // namespace

// ----------------------------------------------------------------- Values

void PayrollFixture::Values::Set(const std::string& column, Value value) {
    // A case-insensitive match replaces the value in place, keeping the first spelling and
    // position of the name; otherwise the column is appended, so items_ keeps the order in which
    // columns were first set, and that order becomes the column order Write uses.
    for (auto& [name, v] : items_) {
        if (util::EqualsIgnoreCase(name, column)) {
            v = std::move(value);
            return;
        }
    }
    items_.emplace_back(column, std::move(value));
}

// Returns the first case-insensitive match, or nullptr; a column set with a value that has no text
// is still found, which matters where Write only tests for presence.
const Value* PayrollFixture::Values::Find(const std::string& column) const {
    for (const auto& [name, v] : items_)
        if (util::EqualsIgnoreCase(name, column)) return &v;
    return nullptr;
}

// ----------------------------------------------------------------- builders

PayrollFixture::CompanyRow& PayrollFixture::CompanyRow::Name(const std::string& name) { return Set("COMPANY", name); }
// All four columns are set even when a line is empty, so each replaces Write's default address
// line.
PayrollFixture::CompanyRow& PayrollFixture::CompanyRow::Address(const std::string& line1, const std::string& line2,
                                                                const std::string& line3,
                                                                const std::string& postalCode) {
    Set("CADDR1", line1);
    Set("CADDR2", line2);
    Set("CADDR3", line3);
    return Set("CPOSTAL_CODE", postalCode);
}
PayrollFixture::CompanyRow& PayrollFixture::CompanyRow::Messages(const std::string& message1,
                                                                 const std::string& message2) {
    Set("PAY_MESSAGE1", message1);
    return Set("PAY_MESSAGE2", message2);
}
// Returns *this so the builder calls can be chained.
PayrollFixture::CompanyRow& PayrollFixture::CompanyRow::Set(const std::string& column, Value value) {
    values_.Set(column, std::move(value));
    return *this;
}

using EmployeeRow = PayrollFixture::EmployeeRow;
EmployeeRow& EmployeeRow::Name(const std::string& name) { return Set("EMP_NAME", name); }
EmployeeRow& EmployeeRow::PayType(const std::string& payType) { return Set("PAY_TYPE", payType); }
EmployeeRow& EmployeeRow::PayGroup(const std::string& payGroup) { return Set("PAY_GROUP", payGroup); }
EmployeeRow& EmployeeRow::Hired(const std::string& isoDate) { return Set("HIRED_DATE", isoDate); }
// Sets both dates to the same day; the mere presence of TERMINATION_DATE makes Write mark every
// service row of the employee RESIGNED.
EmployeeRow& EmployeeRow::Terminated(const std::string& isoDate) {
    Set("LAST_PAYMENT_DATE", isoDate);
    return Set("TERMINATION_DATE", isoDate);
}
EmployeeRow& EmployeeRow::Department(const std::string& code) { return Set("DEPARTMENT_CODE", code); }
EmployeeRow& EmployeeRow::Category(const std::string& code) { return Set("CATEGORY_CODE", code); }
EmployeeRow& EmployeeRow::Ic(const std::string& nric) { return Set("NEW_IC", nric); }
EmployeeRow& EmployeeRow::Email(const std::string& address) { return Set("EMAIL_AC_NO", address); }
EmployeeRow& EmployeeRow::Password(const std::string& ePass) { return Set("E_PASS", ePass); }
EmployeeRow& EmployeeRow::Messages(const std::string& message1, const std::string& message2) {
    Set("MESSAGE1", message1);
    return Set("MESSAGE2", message2);
}
// Goes to the service row (EMPSERV), not the employee row, replacing the zero NEW_SALARY that
// Write puts there.
EmployeeRow& EmployeeRow::Salary(const std::string& amount) { return ServiceSet("NEW_SALARY", M(amount)); }
// Kept twice: account_ drives the EMP_BNK row Write adds, and the same three columns also go on
// the EMPLOYEE row.
EmployeeRow& EmployeeRow::Account(const std::string& bankId, const std::string& branch, const std::string& accountNo) {
    account_ = std::vector<std::string>{bankId, branch, accountNo};
    Set("BANK_ID", bankId);
    Set("BANK_BRANCH_CODE", branch);
    return Set("BANK_AC_NO", accountNo);
}
EmployeeRow& EmployeeRow::Set(const std::string& column, Value value) {
    values_.Set(column, std::move(value));
    return *this;
}
EmployeeRow& EmployeeRow::ServiceSet(const std::string& column, Value value) {
    service_.Set(column, std::move(value));
    return *this;
}

using PayrollRow = PayrollFixture::PayrollRow;
// Kept apart from header_ because Write derives the gross wage from it, then writes it as BASIC.
PayrollRow& PayrollRow::Basic(const std::string& amount) {
    basic_ = M(amount);
    return *this;
}
// Header columns set here replace Write's zero defaults for the same columns after the totals are
// derived.
PayrollRow& PayrollRow::PayDay(const std::string& daysOrHours) { return Set("PAYDAY", M(daysOrHours)); }
PayrollRow& PayrollRow::DailyRate(const std::string& amount) { return Set("DAILY_RATE", M(amount)); }
PayrollRow& PayrollRow::HourlyRate(const std::string& amount) { return Set("HOURLY_RATE", M(amount)); }
// Kept as members because Write uses them for the nett wage, CPF_WAGE, TOTAL_CPF and the YTDEMPL
// row.
PayrollRow& PayrollRow::Cpf(const std::string& employee, const std::string& employer) {
    cpfEmployee_ = M(employee);
    cpfEmployer_ = M(employer);
    return *this;
}
PayrollRow& PayrollRow::Levies(const std::string& fwl, const std::string& sdf) {
    Set("FWL", M(fwl));
    return Set("SDF", M(sdf));
}
// The amount keeps the sign given; in Write a positive P_DTRXAW amount counts as an allowance and
// a zero or negative one as a deduction.
PayrollRow& PayrollRow::Allowance(const std::string& code, const std::string& amount, const std::string& frequency,
                                  const std::string& rate) {
    Detail d{"P_DTRXAW", {}, M(amount)};
    d.values.Set("ALLW_DED_CODE", code);
    d.values.Set("AMOUNT", d.amount);
    d.values.Set("RATE", M(rate));
    d.values.Set("FREQUENCY", M(frequency));
    details_.push_back(std::move(d));
    return *this;
}
// Stored negative whatever sign is given: "50" and "-50" both become -50, and zero stays zero;
// Write adds it to the deduction total, which lowers the nett wage.
PayrollRow& PayrollRow::Deduction(const std::string& code, const std::string& amount) {
    Money a = M(amount);
    Detail d{"P_DTRXAW", {}, a < Money() ? a : -a};
    d.values.Set("ALLW_DED_CODE", code);
    d.values.Set("AMOUNT", d.amount);
    d.values.Set("RATE", Money());
    d.values.Set("FREQUENCY", Money());
    details_.push_back(std::move(d));
    return *this;
}
// The amount is hours times rate: "2" hours at "15.50" gives 31.00, written as OTAMT here and
// summed into the header's OTAMT.
PayrollRow& PayrollRow::Overtime(const std::string& type, const std::string& desc, const std::string& hours,
                                 const std::string& rate) {
    Detail d{"P_DTRXOT", {}, Times(hours, rate)};
    d.values.Set("OTTYPE", type);
    d.values.Set("OT_DESC", desc);
    d.values.Set("OTHRS", M(hours));
    d.values.Set("OTRATE", M(rate));
    d.values.Set("OTAMT", d.amount);
    details_.push_back(std::move(d));
    return *this;
}
// Write reads SHIFT_STATUS back as text and parses it with std::stoi to collect the shift types of
// each year.
PayrollRow& PayrollRow::Shift(int status, const std::string& desc, const std::string& count, const std::string& rate) {
    Detail d{"P_DTRXSF", {}, Times(count, rate)};
    d.values.Set("SHIFT_STATUS", status);
    d.values.Set("SHIFT_DESC", desc);
    d.values.Set("SHIFT_RATE", M(rate));
    d.values.Set("SHIFT_NO", M(count));
    d.values.Set("SHIFTAMT", d.amount);
    details_.push_back(std::move(d));
    return *this;
}
namespace {
// Shared layout of the rest-day, no-pay and absence detail rows: only the type column's name
// differs, and the quantity is written as FREQUENCY.
PayrollFixture::Values TimesRow(const char* typeColumn, const std::string& type, const std::string& quantity,
                                const std::string& rate, Money amount) {
    PayrollFixture::Values v;
    v.Set(typeColumn, type);
    v.Set("RATE", M(rate));
    v.Set("FREQUENCY", M(quantity));
    v.Set("AMOUNT", amount);
    return v;
}
}  // namespace
PayrollRow& PayrollRow::RestDay(const std::string& type, const std::string& frequency, const std::string& rate) {
    Money a = Times(frequency, rate);
    details_.push_back({"P_DTRXRD", TimesRow("RESTDAY_TYPE", type, frequency, rate, a), a});
    return *this;
}
// No-pay days are summed into NPL_AMT, no-pay hours into LATENESS_AMT and absences into
// ABSENT_AMT; all three make up TOTAL_NPL, which Write subtracts from the gross wage.
PayrollRow& PayrollRow::NoPayDays(const std::string& type, const std::string& days, const std::string& rate) {
    Money a = Times(days, rate);
    details_.push_back({"P_DTRXND", TimesRow("NPL_DAY_TYPE", type, days, rate, a), a});
    return *this;
}
PayrollRow& PayrollRow::NoPayHours(const std::string& type, const std::string& hours, const std::string& rate) {
    Money a = Times(hours, rate);
    details_.push_back({"P_DTRXNH", TimesRow("NPL_HOUR_TYPE", type, hours, rate, a), a});
    return *this;
}
PayrollRow& PayrollRow::Absence(const std::string& type, const std::string& days, const std::string& rate) {
    Money a = Times(days, rate);
    details_.push_back({"P_DTRXAS", TimesRow("ABSENT_TYPE", type, days, rate, a), a});
    return *this;
}
// Adds two details: the P_DTRXLV leave row and an allowance of the same code and amount. Only the
// allowance is counted in Write's totals, so 2 days at 100 adds 200 to TOTAL_ALLOWANCE and to
// gross once, and the code also becomes a pay code.
PayrollRow& PayrollRow::LeaveDays(const std::string& code, const std::string& days, const std::string& dailyRate) {
    Money a = Times(days, dailyRate);
    Detail d{"P_DTRXLV", {}, a};
    d.values.Set("ALLW_DED_CODE", code);
    d.values.Set("DAY", M(days));
    d.values.Set("HOUR", Money());
    d.values.Set("HOURLYRATE", Money());
    d.values.Set("DAILYRATE", M(dailyRate));
    d.values.Set("AMOUNT", a);
    d.values.Set("DAILYAMT", a);
    d.values.Set("HOURLYAMT", Money());
    details_.push_back(std::move(d));
    return Allowance(code, a.ToString());
}
// Same pairing as LeaveDays, with the hour columns filled and the day columns zero.
PayrollRow& PayrollRow::LeaveHours(const std::string& code, const std::string& hours, const std::string& hourlyRate) {
    Money a = Times(hours, hourlyRate);
    Detail d{"P_DTRXLV", {}, a};
    d.values.Set("ALLW_DED_CODE", code);
    d.values.Set("DAY", Money());
    d.values.Set("HOUR", M(hours));
    d.values.Set("HOURLYRATE", M(hourlyRate));
    d.values.Set("DAILYRATE", Money());
    d.values.Set("AMOUNT", a);
    d.values.Set("DAILYAMT", Money());
    d.values.Set("HOURLYAMT", a);
    details_.push_back(std::move(d));
    return Allowance(code, a.ToString());
}
// Cheque and cash are taken from the nett wage and the rest is BANKAMT: nett 2000, cheque 500 and
// cash 100 give 1400.
PayrollRow& PayrollRow::Cheque(const std::string& amount, int chequeNo) {
    cheque_ = M(amount);
    chequeNo_ = chequeNo;
    return *this;
}
PayrollRow& PayrollRow::Cash(const std::string& amount) {
    cash_ = M(amount);
    return *this;
}
// A stated GROSS_WAGE, NETT_WAGE or TOTAL_NPL replaces the derived one and feeds the later steps:
// a stated TOTAL_NPL changes the derived gross, and a stated gross changes the derived nett.
PayrollRow& PayrollRow::Gross(const std::string& amount) { return Set("GROSS_WAGE", M(amount)); }
PayrollRow& PayrollRow::Nett(const std::string& amount) { return Set("NETT_WAGE", M(amount)); }
PayrollRow& PayrollRow::TotalNpl(const std::string& amount) { return Set("TOTAL_NPL", M(amount)); }
PayrollRow& PayrollRow::Set(const std::string& column, Value value) {
    header_.Set(column, std::move(value));
    return *this;
}

using PayCodeRow = PayrollFixture::PayCodeRow;
// Write registers a non-empty GROUPCODE as a pay code of its own, so the group gets an ALLOWNCE
// row too.
PayCodeRow& PayCodeRow::Fund(const std::string& isFund) { return Set("IS_FUND", isFund); }
PayCodeRow& PayCodeRow::Benefit() { return Set("IS_ABSENT", "X"); }
PayCodeRow& PayCodeRow::Group(const std::string& groupCode) { return Set("GROUPCODE", groupCode); }
PayCodeRow& PayCodeRow::Set(const std::string& column, Value value) {
    values_.Set(column, std::move(value));
    return *this;
}

// ----------------------------------------------------------------- fixture

PayrollFixture::PayrollFixture(db::Connection& connection) : connection_(connection), stated_(connection) {}

// One builder per year text; a repeated call for the same year renames it and returns that
// builder.
PayrollFixture::CompanyRow& PayrollFixture::Company(const std::string& year, const std::string& name) {
    for (CompanyRow& c : companies_)
        if (c.year_ == year) return c.Name(name);
    companies_.emplace_back();
    companies_.back().year_ = year;
    return companies_.back().Name(name);
}

// Employee numbers match exactly, unlike column names. Write pairs employees_[i] with the i-th
// completed employee row, so the order of first calls is the order rows are written.
EmployeeRow& PayrollFixture::Employee(const std::string& empNo) {
    for (EmployeeRow& e : employees_)
        if (e.empNo_ == empNo) return e;
    employees_.emplace_back();
    employees_.back().empNo_ = empNo;
    return employees_.back();
}

// Only the length is checked; Write takes the first four characters as the year. Every call adds a
// new row, even for a repeated period, cycle and employee. Employee() is called so that the
// employee gets an EMPLOYEE row with defaults.
PayrollRow& PayrollFixture::Payroll(const std::string& period, const std::string& cycle, const std::string& empNo) {
    if (period.size() != 6) throw std::invalid_argument("a payroll period is YYYYMM: " + period);
    Employee(empNo);
    payroll_.emplace_back();
    PayrollRow& row = payroll_.back();
    row.period_ = period;
    row.cycle_ = cycle;
    row.empNo_ = empNo;
    return row;
}

// A repeated code returns the same builder with its DESC replaced.
PayCodeRow& PayrollFixture::PayCode(const std::string& code, const std::string& desc) {
    for (PayCodeRow& p : payCodes_)
        if (p.code_ == code) return p.Set("DESC", desc);
    payCodes_.emplace_back();
    payCodes_.back().code_ = code;
    return payCodes_.back().Set("DESC", desc);
}

// Replaces the whole list; each user gets one EMPSERV row per employee, and an empty list gives
// none.
PayrollFixture& PayrollFixture::Users(std::vector<std::string> users) {
    users_ = std::move(users);
    return *this;
}

// IDs count from 1 in call order.
PayrollFixture& PayrollFixture::Custom(const std::string& program, const std::string& parameter,
                                       const std::string& value, const std::string& module) {
    Values v;
    v.Set("ID", static_cast<int>(custom_.size()) + 1);
    v.Set("PROGRAM", program);
    v.Set("MODULE", Value::TextOrNull(module));
    v.Set("PARAMETER", parameter);
    v.Set("PARAMETER_VALUE", value);
    custom_.push_back(std::move(v));
    return *this;
}

// Written after every generated row; a column repeated in values, in any case, keeps the last
// value.
PayrollFixture& PayrollFixture::Row(const std::string& table, Columns values) {
    Values v;
    for (auto& [column, value] : values) v.Set(column, std::move(value));
    extra_.emplace_back(table, std::move(v));
    return *this;
}

// Only queued: nothing reaches the database until the end of Write.
void PayrollFixture::Add(const std::string& table, const Values& values) { pending_.emplace_back(table, values); }

void PayrollFixture::Write() {
    // Made first because detail rows take their NO and ID from the writer while they are queued;
    // the rows themselves reach it only at the end.
    demo::RowWriter out(connection_);

    // Each year once and ascending, from the Company calls and the payroll periods; with neither,
    // no year-based rows are written at all.
    std::set<int> years;
    for (const CompanyRow& c : companies_) years.insert(std::stoi(c.year_));
    for (const PayrollRow& p : payroll_) years.insert(std::stoi(p.period_.substr(0, 4)));

    // Company set-up of every year.
    for (int year : years) {
        std::string y = std::to_string(year);
        Values company;
        company.Set("YEAR", y);
        company.Set("COMPANY", "Test Company Pte Ltd");
        company.Set("CADDR1", "1 Test Street");
        company.Set("CADDR2", "#01-01");
        company.Set("CADDR3", "Singapore 000001");
        company.Set("CPOSTAL_CODE", "000001");
        company.Set("LOCAL_CURR_CODE", "SGD");
        company.Set("RESTDAY_FUND", "Y");
        company.Set("PRORATE_MEDICAL", "T");
        company.Set("PAYSLIP_SORT", 0);
        company.Set("PAYSLIP_MSG", 0);
        company.Set("PAYSLIP_ANLV_FLAG", "T");
        company.Set("PAYSLIP_SKLV_FLAG", "T");
        // Matched on the year's text as std::to_string gives it, so a company stated as "2024"
        // merges, while one written with a leading zero does not.
        for (const CompanyRow& c : companies_)
            if (c.year_ == y)
                for (const auto& [column, value] : c.values_.items()) company.Set(column, value);
        Add("PAYPARA1", company);
        Values para;
        para.Set("YEAR", y);
        Add("PAYPARA", para);
        Values leave;
        // The leave year runs from 1 January to 31 December.
        leave.Set("PERIOD", y);
        leave.Set("START_DATE", demo::MonthStart(year, 1));
        leave.Set("END_DATE", demo::MonthEnd(year, 12));
        leave.Set("CUT_OFF_DATE", 15);
        leave.Set("PRORATE_METHOD", "M");
        Add("LEAVESET", leave);
    }
    for (const Values& c : custom_) Add("CUSTOM", c);

    // Employees, completed with defaults.
    std::vector<Values> employees;
    // CLAIM is always given a calendar, even when no employee is in that group.
    std::set<std::string> payGroups{"CLAIM"};
    int ordinal = 0;
    for (const EmployeeRow& e : employees_) {
        Values v;
        v.Set("EMP_NO", e.empNo_);
        v.Set("EMP_NAME", "Employee " + e.empNo_);
        // Unique per Write call: the first employee gets X1000001A, the second X1000002A.
        v.Set("NEW_IC", "X" + std::to_string(1000000 + ++ordinal) + "A");
        v.Set("PAY_GROUP", "MTHLY");
        v.Set("PAY_TYPE", "S");
        v.Set("HIRED_DATE", "2020-01-02");
        v.Set("DOB", "1990-01-01");
        v.Set("SEX", "M");
        v.Set("DEPARTMENT_CODE", "ADMIN");
        v.Set("CATEGORY_CODE", "EXEC");
        v.Set("COST_CENTRE_CODE", "CC110");
        v.Set("DIVISION_CODE", "CORP");
        v.Set("SECTION_CODE", "S-HQ");
        v.Set("COMPANY_CODE", "DEMOENG");
        v.Set("BRANCH_CODE", "HQ");
        v.Set("FCURR_CODE", "SGD");
        v.Set("IS_SEMI_MTH", "N");
        v.Set("LEAVE_SCHEME", "STD");
        v.Set("BENEFIT_SCHEME", "STD");
        v.Set("ADDR1", "Blk 1 Test Avenue 1");
        v.Set("ADDR2", "#01-01");
        v.Set("ADDR3", "Singapore 000002");
        v.Set("POSTAL_CODE", "000002");
        v.Set("EMAIL_AC_NO", util::ToLowerAscii(e.empNo_) + "@test.example");
        v.Set("E_PASS", "01011990");
        for (const auto& [column, value] : e.values_.items()) v.Set(column, value);
        // Read after the stated values are merged, so a stated group also gets a calendar; a group
        // without text adds none.
        if (const Value* g = v.Find("PAY_GROUP"); g && g->text()) payGroups.insert(*g->text());
        employees.push_back(v);
    }

    // Pay groups and their calendars.
    for (const std::string& group : payGroups) {
        for (int year : years) {
            Values hdr;
            hdr.Set("PAY_GROUP", group);
            hdr.Set("YEAR", year);
            hdr.Set("START_DATE", demo::MonthStart(year, 1));
            hdr.Set("END_DATE", demo::MonthEnd(year, 12));
            Add("PGRP_HDR", hdr);
            // Each month is split at the 15th: WORK_DAY1 counts workdays from the 1st to the 15th,
            // WORK_DAY2 from the 16th to the month end, and TOTAL is their sum.
            for (int month = 1; month <= 12; ++month) {
                util::Date start = demo::MonthStart(year, month);
                util::Date mid{year, month, 15};
                util::Date end = demo::MonthEnd(year, month);
                int first = demo::Workdays(start, mid);
                int second = demo::Workdays(demo::AddDays(mid, 1), end);
                Values trx;
                trx.Set("PAY_GROUP", group);
                trx.Set("YEAR", year);
                trx.Set("PERIOD", Period(year, month));
                trx.Set("START_DATE", start);
                trx.Set("MID_DATE", mid);
                trx.Set("END_DATE", end);
                trx.Set("WORK_DAY1", first);
                trx.Set("WORK_DAY2", second);
                trx.Set("TOTAL", first + second);
                Add("PGRP_TRX", trx);
            }
        }
    }

    // Organisation codes the employees use.
    std::set<std::pair<std::string, std::string>> codes;
    // insert().second is true only the first time, so a department shared by several employees
    // gets one CODE row, while the same text under two categories gets two.
    for (const Values& e : employees) {
        for (const auto& [column, category] : std::vector<std::pair<const char*, const char*>>{
                 {"DEPARTMENT_CODE", "DEP"}, {"CATEGORY_CODE", "CAT"}, {"COST_CENTRE_CODE", "CST"},
                 {"DIVISION_CODE", "DIV"}, {"SECTION_CODE", "SEC"}, {"COMPANY_CODE", "COM"}}) {
            const Value* v = e.Find(column);
            if (v && v->text() && codes.insert({category, *v->text()}).second) {
                Values code;
                code.Set("CODE", *v->text());
                code.Set("CATEGORY", category);
                code.Set("DESC", *v->text());
                Add("CODE", code);
            }
        }
    }

    // Pay codes: the ones stated, every one used, and the groups they name.
    std::vector<std::string> payCodes;
    // Keeps first-use order: stated codes, then their group codes, then codes used by allowance
    // and leave details.
    auto usePayCode = [&](const std::string& code) {
        if (std::find(payCodes.begin(), payCodes.end(), code) == payCodes.end()) payCodes.push_back(code);
    };
    for (const PayCodeRow& p : payCodes_) {
        usePayCode(p.code_);
        if (const Value* g = p.values_.Find("GROUPCODE"); g && g->text() && !g->text()->empty()) usePayCode(*g->text());
    }
    std::set<std::pair<std::string, std::string>> overtimeTypes;
    std::set<std::pair<int, std::string>> shiftTypes;
    for (const PayrollRow& p : payroll_) {
        for (const auto& d : p.details_) {
            // The detail builders that make these tables all set ALLW_DED_CODE, OTTYPE, OT_DESC,
            // SHIFT_STATUS and SHIFT_DESC, which these lookups dereference without checking.
            if (d.table == "P_DTRXAW" || d.table == "P_DTRXLV") usePayCode(*d.values.Find("ALLW_DED_CODE")->text());
            if (d.table == "P_DTRXOT")
                overtimeTypes.insert({*d.values.Find("OTTYPE")->text(), *d.values.Find("OT_DESC")->text()});
            if (d.table == "P_DTRXSF")
                shiftTypes.insert({std::stoi(*d.values.Find("SHIFT_STATUS")->text()), *d.values.Find("SHIFT_DESC")->text()});
        }
    }
    // For every year, each pay code gets catalog values when the catalog knows it; stated
    // PayCodeRow columns are applied last and win.
    for (int year : years) {
        std::string y = std::to_string(year);
        for (const std::string& code : payCodes) {
            const demo::catalog::PayCode* known = KnownPayCode(code);
            Values v;
            v.Set("ALLOW_CODE", code);
            v.Set("YEAR", y);
            v.Set("DESC", known ? known->desc : code);
            v.Set("IS_FUND", known ? known->isFund : "Y");
            v.Set("IS_ABSENT", "");
            v.Set("GROUPCODE", "");
            for (const PayCodeRow& p : payCodes_)
                if (p.code_ == code)
                    for (const auto& [column, value] : p.values_.items()) v.Set(column, value);
            Add("ALLOWNCE", v);
        }
        for (const auto& [type, desc] : overtimeTypes) {
            Values v;
            v.Set("YEAR", y);
            // An all-digit type becomes its number ("2" gives 2); any other type is written as 0.
            v.Set("OTTYPE", std::all_of(type.begin(), type.end(), ::isdigit) ? std::stoi(type) : 0);
            v.Set("OT_DESC", desc);
            v.Set("IS_FUND", "Y");
            Add("PPARA_OT", v);
        }
        for (const auto& [status, desc] : shiftTypes) {
            Values v;
            v.Set("YEAR", y);
            v.Set("SHIFT_STATUS", status);
            v.Set("SHIFT_DESC", desc);
            v.Set("IS_FUND", "Y");
            Add("PPARA_SF", v);
        }
    }

    // Employees, their service rows and accounts.
    for (std::size_t i = 0; i < employees.size(); ++i) {
        const Values& e = employees[i];
        const EmployeeRow& stated = employees_[i];
        Add("EMPLOYEE", e);
        for (const std::string& user : users_) {
            Values s;
            s.Set("EMP_NO", stated.empNo_);
            s.Set("USERID", user);
            // Only presence is tested, so a TERMINATION_DATE set without text still gives
            // RESIGNED.
            s.Set("EMP_STATUS", e.Find("TERMINATION_DATE") ? "RESIGNED" : "ACTIVE");
            s.Set("AGE", 34);
            s.Set("NEW_SALARY", Money());
            s.Set("NVCMAX", Money());
            // Copied from the completed employee row, so stated codes carry through; the defaults
            // make these lookups non-null.
            s.Set("DEPARTMENT", *e.Find("DEPARTMENT_CODE"));
            s.Set("CATEGORY", *e.Find("CATEGORY_CODE"));
            s.Set("COMPANY", *e.Find("COMPANY_CODE"));
            s.Set("COST_CENTRE", *e.Find("COST_CENTRE_CODE"));
            s.Set("SECTION", *e.Find("SECTION_CODE"));
            s.Set("OCCUPATION", "CLERK");
            // Stated service columns, such as the salary, are applied last.
            for (const auto& [column, value] : stated.service_.items()) s.Set(column, value);
            Add("EMPSERV", s);
        }
        if (stated.account_) {
            Values b;
            b.Set("EMP_CODE", stated.empNo_);
            // account_ holds bank ID, branch and account number in that order.
            b.Set("BANK_ID", (*stated.account_)[0]);
            b.Set("BANK_AC_NO", (*stated.account_)[2]);
            b.Set("BANK_CODE", stated.empNo_);
            b.Set("BANK_BRANCH", (*stated.account_)[1]);
            b.Set("AMOUNT", 0);
            b.Set("PERCENT", 100);
            Add("EMP_BNK", b);
        }
    }

    // Payroll rows with derived totals, their details and CPF records.
    for (const PayrollRow& p : payroll_) {
        // Worked example: basic 3000, a no-pay day of 100, overtime 2h at 15 (30), allowance 200,
        // deduction 50 (stored -50) and employee CPF 600 give TOTAL_NPL 100, gross 3000-100+30+200
        // = 3130 and nett 3130-600-50 = 2480.
        Money npl, late, absent, allowance, deduction, overtime, shift, rest;
        // P_DTRXLV rows are not summed here; their allowance twins are.
        for (const auto& d : p.details_) {
            if (d.table == "P_DTRXND") npl += d.amount;
            else if (d.table == "P_DTRXNH") late += d.amount;
            else if (d.table == "P_DTRXAS") absent += d.amount;
            else if (d.table == "P_DTRXOT") overtime += d.amount;
            else if (d.table == "P_DTRXSF") shift += d.amount;
            else if (d.table == "P_DTRXRD") rest += d.amount;
            else if (d.table == "P_DTRXAW") (d.amount > Money() ? allowance : deduction) += d.amount;
        }
        // A stated value wins over the derived one; if it has no text, AmountOf makes it zero.
        Money totalNpl = p.header_.Find("TOTAL_NPL") ? AmountOf(p.header_, "TOTAL_NPL") : npl + late + absent;
        Money gross = p.header_.Find("GROSS_WAGE") ? AmountOf(p.header_, "GROSS_WAGE")
                                                   : p.basic_ - totalNpl + overtime + shift + rest + allowance;
        Money nett = p.header_.Find("NETT_WAGE") ? AmountOf(p.header_, "NETT_WAGE")
                                                 : gross - p.cpfEmployee_ + deduction;
        Values h;
        h.Set("PERIOD", p.period_);
        h.Set("CYCLE", p.cycle_);
        h.Set("EMPCODE", p.empNo_);
        h.Set("PAYDAY", Money());
        h.Set("DAILY_RATE", Money());
        h.Set("HOURLY_RATE", Money());
        h.Set("BASIC", p.basic_);
        h.Set("NPL_AMT", npl);
        h.Set("ABSENT_AMT", absent);
        h.Set("LATENESS_AMT", late);
        h.Set("TOTAL_NPL", totalNpl);
        h.Set("CPFEMPEE", p.cpfEmployee_);
        h.Set("CPFEMPER", p.cpfEmployer_);
        h.Set("FWL", Money());
        h.Set("SDF", Money());
        h.Set("GROSS_WAGE", gross);
        // Gross is the CPF wage only when either CPF amount is non-zero.
        h.Set("CPF_WAGE", p.cpfEmployee_.IsZero() && p.cpfEmployer_.IsZero() ? Money() : gross);
        h.Set("NETT_WAGE", nett);
        h.Set("OTAMT", overtime);
        h.Set("SHIFTAMT", shift);
        h.Set("RESTAMT", rest);
        h.Set("TOTAL_ALLOWANCE", allowance);
        h.Set("TOTAL_DEDUCTION", deduction);
        for (const char* c : {"ANLV_CUR", "ANLV_YTD", "ANLV_BAL", "SICKLV_CUR", "SICKLV_YTD", "SICKLV_BAL"})
            h.Set(c, Money());
        h.Set("TOTAL_CPF", p.cpfEmployee_ + p.cpfEmployer_);
        h.Set("NVC", Money());
        h.Set("BASICNVC", Money());
        h.Set("BANKAMT", nett - p.cheque_ - p.cash_);
        h.Set("CASHAMT", p.cash_);
        h.Set("CHEQAMT", p.cheque_);
        h.Set("CHEQNO", p.chequeNo_);
        // Stated header columns are applied last. They replace the written values but not the
        // totals derived above, apart from the three already checked.
        for (const auto& [column, value] : p.header_.items()) h.Set(column, value);
        Add("P_HTRX", h);

        for (const auto& d : p.details_) {
            Values v;
            v.Set("PERIOD", p.period_);
            v.Set("CYCLE", p.cycle_);
            v.Set("EMPCODE", p.empNo_);
            // Numbered by the writer as each row is queued, one number per detail row.
            if (d.table == "P_DTRXAW") v.Set("NO", out.NextId("P_DTRXAW", "NO"));
            if (d.table == "P_DTRXLV") v.Set("ID", out.NextId("P_DTRXLV", "ID"));
            for (const auto& [column, value] : d.values.items()) v.Set(column, value);
            Add(d.table, v);
        }

        Values y;
        y.Set("PERIOD", p.period_);
        y.Set("CYCLE", p.cycle_);
        y.Set("EMPCODE", p.empNo_);
        // Taken from h after the stated header columns are applied, so for example a stated PAYDAY
        // becomes WORKDAY.
        y.Set("CPFOWWAGE", *h.Find("CPF_WAGE"));
        y.Set("EmployeeCPF", *h.Find("CPFEMPEE"));
        y.Set("EmployerCPF", *h.Find("CPFEMPER"));
        y.Set("OTWAGE", overtime);
        y.Set("NPLWAGE", totalNpl);
        y.Set("WORKDAY", *h.Find("PAYDAY"));
        Add("YTDEMPL", y);
    }
    // Extra rows join the column unions below like any other row.
    for (const auto& [table, values] : extra_) Add(table, values);

    // Every row of a table names the union of the columns its rows set.
    std::vector<std::string> tables;
    std::map<std::string, std::vector<std::string>> columns;
    for (const auto& [table, values] : pending_) {
        if (!columns.count(table)) tables.push_back(table);
        auto& list = columns[table];
        for (const auto& [column, value] : values.items())
            if (std::none_of(list.begin(), list.end(), [&](const std::string& c) { return util::EqualsIgnoreCase(c, column); }))
                list.push_back(column);
    }
    for (const std::string& table : tables) {
        const auto& list = columns[table];
        for (const auto& [t, values] : pending_) {
            if (t != table) continue;
            std::vector<demo::Field> fields;
            fields.reserve(list.size());
            for (const std::string& c : list) {
                const Value* v = values.Find(c);
                // The name pointers refer to strings in columns, which lives until Write returns,
                // past the Flush below.
                fields.push_back({c.c_str(), v ? *v : Value()});
            }
            out.Table(table).Add(fields);
        }
    }
    // Emptied so a later Write does not resend these rows.
    pending_.clear();
    out.Flush();
    out.FinishIdentities();
}

// ----------------------------------------------------------------- stated rows

namespace {
// Overrides replace defaults case-insensitively, in the default's position.
PayrollFixture::Values Merged(std::initializer_list<std::pair<const char*, Value>> defaults,
                              const PayrollFixture::Columns& over) {
    PayrollFixture::Values v;
    for (const auto& [column, value] : defaults) v.Set(column, value);
    for (const auto& [column, value] : over) v.Set(column, value);
    return v;
}
}  // namespace

// Every value is bound as text, or as NULL when it has none, with parameters named P0, P1 and so
// on; {EMP_NO, DESC} gives INSERT INTO T ("EMP_NO","DESC") VALUES (:P0,:P1). Runs at once, unlike
// Write's queued rows.
void PayrollFixture::StatedRows::Insert(const std::string& table, const Values& values) {
    std::string columns, marks;
    db::Params params;
    for (const auto& [column, value] : values.items()) {
        const std::string name = "P" + std::to_string(params.size());
        // Quoted, so that a column named like a keyword (DESC) needs nothing from the caller.
        columns += (columns.empty() ? "\"" : ",\"") + column + "\"";
        marks += (marks.empty() ? ":" : ",:") + name;
        params.push_back(value.text() ? db::Param::Text(name, *value.text()) : db::Param::Null(name));
    }
    connection_.Execute("INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")", params);
}

void PayrollFixture::StatedRows::Row(const std::string& table, const Columns& columns) {
    // No defaults: only the given columns are inserted.
    Insert(table, Merged({}, columns));
}

// extra reaches only the EMPLOYEE row; the EMPSERV row always gets userId and a salary of 3000.
void PayrollFixture::StatedRows::Employee(const std::string& empNo, const std::string& payType, const Columns& extra,
                                          const std::string& userId) {
    Insert("EMPLOYEE", Merged({{"EMP_NO", empNo}, {"EMP_NAME", "NAME " + empNo}, {"PAY_TYPE", payType},
                               {"FCURR_CODE", "SGD"}},
                              extra));
    Insert("EMPSERV", Merged({{"EMP_NO", empNo}, {"USERID", userId}, {"NEW_SALARY", "3000"}}, {}));
}

// The defaults agree with one another: gross 1000 less CPF 200 is nett 800. The period is 202405
// unless columns sets PERIOD.
void PayrollFixture::StatedRows::Payroll(const std::string& empNo, const std::string& cycle, const Columns& columns) {
    Insert("P_HTRX", Merged({{"PERIOD", "202405"}, {"CYCLE", cycle}, {"EMPCODE", empNo}, {"BASIC", "1000"},
                             {"NETT_WAGE", "800"}, {"GROSS_WAGE", "1000"}, {"CPFEMPEE", "200"}, {"TOTAL_NPL", "0"},
                             {"PAYDAY", "0"}, {"DAILY_RATE", "0"}, {"HOURLY_RATE", "0"}, {"OTAMT", "0"},
                             {"TOTAL_DEDUCTION", "0"}, {"TOTAL_ALLOWANCE", "0"}, {"FWL", "0"}, {"SDF", "0"}},
                            columns));
}

void PayrollFixture::StatedRows::Detail(const std::string& table, const std::string& empNo, const std::string& cycle,
                                        const Columns& columns) {
    // Only the keys are filled; the detail columns all come from columns.
    Insert(table, Merged({{"PERIOD", "202405"}, {"CYCLE", cycle}, {"EMPCODE", empNo}}, columns));
}

void PayrollFixture::StatedRows::PayCode(const std::string& code, const std::string& desc, const Columns& extra) {
    Insert("ALLOWNCE", Merged({{"ALLOW_CODE", code}, {"YEAR", "2024"}, {"DESC", desc}}, extra));
}

}  // namespace testsupport
