#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "report/blocks/BlockContext.h"
#include "report/prepare/EmployeeBatch.h"
#include "util/Money.h"

namespace report {

class BandContext;
class PayslipTotals;
class ReportLayout;
class RowView;

// One EMP_BNK row of an employee, or one account row of the account
// statement (which carries no AMOUNT).
struct BankAccount {
    std::string bankId;
    std::string branch;
    std::string accountNo;
    std::string bankCode;  // equal to the employee code on the remainder account
    util::Money amount;    // fixed amount; 0 for none
    double percent = 0;    // share of the bank payment in percent
};

// Fixed amounts above the bank payment: ends the whole build.
class FixedAmountError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The fixed amounts of an employee's accounts. Normally the sum of the
// non-zero amounts; with `bankPaymentSplit`, each account's amount rounded to
// cents when it has a percentage, else the employee's allowance sum rounded
// (asked for only then, at most once per call).
util::Money FixedAmountTotal(const std::vector<BankAccount>& accounts, bool bankPaymentSplit,
                             const std::function<util::Money()>& allowanceSum);

// What one account of `empCode` receives of the bank payment `bankPayment`.
// `accounts` are all the employee's EMP_BNK rows, `fixedTotal` their
// FixedAmountTotal. A single account takes the payment rounded to cents.
// With fixed amounts an account without one takes the rest; otherwise each
// account takes its rounded percentage and the remainder account what the
// others leave, so cents lost to rounding only stay lost when there is no
// remainder account. Throws FixedAmountError when the fixed amounts exceed the
// payment (not with `bankPaymentSplit`, where the remainder account takes the
// whole payment and the others the fixed total).
util::Money AccountShare(const std::string& empCode, const std::vector<BankAccount>& accounts,
                         util::Money fixedTotal, const BankAccount& row, util::Money bankPayment,
                         bool bankPaymentSplit);

// The run's cycles as a condition on `table`."CYCLE": the chosen cycle (Mid
// and End Month for both) plus bonus and special when ticked; claim and week
// cycles are not added. Throws std::invalid_argument for a cycle code that is
// not one of the run dialog's.
std::string RunCycleCondition(const run::RunParameters& parameters, const std::string& table = "P_HTRX");

// The period and cycles whose cheque numbers are collected, by the run's pay
// period, with the period as the parameter :PERIOD. Throws
// std::invalid_argument for a pay period the dialog does not offer.
std::string ChequeCycleCondition(const run::RunParameters& parameters);

// The cheque numbers of one employee as the cheque line shows them: the
// non-zero numbers joined by commas, cut to 30 characters, blanks trimmed.
std::string ChequeNumberList(const std::vector<std::int64_t>& chequeNumbers);

// How each employee's pay for the run went out: bank accounts, cheques and
// cash, built into EMP_BKDS before the report starts and printed as the group
// footer's four bank lines.
//
// EMP_BKDS holds one set of rows per user (USERID): a build replaces only the
// run's user's rows, in one transaction, so that clerks previewing at the
// same time each print their own distribution, and a failed build leaves the
// user's previous rows. Employees are read and written in batches; nothing
// held grows with their number.
class BankDistribution {
public:
    explicit BankDistribution(BlockContext context);
    ~BankDistribution();

    void Clear();              // the run's distribution rows emptied
    void OpenEmployeeMisc();   // EMPMISC, for the second-account line
    void OpenChequeNumbers();  // the cheque-number statement
    // The employees printed next, whose bank lines are read with the one
    // printed; must outlive the block.
    void UseEmployeeWindow(const EmployeeWindow& window) { window_ = &window; }
    // BuildBankDistribution. Throws FixedAmountError (nothing of the build is
    // kept); a row that cannot be saved is reported and skipped.
    void Build();

    // The group footer's bank lines for the row's employee.
    void FillBankLines(ReportLayout& layout, const RowView& row, const PayslipTotals& totals, BandContext& band);

    // Adds `amount` to the user's row (employee, bank id, branch, account),
    // made when missing; nothing for 0 unless evenZero. A failed save is
    // shown with the employee and the build goes on.
    void AddDistributionAmount(const std::string& empCode, const std::string& bankId, const std::string& branch,
                               util::Money amount, const std::string& accountNo, bool evenZero = false);
    // The employee's cheque numbers in the run's cheque cycles.
    std::string ChequeNumbers(const std::string& empCode);
    // The absolute value of the employee's summed allowances and deductions
    // (P_DTRXAW) in the run's period and cycles; nullopt without a row.
    std::optional<util::Money> AllowanceSumFor(const std::string& empCode);

private:
    // Amounts to add per (employee, bank id, branch, account); only non-zero
    // amounts go in, and amounts that cancel out still leave their row.
    using PendingRows = std::map<std::tuple<std::string, std::string, std::string, std::string>, util::Money>;
    struct BankLine {
        std::string text;
        util::Money amount;
    };

    void DistributeBankPayments(const std::vector<std::string>& empCodes);
    void WriteChequeAndCash();
    static void Pend(PendingRows& rows, const std::string& empCode, const std::string& bankId,
                     const std::string& branch, util::Money amount, const std::string& accountNo);
    // Adds the rows in one bulk insert; when that fails, row by row, so that
    // only the rows that cannot be saved are reported.
    void WriteRows(PendingRows& rows);
    void ReadBankLines(const std::vector<std::string>& empCodes,
                       std::unordered_map<std::string, std::vector<BankLine>>& lines);

    BlockContext context_;
    std::string chequeStatement_;
    std::string accountStatement_;
    const EmployeeWindow* window_ = nullptr;
    EmployeeBatchCache<std::vector<BankLine>> lines_;
};

}  // namespace report
