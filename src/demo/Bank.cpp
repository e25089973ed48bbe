/*
 * Chooses how each employee's net pay goes out and to which accounts, splits each payroll row's
 * net pay by that choice, and writes the accounts as EMP_BNK rows. PlanBank takes every draw from
 * the employee's own bank stream of the context, so the same seed gives the same plan; the draws
 * must keep their order, since moving one shifts every later value. SettlePayments needs the rows'
 * nett amounts and may rewrite a fixed split as percentages. WriteBank writes whatever split the
 * plan holds when it is called.
 */
#include "demo/Bank.h"

#include <array>

#include "demo/Amounts.h"
#include "demo/Calendar.h"
#include "demo/Catalog.h"
#include "demo/Employees.h"
#include "demo/Payroll.h"
#include "demo/RowWriter.h"

namespace demo {

namespace {

BankAccount NewAccount(Random& r, const EmployeeProfile& e, int n) {
    // The six weights follow the order of catalog::kBanks, so reordering that table moves the
    // weights to other banks.
    const catalog::Bank& b = catalog::kBanks[static_cast<std::size_t>(r.Weighted(std::array{30, 25, 25, 8, 7, 5}))];
    BankAccount a;
    a.bankId = b.id;
    a.branch = b.branch;
    // Unique per employee and account; 999 marks them as demo numbers.
    a.accountNo = "999" + std::to_string(1000000 + e.index) + std::to_string(n) + std::to_string(r.Uniform(10, 99));
    // Digits are "999", seven digits of 1000000 plus the index, the account number n, then two
    // random digits; e.g. index 42, n 2, draw 57 gives 9991000042257.
    return a;
}

}  // namespace

const BankAccount* BankPlan::MainAccount() const {
    // In a percentage split the remainder account is the last one, so that one is returned.
    for (const BankAccount& a : accounts)
        if (a.remainder) return &a;
    // Null for cheque and cash plans, which carry no accounts.
    return accounts.empty() ? nullptr : &accounts.front();
}

Money BankPlan::FixedTotal() const {
    Money total;
    // The rest account keeps a zero amount, so only fixed parts add up here.
    for (const BankAccount& a : accounts) total += a.amount;
    return total;
}

bool AllowsFixedSplit(const Context& ctx, const EmployeeProfile& e) {
    // Hired before January of the previous year and still employed at the end of the period.
    return e.payGroup == "MTHLY" && e.hired < MonthStart(ctx.year - 1, 1) &&
           (!e.terminated || *e.terminated >= ctx.PeriodEnd());
}

BankPlan PlanBank(const Context& ctx, const EmployeeProfile& e) {
    Random r = ctx.StreamFor(e.index, Context::kBank);
    BankPlan plan;
    // A levy class that begins with "WP" counts as a work permit.
    bool workPermit = !e.levyClass.empty() && e.levyClass.rfind("WP", 0) == 0;
    // Weights are in the order bank, cheque, cash, bank and cash; only work-permit holders can be
    // paid partly in cash.
    std::array<int, 4> w = workPermit ? std::array{70, 2, 13, 15} : e.Salaried() ? std::array{92, 6, 2, 0}
                                                                                : std::array{85, 5, 10, 0};
    plan.mode = std::array{PayMode::Bank, PayMode::Cheque, PayMode::Cash, PayMode::BankAndCash}[r.Weighted(w)];
    if (plan.mode == PayMode::Cheque || plan.mode == PayMode::Cash) return plan;

    // Fifty dollars times a draw of 2 to 6.
    if (plan.mode == PayMode::BankAndCash) plan.cashPart = Dollars(50 * r.Uniform(2, 6));
    // Bank and cash always uses one account; only plain bank draws a split.
    int kind = plan.mode == PayMode::Bank ? static_cast<int>(r.Weighted(std::array{75, 10, 15})) : 0;
    // A fixed split the employee can't carry falls back to percentages rather than a single
    // account.
    if (kind == 1 && !AllowsFixedSplit(ctx, e)) kind = 2;
    plan.split = std::array{SplitKind::Single, SplitKind::FixedAmounts, SplitKind::Percentages}[kind];

    switch (plan.split) {
        case SplitKind::Single: {
            BankAccount a = NewAccount(r, e, 1);
            a.remainder = true;
            a.percent = 100;
            plan.accounts.push_back(a);
            break;
        }
        case SplitKind::FixedAmounts: {
            // A fixed part (a quarter of the salary at most) to a second
            // account; the rest account has no amount.
            BankAccount rest = NewAccount(r, e, 1);
            rest.remainder = true;
            BankAccount fixed = NewAccount(r, e, 2);
            Money cap = Scale(e.salary, 1, 4);
            // A salary of 2,000 gives a cap of 500, so a draw of 800 is cut to 500.
            fixed.amount = Min(Dollars(100 * r.Uniform(2, 10)), FloorToDollar(cap));
            plan.accounts.push_back(rest);
            plan.accounts.push_back(fixed);
            break;
        }
        case SplitKind::Percentages: {
            static constexpr std::array<std::array<int, 3>, 4> kShares{
                {{30, 70, 0}, {40, 60, 0}, {20, 80, 0}, {20, 30, 50}}};
            const auto& shares = r.Pick(kShares);
            // The loop stops at the first zero share, giving two or three accounts.
            for (int i = 0; i < 3 && shares[static_cast<std::size_t>(i)] > 0; ++i) {
                BankAccount a = NewAccount(r, e, i + 1);
                a.percent = shares[static_cast<std::size_t>(i)];
                plan.accounts.push_back(a);
            }
            plan.accounts.back().remainder = true;  // the largest share takes the cents
            break;
        }
    }
    return plan;
}

void SettlePayments(BankPlan& plan, std::vector<ResultRow>& rows, long long& nextCheque) {
    for (ResultRow& row : rows) {
        // Clearing first lets a row be settled again without keeping earlier amounts.
        row.bankAmt = row.cashAmt = row.chequeAmt = Money();
        row.chequeNo = 0;
        switch (plan.mode) {
            case PayMode::Bank: row.bankAmt = row.nett; break;
            case PayMode::Cash: row.cashAmt = row.nett; break;
            case PayMode::BankAndCash:
                // Cash takes up to the fixed cash part; e.g. nett 250 against 300 pays all 250 in
                // cash and 0 by bank.
                row.cashAmt = Min(plan.cashPart, row.nett);
                row.bankAmt = row.nett - row.cashAmt;
                break;
            case PayMode::Cheque:
                row.chequeAmt = row.nett;
                // Only positive payments get a number; the counter is shared across calls, so
                // numbers run on from one employee to the next.
                if (row.nett > Money()) row.chequeNo = static_cast<int>(nextCheque++);
                break;
        }
    }
    if (plan.split != SplitKind::FixedAmounts) return;
    Money fixed = plan.FixedTotal();
    for (const ResultRow& row : rows) {
        // A fixed split only arises in Bank mode, so bankAmt here is the whole nett.
        if (row.bankAmt < fixed) {
            // A payment below the fixed amounts would stop the bank
            // distribution; such an employee splits by percentage instead.
            plan.split = SplitKind::Percentages;
            // The rest account gets 75 and the fixed account 25.
            plan.accounts[0].percent = 75;
            plan.accounts[1].percent = 25;
            for (BankAccount& a : plan.accounts) a.amount = Money();
            return;
        }
    }
}

void WriteBank(const EmployeeProfile& e, const BankPlan& plan, RowWriter& out) {
    for (const BankAccount& a : plan.accounts) {
        // One row per account, so cheque and cash plans write nothing.
        out.Table("EMP_BNK").Add({
            {"EMP_CODE", e.empNo},
            {"BANK_ID", a.bankId},
            {"BANK_AC_NO", a.accountNo},
            {"BANK_CODE", a.remainder ? e.empNo : a.bankId},
            {"BANK_BRANCH", a.branch},
            {"AMOUNT", a.amount},
            {"PERCENT", a.percent},
            {"CYCLE", Value()},
        });
    }
}

}  // namespace demo
