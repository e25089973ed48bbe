#pragma once

#include <string>
#include <vector>

#include "demo/Context.h"
#include "util/Money.h"

namespace demo {

class RowWriter;
struct EmployeeProfile;
struct ResultRow;

enum class PayMode { Bank, Cheque, Cash, BankAndCash };
enum class SplitKind { Single, FixedAmounts, Percentages };

struct BankAccount {
    std::string bankId, branch, accountNo;
    bool remainder = false;  // takes what the others leave; its BANK_CODE is the employee code
    util::Money amount;    // fixed amount per run, 0 for the account that takes the rest
    int percent = 0;
};

// How an employee's net pay goes out: by bank (one account, fixed amounts
// with a rest account, or percentages with a remainder account), cheque,
// cash, or bank with a fixed part in cash.
struct BankPlan {
    PayMode mode = PayMode::Bank;
    SplitKind split = SplitKind::Single;
    std::vector<BankAccount> accounts;
    util::Money cashPart;  // BankAndCash: paid in cash first

    const BankAccount* MainAccount() const;  // the remainder account, or the only one
    util::Money FixedTotal() const;
};

// Fixed-amount splits are offered only to employees whose every bank payment
// can carry them (monthly staff with a full year behind them); the payroll
// gives such employees no claims or special runs.
BankPlan PlanBank(const Context& ctx, const EmployeeProfile& employee);
bool AllowsFixedSplit(const Context& ctx, const EmployeeProfile& employee);

// Splits each row's NETT_WAGE into BANKAMT, CHEQAMT and CASHAMT and numbers
// the cheques; turns a fixed-amount split into percentages when a bank
// payment turned out smaller than the fixed amounts.
void SettlePayments(BankPlan& plan, std::vector<ResultRow>& rows, long long& nextCheque);

void WriteBank(const EmployeeProfile& employee, const BankPlan& plan, RowWriter& out);

}  // namespace demo
