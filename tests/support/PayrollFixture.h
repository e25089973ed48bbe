#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/Connection.h"
#include "demo/RowWriter.h"
#include "util/Money.h"

namespace testsupport {

// A payroll database stated in a few lines, on any engine, in one of two ways.
//
// The builder states an employer and lets the fixture complete it:
//
//   PayrollFixture f(conn);
//   f.Company("2024", "Acme Pte Ltd");
//   f.Employee("E001").Name("Tan Ah Kow").PayType("M");
//   f.Payroll("202405", "E", "E001").Basic("3000").Cpf("600", "510").Allowance("TRANS", "200");
//   f.Write();
//
// Whatever a test leaves out gets a default that the module's readers accept:
// the company row of every year used (PAYPARA1, PAYPARA, LEAVESET), the pay
// groups used plus "CLAIM" with a calendar for all twelve months, ALLOWNCE
// rows for every pay code used, PPARA_OT / PPARA_SF rows for the overtime and
// shift types used, CODE rows for the organisation codes, an EMPLOYEE row for
// every employee a payroll row names, EMPSERV rows for every user (each user
// sees every employee), and a YTDEMPL row per payroll row.
//
// Payroll totals are derived from the detail rows the way a payroll run
// leaves them (TOTAL_NPL from the no-pay and absence rows, GROSS_WAGE,
// NETT_WAGE = GROSS_WAGE - CPFEMPEE + TOTAL_DEDUCTION, all of it paid by bank)
// unless the test states a value; a stated value is written as stated, so a
// test can build inconsistent rows on purpose. Amounts are decimal texts.
//
// Stated rows are the layer underneath, for a test about one rule that wants
// exactly the rows it names and nothing else:
//
//   PayrollFixture f(conn);
//   f.Stated().Employee("E0001", "M");
//   f.Stated().Payroll("E0001", "E", {{"TOTAL_NPL", "100"}});
//   f.Stated().Detail("P_DTRXND", "E0001", "E", {{"NPL_DAY_TYPE", "NPL"}, {"AMOUNT", "99.99"}});
//
// Each row is inserted at once, as given plus the few defaults its function
// names; nothing is completed, derived or checked against other rows, so the
// rows may contradict each other and columns left out stay NULL. The builder
// does not see stated rows: a test that uses both must not state a row the
// builder also writes (a company row of a year it uses, say).
class PayrollFixture {
public:
    // Column values of a row as given, in the order given.
    using Columns = std::vector<std::pair<std::string, demo::Value>>;

    // Column values of one row; a later Set of the same column wins.
    class Values {
    public:
        void Set(const std::string& column, demo::Value value);
        const std::vector<std::pair<std::string, demo::Value>>& items() const { return items_; }
        const demo::Value* Find(const std::string& column) const;

    private:
        std::vector<std::pair<std::string, demo::Value>> items_;
    };

    class CompanyRow {
    public:
        CompanyRow& Name(const std::string& name);
        CompanyRow& Address(const std::string& line1, const std::string& line2, const std::string& line3,
                            const std::string& postalCode);
        CompanyRow& Messages(const std::string& message1, const std::string& message2);
        CompanyRow& Set(const std::string& column, demo::Value value);  // any PAYPARA1 column

    private:
        friend class PayrollFixture;
        std::string year_;
        Values values_;
    };

    class EmployeeRow {
    public:
        EmployeeRow& Name(const std::string& name);
        EmployeeRow& PayType(const std::string& payType);
        EmployeeRow& PayGroup(const std::string& payGroup);
        EmployeeRow& Hired(const std::string& isoDate);
        EmployeeRow& Terminated(const std::string& isoDate);
        EmployeeRow& Department(const std::string& code);
        EmployeeRow& Category(const std::string& code);
        EmployeeRow& Ic(const std::string& nric);
        EmployeeRow& Email(const std::string& address);
        EmployeeRow& Password(const std::string& ePass);
        EmployeeRow& Messages(const std::string& message1, const std::string& message2);
        EmployeeRow& Salary(const std::string& amount);  // EMPSERV.NEW_SALARY
        // One bank account taking the whole bank payment (EMP_BNK and EMPLOYEE.BANK_*).
        EmployeeRow& Account(const std::string& bankId, const std::string& branch, const std::string& accountNo);
        EmployeeRow& Set(const std::string& column, demo::Value value);         // any EMPLOYEE column
        EmployeeRow& ServiceSet(const std::string& column, demo::Value value);  // any EMPSERV column

    private:
        friend class PayrollFixture;
        std::string empNo_;
        Values values_;
        Values service_;
        std::optional<std::vector<std::string>> account_;
    };

    class PayrollRow {
    public:
        PayrollRow& Basic(const std::string& amount);
        PayrollRow& PayDay(const std::string& daysOrHours);
        PayrollRow& DailyRate(const std::string& amount);
        PayrollRow& HourlyRate(const std::string& amount);
        PayrollRow& Cpf(const std::string& employee, const std::string& employer);
        PayrollRow& Levies(const std::string& fwl, const std::string& sdf);
        // Allowances are positive P_DTRXAW entries, deductions negative ones
        // (give the deduction as a positive amount).
        PayrollRow& Allowance(const std::string& code, const std::string& amount, const std::string& frequency = "0",
                              const std::string& rate = "0");
        PayrollRow& Deduction(const std::string& code, const std::string& amount);
        // Amount = hours (count, frequency, days) x rate, to the cent.
        PayrollRow& Overtime(const std::string& type, const std::string& desc, const std::string& hours,
                             const std::string& rate);
        PayrollRow& Shift(int status, const std::string& desc, const std::string& count, const std::string& rate);
        PayrollRow& RestDay(const std::string& type, const std::string& frequency, const std::string& rate);
        PayrollRow& NoPayDays(const std::string& type, const std::string& days, const std::string& rate);
        PayrollRow& NoPayHours(const std::string& type, const std::string& hours, const std::string& rate);
        PayrollRow& Absence(const std::string& type, const std::string& days, const std::string& rate);
        // Leave paid behind an allowance entry of the same code (P_DTRXLV).
        PayrollRow& LeaveDays(const std::string& code, const std::string& days, const std::string& dailyRate);
        PayrollRow& LeaveHours(const std::string& code, const std::string& hours, const std::string& hourlyRate);
        PayrollRow& Cheque(const std::string& amount, int chequeNo);  // the rest stays with the bank
        PayrollRow& Cash(const std::string& amount);
        // Stated values that win over the derived ones.
        PayrollRow& Gross(const std::string& amount);
        PayrollRow& Nett(const std::string& amount);
        PayrollRow& TotalNpl(const std::string& amount);
        PayrollRow& Set(const std::string& column, demo::Value value);  // any P_HTRX column

    private:
        friend class PayrollFixture;
        struct Detail {
            std::string table;
            Values values;
            util::Money amount;
        };
        std::string period_, cycle_, empNo_;
        util::Money basic_, cpfEmployee_, cpfEmployer_, cheque_, cash_;
        int chequeNo_ = 0;
        std::vector<Detail> details_;
        Values header_;  // PAYDAY, rates, levies, stated totals
    };

    class PayCodeRow {
    public:
        PayCodeRow& Fund(const std::string& isFund);  // IS_FUND
        PayCodeRow& Benefit();                        // IS_ABSENT "X"
        PayCodeRow& Group(const std::string& groupCode);
        PayCodeRow& Set(const std::string& column, demo::Value value);

    private:
        friend class PayrollFixture;
        std::string code_;
        Values values_;
    };

    explicit PayrollFixture(db::Connection& connection);
    PayrollFixture(const PayrollFixture&) = delete;
    PayrollFixture& operator=(const PayrollFixture&) = delete;

    CompanyRow& Company(const std::string& year, const std::string& name);
    EmployeeRow& Employee(const std::string& empNo);  // the same row again when called twice
    PayrollRow& Payroll(const std::string& period, const std::string& cycle, const std::string& empNo);
    PayCodeRow& PayCode(const std::string& code, const std::string& desc);
    PayrollFixture& Users(std::vector<std::string> users);  // default: ADMIN
    PayrollFixture& Custom(const std::string& program, const std::string& parameter, const std::string& value,
                           const std::string& module = "");
    // Any other row, e.g. MEDICAL or EMP_LVTX, written as given.
    PayrollFixture& Row(const std::string& table, Columns values);

    // Writes everything in one transaction. Call once.
    void Write();

    // Rows written at once, one INSERT each. Columns are named plainly, DESC
    // included; `columns` and `extra` override or add to the defaults.
    class StatedRows {
    public:
        void Row(const std::string& table, const Columns& columns);
        // EMPLOYEE with EMP_NAME "NAME <empNo>" and FCURR_CODE SGD, and the
        // user's EMPSERV row with NEW_SALARY 3000.
        void Employee(const std::string& empNo, const std::string& payType, const Columns& extra = {},
                      const std::string& userId = "ADMIN");
        // P_HTRX of period 202405: BASIC and GROSS_WAGE 1000, CPFEMPEE 200,
        // NETT_WAGE 800, every other amount 0; enough for a row to be selected.
        void Payroll(const std::string& empNo, const std::string& cycle, const Columns& columns = {});
        // A detail row of period 202405: PERIOD, CYCLE and EMPCODE plus `columns`.
        void Detail(const std::string& table, const std::string& empNo, const std::string& cycle,
                    const Columns& columns);
        // ALLOWNCE of 2024.
        void PayCode(const std::string& code, const std::string& desc, const Columns& extra = {});

    private:
        friend class PayrollFixture;
        explicit StatedRows(db::Connection& connection) : connection_(connection) {}
        void Insert(const std::string& table, const Values& values);

        db::Connection& connection_;
    };
    StatedRows& Stated() { return stated_; }

private:
    void Add(const std::string& table, const Values& values);

    db::Connection& connection_;
    std::deque<CompanyRow> companies_;
    std::deque<EmployeeRow> employees_;
    std::deque<PayrollRow> payroll_;
    std::deque<PayCodeRow> payCodes_;
    std::vector<std::string> users_{"ADMIN"};
    std::vector<Values> custom_;
    std::vector<std::pair<std::string, Values>> extra_;
    std::vector<std::pair<std::string, Values>> pending_;  // rows of Write, in table order
    StatedRows stated_;
};

}  // namespace testsupport
