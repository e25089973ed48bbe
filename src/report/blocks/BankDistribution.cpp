/*
 * Fills the user's EMP_BKDS rows from the pay history and reads them back into a payslip's bank
 * lines. Build runs under a write transaction: it deletes the user's rows, streams the selected
 * employees in batches of kEmployeeBatch through DistributeBankPayments, then adds CHEQ and CASH
 * rows in WriteChequeAndCash and commits. Each employee's bank payment is split over its EMP_BNK
 * accounts by fixed amounts or by percentages (FixedAmountTotal, AccountShare). Rows are gathered
 * in PendingRows, where equal keys are summed, and are bulk inserted, with a row-by-row fallback.
 * FillBankLines reads the rows back through the lines_ cache and sets up to four caption pairs,
 * warning when they do not add up to the nett wage.
 */
#include "report/blocks/BankDistribution.h"

#include <cmath>

#include "db/BulkInserter.h"
#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "report/engine/BandContext.h"
#include "report/engine/ReportLayout.h"
#include "report/engine/RowView.h"
#include "report/prepare/PayslipTotals.h"
#include "run/RunParameters.h"
#include "ui/UserInterface.h"
#include "util/Format.h"
#include "util/Rounding.h"
#include "util/Text.h"

namespace report {
namespace {

using util::Money;

Money Cents(Money value) { return util::RoundHalfAway(2, value); }

std::string Join(const std::vector<std::string>& lines) { return util::JoinLines(lines); }

// Text and amount captions of the four bank lines, in line order.
constexpr const char* kLineText[4] = {"ppLabel20", "ppLabel2", "ppLabel6", "ppLabel8"};
constexpr const char* kLineAmount[4] = {"ppLabel1", "ppLabel5", "ppLabel7", "ppLabel16"};
constexpr const char* kAmountPattern = "##,##0.00";

// The range of the run dialog's From and To fields, by sort order.
std::string RangeCondition(int sortIndex) {
    // Sort 0 bounds the employee code and sort 1 the name. Any other sort gives an empty text, and
    // Build then binds no EMP_NO1 or EMP_NO2.
    if (sortIndex == 0) return "and   ( P_HTRX.\"EMPCODE\" >=:EMP_NO1 AND P_HTRX.\"EMPCODE\" <=:EMP_NO2 )";
    if (sortIndex == 1) return "and   ( EMPLOYEE.\"EMP_NAME\" >=:EMP_NO1 AND EMPLOYEE.\"EMP_NAME\" <=:EMP_NO2 )";
    return {};
}

// The pay history the distribution splits: the other payroll's where the
// payslip run pays it (its totals read the same), so lines and net pay agree.
std::string History(const host::TSessionContext& session) {
    // The alias keeps P_HTRX as the name every column reference uses, so the same statements run
    // on either table.
    return session.Site.OtherPayrollMerge ? "OP_HTRX AS P_HTRX" : "P_HTRX";
}

// One row per account of each employee of a batch, with the employee's sums repeated.
std::string AccountStatement(const run::RunParameters& parameters, const std::string& history) {
    // NETT_WAGE here is the sum of BANKAMT, and DistributeBankPayments reads it as the bank
    // payment to split. The IN condition is built from no codes. DistributeBankPayments binds each
    // batch through the params EmployeeInList gives for that batch, so this text has to accept
    // them.
    return Join({
        "SELECT P_HTRX.\"EMPCODE\" ,",
        "sum( P_HTRX.NETT_WAGE)  as NETTPAY ,",
        "sum( P_HTRX.BANKAMT )  as NETT_WAGE ,",
        "sum( P_HTRX.CHEQAMT  )  as CHEQAMT ,",
        "sum( P_HTRX.CASHAMT  )  as CASHAMT ,",
        "EMP_BNK.\"BANK_ID\" ,",
        "EMP_BNK.\"BANK_BRANCH\" ,",
        "EMP_BNK.\"BANK_AC_NO\" ,",
        "EMP_BNK.\"PERCENT\"   ,",
        "EMP_BNK.\"BANK_CODE\"",
        "From " + history + " ,EMP_BNK",
        "Where",
        "(P_HTRX.\"EMPCODE\" = EMP_BNK.\"EMP_CODE\") and",
        "(P_HTRX.\"PERIOD\" = :PERIOD )",
        "AND " + EmployeeInList("P_HTRX.\"EMPCODE\"", {}).sql,
        "AND",
        RunCycleCondition(parameters),
        "GROUP BY",
        "P_HTRX.\"EMPCODE\"",
        ",EMP_BNK.\"BANK_ID\" , EMP_BNK.\"BANK_BRANCH\" ,",
        "EMP_BNK.\"BANK_AC_NO\" , EMP_BNK.\"PERCENT\"   ,",
        "EMP_BNK.\"BANK_CODE\"",
        "ORDER BY P_HTRX.\"EMPCODE\", EMP_BNK.\"BANK_ID\", EMP_BNK.\"BANK_BRANCH\", EMP_BNK.\"BANK_AC_NO\"",
    });
}

// An EMP_BNK row as the statements below read it.
BankAccount AccountOf(db::Cursor& rows) {
    // AMOUNT is read here, so this only fits the EMP_BNK query in DistributeBankPayments. The
    // account statement has no AMOUNT column, and its rows are built with a zero amount instead.
    return {rows.Text("BANK_ID"), rows.Text("BANK_BRANCH"), rows.Text("BANK_AC_NO"),
            rows.Text("BANK_CODE"), rows.Money("AMOUNT"),     rows.Double("PERCENT")};
}

// Bound as the text Money prints, so no double conversion touches the amount.
db::Param AmountParam(Money amount) { return db::Param::Text("AMOUNT", amount.ToString()); }

}  // namespace

// ---- the share of each account ---------------------------------------------

Money FixedAmountTotal(const std::vector<BankAccount>& accounts, bool bankPaymentSplit,
                       const std::function<Money()>& allowanceSum) {
    // Without the split, the accounts' fixed amounts are summed. With it, an account with a
    // percentage adds its amount rounded to cents, and each zero-percent account adds the
    // allowance sum. For example, 200.004 at 50% plus a zero-percent account with an allowance of
    // 30.456 gives 200.00 + 30.46 = 230.46.
    Money total;
    // Held so that allowanceSum, which runs a query in Build's use, is called at most once,
    // however many zero-percent accounts there are.
    std::optional<Money> allowance;
    for (const BankAccount& a : accounts) {
        if (!bankPaymentSplit) {
            total += a.amount;
        } else if (a.percent != 0) {
            total += Cents(a.amount);
        } else {
            if (!allowance) allowance = Cents(allowanceSum());
            total += *allowance;
        }
    }
    return total;
}

Money AccountShare(const std::string& empCode, const std::vector<BankAccount>& accounts, Money fixedTotal,
                   const BankAccount& row, Money bankPayment, bool bankPaymentSplit) {
    // A lone account takes the whole payment, rounded, with no fixed-amount check.
    if (accounts.size() == 1) return Cents(bankPayment);
    // Both sides are compared after rounding. Under the split this check is skipped.
    if (!bankPaymentSplit && Cents(fixedTotal) > Cents(bankPayment))
        throw FixedAmountError("Employee #" + empCode + " Fixed Amount cannot greater than nett wages!");

    Money share;
    // With fixed amounts the row's account is found by bank id joined to account number, ignoring
    // the branch. Without the split, payment 1000 over accounts of 300 and 0 gives 300 and 1000 -
    // 300 = 700. Under the split, the account whose bank code is the employee code takes the whole
    // payment and any other takes the fixed total. With no match the share stays zero.
    if (!fixedTotal.IsZero()) {
        for (const BankAccount& a : accounts) {
            if (a.bankId + a.accountNo != row.bankId + row.accountNo) continue;
            if (bankPaymentSplit)
                share = a.bankCode == empCode ? Cents(bankPayment) : fixedTotal;
            else
                share = a.amount.IsZero() ? bankPayment - fixedTotal : a.amount;
            break;
        }
        return share;
    }

    // Each account's part is its percentage of the payment, rounded to cents. The account whose
    // bank code equals the employee code then takes the remainder, so the parts add up exactly.
    // For 100.00 over three accounts at 33.33%, the parts are 33.33 each, and the remainder
    // account gets 100.00 - 66.66 = 33.34.
    Money others;
    for (const BankAccount& a : accounts) {
        // Computed on the double like the percentage itself; the rounding's
        // text step absorbs the binary noise.
        const Money part =
            Money::FromDouble(util::RoundHalfAway(2, a.percent * bankPayment.ToDouble() / 100.0));
        if (a.bankId == row.bankId && a.branch == row.branch && a.accountNo == row.accountNo)
            share = part;
        else
            others += part;
    }
    if (row.bankCode == empCode) share = bankPayment - others;
    return share;
}

// ---- statement conditions --------------------------------------------------

std::string RunCycleCondition(const run::RunParameters& parameters, const std::string& table) {
    const std::string cycle = table + ".\"CYCLE\"";
    std::vector<std::string> lines;
    // Choice 4 takes both the E and M cycles. Any other choice uses CycleCode itself.
    if (parameters.RadioGroup1 == 4) {
        lines.push_back("(( " + cycle + " = 'E' ) or");
        lines.push_back("( " + cycle + " = 'M' )");
    } else {
        // The cycle code becomes statement text, so only the dialog's codes pass.
        static const char* const kCodes[] = {"M", "E", "S", "B", "1", "2", "3", "4", "5", "C", "D"};
        bool known = false;
        // One equal code in the list is enough to mark the cycle as known.
        for (const char* code : kCodes) known = known || parameters.CycleCode == code;
        if (!known) throw std::invalid_argument("Unknown cycle \"" + parameters.CycleCode + "\"");
        lines.push_back("(( " + cycle + " = '" + parameters.CycleCode + "' )");
    }
    // These alternatives join inside the outer bracket, which the closing ")" pushed below
    // balances. For example, CycleCode M with the bonus box gives "(( T."CYCLE" = 'M' )", "or (
    // T."CYCLE" = 'B' )", ")".
    if (parameters.BonusBox) lines.push_back("or ( " + cycle + " = 'B' )");
    if (parameters.SpecBox) lines.push_back("or ( " + cycle + " = 'S' )");
    lines.push_back(")");
    return Join(lines);
}

// Picks the cycle from the RadioGroup1 index, not from CycleCode, and always names P_HTRX. The
// claim, bonus and special extras join only choices 0, 1 and 4. Choices 5 to 11 each give one
// cycle, and any other index throws.
std::string ChequeCycleCondition(const run::RunParameters& p) {
    std::string extras;
    if (p.CheckBoxCLAIM1) extras += " or  P_HTRX.\"CYCLE\" = 'C'";
    if (p.CheckBoxCLAIM2) extras += " or  P_HTRX.\"CYCLE\" = 'D'";
    if (p.BonusBox) extras += " or  P_HTRX.\"CYCLE\" = 'B'";
    if (p.SpecBox) extras += " or  P_HTRX.\"CYCLE\" = 'S'";
    auto single = [](const char* code) { return std::string("(P_HTRX.\"CYCLE\" = '") + code + "'  )"; };

    std::string part;
    switch (p.RadioGroup1) {
        case 0: part = "( P_HTRX.\"CYCLE\" = 'M'" + extras + "  ) "; break;
        case 1: part = "( P_HTRX.\"CYCLE\" = 'E'" + extras + "  ) "; break;
        case 2: part = "( P_HTRX.\"CYCLE\" = 'S' ) "; break;
        case 3: part = "( P_HTRX.\"CYCLE\" = 'B' ) "; break;
        case 4: part = "( P_HTRX.\"CYCLE\" = 'E'  or    P_HTRX.\"CYCLE\" = 'M'" + extras + "  ) "; break;
        case 5: part = single("1"); break;
        case 6: part = single("2"); break;
        case 7: part = single("3"); break;
        case 8: part = single("4"); break;
        case 9: part = single("5"); break;
        case 10: part = single("C"); break;
        case 11: part = single("D"); break;
        default: throw std::invalid_argument("Unknown pay period " + std::to_string(p.RadioGroup1));
    }
    return "  PERIOD =:PERIOD  AND " + part;
}

// Zero numbers are skipped. Each number gets a leading comma, and the first comma is dropped. For
// example, {101, 0, 102} gives ",101,102" and then "101,102". The result keeps at most 30
// characters, so a long list is cut. An all-zero or empty list gives an empty text.
std::string ChequeNumberList(const std::vector<std::int64_t>& chequeNumbers) {
    std::string list;
    for (std::int64_t n : chequeNumbers)
        if (n != 0) list += "," + std::to_string(n);
    if (list.empty()) return list;
    return util::TrimBlanks(list.substr(1, 30));
}

// ---- the distribution table ------------------------------------------------

BankDistribution::BankDistribution(BlockContext context) : context_(context) {}
BankDistribution::~BankDistribution() = default;

// Runs in its own transaction, apart from Build's write lock, and empties the cache so that no
// deleted line is shown again.
void BankDistribution::Clear() {
    lines_.Clear();
    db::Transaction t(context_.connection);
    context_.connection.Execute("DELETE FROM EMP_BKDS WHERE USERID=:USERID",
                                {db::Param::Text("USERID", context_.session.UserId)});
    t.Commit();
}

// FillBankLines reads EMPMISC when the site shows a second account line.
void BankDistribution::OpenEmployeeMisc() { context_.connection.CheckTableOpens("EMPMISC"); }

// Built from the parameters present at the first call and then kept. ChequeNumbers reuses it for
// each employee.
void BankDistribution::OpenChequeNumbers() {
    chequeStatement_ = Join({
        "SELECT P_HTRX.\"EMPCODE\" ,P_HTRX.\"CHEQNO\"",
        "From " + History(context_.session),
        "Where",
        ChequeCycleCondition(context_.parameters),
        "AND P_HTRX.\"EMPCODE\" = :EMPCODE",
        // The cycle keeps an employee's numbers in one order on every engine.
        "order by EMPCODE,P_HTRX.\"CYCLE\"",
    });
}

// Takes the write lock of the user's rows; SQLite takes the database's.
void BankDistribution::Build() {
    // The user's rows are about to be rewritten, so lines cached from the old ones are dropped.
    lines_.Clear();
    db::Connection& c = context_.connection;
    const host::TSessionContext& session = context_.session;
    const run::RunParameters& run = context_.parameters;
    if (chequeStatement_.empty()) OpenChequeNumbers();

    // The user's rows stay what they were unless the build commits.
    db::WriteTransaction tx(c);
    // Begin gets the progress step as its callback. When Begin returns false, the build throws
    // before deleting anything.
    if (!tx.Begin("EMP_BKDS", session.UserId, [this] { return context_.ui.StepProgress(); }))
        throw std::runtime_error("Bank distribution stopped");

    // The delete sits inside the transaction, so a failed build leaves the old rows in place.
    c.Execute("DELETE FROM EMP_BKDS WHERE USERID=:USERID", {db::Param::Text("USERID", session.UserId)});

    // Only the employees in this user's EMPSERV rows are selected. The three session filters are
    // pasted in as given, so each must be empty or start with its own connector.
    std::vector<std::string> lines{
        "SELECT EMPLOYEE.\"EMP_NO\" AS EMPCODE ,",
        "sum( NETT_WAGE)  as NETTPAY ,",
        "sum( BANKAMT )  as NETT_WAGE ,",
        "sum( CHEQAMT  )  as CHEQAMT ,",
        "sum( CASHAMT  )  as CASHAMT",
        "From " + (session.Site.OtherPayrollMerge ? History(session) : std::string("P_HTRX AS P_HTRX")) +
            ",EMPLOYEE,EMPSERV",
        "Where",
        "EMPLOYEE.EMP_NO = P_HTRX.EMPCODE      and",
        "EMPLOYEE.EMP_NO = EMPSERV.EMP_NO  and  EMPSERV.USERID=:USERID AND",
        "(P_HTRX.\"PERIOD\" = :PERIOD )",
        session.AccessFilter,
        session.QueryWhere,
        session.ExtraFilter,
        "AND",
        RunCycleCondition(run),
    };
    db::Params params{db::Param::Text("PERIOD", session.Period), db::Param::Text("USERID", session.UserId)};
    // The range and its two parameters go in together, so no placeholder is left unbound.
    const std::string range = RangeCondition(run.DBRadioGroupSort);
    if (!range.empty()) {
        lines.push_back(range);
        params.push_back(db::Param::Text("EMP_NO1", run.wwDBLookupComboDlg1));
        params.push_back(db::Param::Text("EMP_NO2", run.wwDBLookupComboDlg2));
    }
    lines.push_back("GROUP BY");
    lines.push_back("EMPLOYEE.\"EMP_NO\"");

    // Must be set before the first DistributeBankPayments call, which runs this statement.
    accountStatement_ = AccountStatement(run, History(session));
    db::Cursor employees = c.QueryStream(Join(lines), params);
    // No row, or a first row with an empty code, counts as an empty selection. The cheque and cash
    // step and the commit still follow.
    bool any = employees.Next();
    if (!any || employees.Text("EMPCODE").empty()) {
        context_.ui.ShowMessage("Query return zero count!");
    } else {
        std::vector<std::string> batch;
        do {
            // A false progress step only ends the loop. The codes collected so far are still
            // distributed, and the build goes on to commit.
            if (!context_.ui.StepProgress()) break;
            batch.push_back(employees.Text("EMPCODE"));
            // A full batch is distributed at once. The last, partial batch goes after the loop,
            // and an empty one returns at once.
            if (batch.size() == kEmployeeBatch) {
                DistributeBankPayments(batch);
                batch.clear();
            }
        } while (employees.Next());
        DistributeBankPayments(batch);
    }

    // This statement has no employee selection, so cheque and cash rows are written for every
    // employee with history in the period and cycle.
    WriteChequeAndCash();
    tx.Commit();
    // The server plans the batched reads of the rows just written from the
    // table's statistics; stale ones (a table analyzed while nearly empty)
    // make it scan every row of the user for each batch. They only guide
    // the plans, so a refusal (another owner) is not the build's failure.
    if (c.engine() == db::Engine::PostgreSQL) {
        // A refused ANALYZE is ignored, because the data has already been committed.
        try {
            c.ExecuteRaw("ANALYZE EMP_BKDS");
        } catch (const db::DbError&) {
        }
    }
}

// Two queries per batch: the account statement gives each account row with its bank payment, and
// EMP_BNK gives the full account list with fixed amounts. Shares are then worked out in batch
// order and written together.
void BankDistribution::DistributeBankPayments(const std::vector<std::string>& empCodes) {
    if (empCodes.empty()) return;
    const host::TSessionContext& session = context_.session;
    const bool split = session.Site.BankPaymentSplit;
    struct AccountRow {
        BankAccount account;
        Money bankPayment;
    };
    std::unordered_map<std::string, std::vector<AccountRow>> rowsOf;
    {
        db::Params params{db::Param::Text("PERIOD", session.Period)};
        for (db::Param& p : EmployeeInList("P_HTRX.\"EMPCODE\"", empCodes).params) params.push_back(std::move(p));
        for (db::Cursor rows = context_.connection.Query(accountStatement_, params); rows.Next();) {
            rowsOf[rows.Text("EMPCODE")].push_back(
                {BankAccount{rows.Text("BANK_ID"), rows.Text("BANK_BRANCH"), rows.Text("BANK_AC_NO"),
                             rows.Text("BANK_CODE"), Money(), rows.Double("PERCENT")},
                 rows.Money("NETT_WAGE")});
        }
    }
    std::unordered_map<std::string, std::vector<BankAccount>> accountsOf;
    // The EMP_BNK read is skipped when no employee of the batch has an account row.
    if (!rowsOf.empty()) {
        BatchCondition in = EmployeeInList("EMP_CODE", empCodes);
        db::Cursor rows = context_.connection.Query(
            "SELECT EMP_CODE,BANK_ID,BANK_BRANCH,BANK_AC_NO,BANK_CODE,AMOUNT,\"PERCENT\" FROM EMP_BNK WHERE " +
                in.sql + " ORDER BY EMP_CODE,BANK_ID,BANK_AC_NO,\"CYCLE\"",
            in.params);
        while (rows.Next()) accountsOf[rows.Text("EMP_CODE")].push_back(AccountOf(rows));
    }

    PendingRows pending;
    for (const std::string& empCode : empCodes) {
        auto rows = rowsOf.find(empCode);
        // An employee without an EMP_BNK account gets no bank row here.
        if (rows == rowsOf.end()) continue;
        const std::vector<BankAccount>& accounts = accountsOf[empCode];
        std::optional<Money> fixedTotal;
        // One account needs no fixed total, because AccountShare gives it the whole payment.
        if (accounts.size() != 1)
            fixedTotal = FixedAmountTotal(accounts, split, [&] { return AllowanceSumFor(empCode).value_or(Money()); });
        for (const AccountRow& row : rows->second) {
            const Money share =
                AccountShare(empCode, accounts, fixedTotal.value_or(Money()), row.account, row.bankPayment, split);
            // Pend drops zero shares, and a second row with the same key adds to the first.
            Pend(pending, empCode, row.account.bankId, row.account.branch, share, row.account.accountNo);
        }
    }
    WriteRows(pending);
}

// Sums each employee's cheque and cash amounts for the period and cycle. It writes at most one
// CHEQ row and one CASH row per employee.
void BankDistribution::WriteChequeAndCash() {
    const std::string statement = Join({
        "SELECT P_HTRX.\"EMPCODE\" ,",
        "sum( P_HTRX.CHEQAMT  )  as CHEQAMT ,",
        "sum( P_HTRX.CASHAMT  )  as CASHAMT",
        "From " + History(context_.session),
        "Where",
        "(P_HTRX.\"PERIOD\" = :PERIOD ) AND",
        RunCycleCondition(context_.parameters),
        "GROUP BY",
        "P_HTRX.\"EMPCODE\"",
    });
    db::Cursor rows =
        context_.connection.QueryStream(statement, {db::Param::Text("PERIOD", context_.session.Period)});
    PendingRows pending;
    while (rows.Next()) {
        const std::string empCode = rows.Text("EMPCODE");
        const Money cheque = rows.Money("CHEQAMT");
        // Without a cheque amount nothing is written, so its numbers are not needed.
        if (!cheque.IsZero()) Pend(pending, empCode, "CHEQ", "", cheque, ChequeNumbers(empCode));
        Pend(pending, empCode, "CASH", "", rows.Money("CASHAMT"), "");
        // Each employee adds at most two keys, so flushing at twice the batch size keeps the
        // pending map bounded.
        if (pending.size() >= 2 * kEmployeeBatch) WriteRows(pending);
    }
    WriteRows(pending);
}

void BankDistribution::Pend(PendingRows& rows, const std::string& empCode, const std::string& bankId,
                            const std::string& branch, Money amount, const std::string& accountNo) {
    // Zero amounts are never pended, but amounts merged under one key can still cancel to zero.
    if (amount.IsZero()) return;
    rows[{empCode, bankId, branch, accountNo}] += amount;
}

// The whole set goes in one bulk insert. If that fails, it is rolled back to the savepoint and
// redone key by key through AddDistributionAmount. The map is emptied either way.
void BankDistribution::WriteRows(PendingRows& rows) {
    if (rows.empty()) return;
    db::Connection& c = context_.connection;
    // A failed insert must not take the rows saved before it along (a
    // PostgreSQL transaction refuses everything after an error).
    c.ExecuteRaw("SAVEPOINT bank_rows");
    try {
        db::BulkInserter insert(c, "EMP_BKDS", {"USERID", "EMPCODE", "BANK_ID", "BANK_BRANCH", "BANK_AC_NO", "AMOUNT"});
        for (const auto& [key, amount] : rows) {
            const auto& [empCode, bankId, branch, accountNo] = key;
            insert.Add({context_.session.UserId, empCode, bankId, branch, accountNo, amount.ToString()});
        }
        insert.Finish();
        c.ExecuteRaw("RELEASE SAVEPOINT bank_rows");
    } catch (const db::DbError&) {
        c.ExecuteRaw("ROLLBACK TO SAVEPOINT bank_rows");
        c.ExecuteRaw("RELEASE SAVEPOINT bank_rows");
        // A row already there (a cash or cheque account of EMP_BNK) is added
        // to, and a row that cannot be saved is reported with its employee.
        for (const auto& [key, amount] : rows) {
            const auto& [empCode, bankId, branch, accountNo] = key;
            // evenZero keeps this path writing the same keys the bulk insert would, including a
            // key whose merged amounts cancelled to zero.
            AddDistributionAmount(empCode, bankId, branch, amount, accountNo, true);
        }
    }
    rows.clear();
}

void BankDistribution::AddDistributionAmount(const std::string& empCode, const std::string& bankId,
                                             const std::string& branch, Money amount, const std::string& accountNo,
                                             bool evenZero) {
    // Zero is skipped unless the caller asks for the row anyway.
    if (amount.IsZero() && !evenZero) return;
    db::Connection& c = context_.connection;
    const db::Params key{
        db::Param::Text("USERID", context_.session.UserId), db::Param::Text("EMPCODE", empCode),
        db::Param::Text("BANK_ID", bankId),                 db::Param::Text("BANK_BRANCH", branch),
        db::Param::Text("BANK_AC_NO", accountNo),
    };
    db::Params params = key;
    params.push_back(AmountParam(amount));
    // A failed statement must not take the rows saved before it along (a
    // PostgreSQL transaction refuses everything after an error).
    c.ExecuteRaw("SAVEPOINT bank_row");
    try {
        // Adds to an existing row with the same five key columns.
        const std::int64_t changed = c.Execute(
            "UPDATE EMP_BKDS SET AMOUNT=AMOUNT+:AMOUNT WHERE USERID=:USERID AND EMPCODE=:EMPCODE AND "
            "BANK_ID=:BANK_ID AND BANK_BRANCH=:BANK_BRANCH AND BANK_AC_NO=:BANK_AC_NO",
            params);
        // No existing row matched, so a new one is inserted.
        if (changed == 0)
            c.Execute(
                "INSERT INTO EMP_BKDS (USERID,EMPCODE,BANK_ID,BANK_BRANCH,BANK_AC_NO,AMOUNT) "
                "VALUES (:USERID,:EMPCODE,:BANK_ID,:BANK_BRANCH,:BANK_AC_NO,:AMOUNT)",
                params);
        c.ExecuteRaw("RELEASE SAVEPOINT bank_row");
    } catch (const db::DbError& e) {
        c.ExecuteRaw("ROLLBACK TO SAVEPOINT bank_row");
        c.ExecuteRaw("RELEASE SAVEPOINT bank_row");
        // The row is reported and skipped, and the build carries on with the next one.
        context_.ui.ShowMessage(std::string(e.what()) + " Employee#" + empCode);
    }
}

// Runs one query per employee with a cheque amount and returns the list from ChequeNumberList.
std::string BankDistribution::ChequeNumbers(const std::string& empCode) {
    if (chequeStatement_.empty()) OpenChequeNumbers();
    db::Cursor rows = context_.connection.Query(
        chequeStatement_,
        {db::Param::Text("PERIOD", context_.session.Period), db::Param::Text("EMPCODE", empCode)});
    std::vector<std::int64_t> numbers;
    while (rows.Next()) numbers.push_back(rows.Int("CHEQNO"));
    return ChequeNumberList(numbers);
}

// Sums the employee's P_DTRXAW amounts for the period and cycle. No row gives nullopt, which
// callers treat as no allowance.
std::optional<Money> BankDistribution::AllowanceSumFor(const std::string& empCode) {
    const std::string statement = Join({
        "SELECT EMPCODE,SUM(AMOUNT) AS AMOUNT FROM P_DTRXAW",
        "WHERE EMPCODE=:EMPCODE AND P_DTRXAW.\"PERIOD\" = :PERIOD AND",
        RunCycleCondition(context_.parameters, "P_DTRXAW"),
        "GROUP BY EMPCODE",
    });
    db::Cursor rows = context_.connection.Query(
        statement, {db::Param::Text("EMPCODE", empCode), db::Param::Text("PERIOD", context_.session.Period)});
    if (!rows.Next()) return std::nullopt;
    const Money sum = rows.Money("AMOUNT");
    // A negative sum is returned as positive, so -25.50 gives 25.50.
    return sum < Money() ? -sum : sum;
}

// ---- the group footer's lines ----------------------------------------------

void BankDistribution::ReadBankLines(const std::vector<std::string>& empCodes,
                                     std::unordered_map<std::string, std::vector<BankLine>>& lines) {
    // The USERID parameter is added to the batch's IN parameters, so only this user's rows are
    // read.
    BatchCondition in = EmployeeInList("EMPCODE", empCodes);
    in.params.push_back(db::Param::Text("USERID", context_.session.UserId));
    db::Cursor rows = context_.connection.Query(
        "SELECT EMPCODE,BANK_ID,BANK_BRANCH,BANK_AC_NO,AMOUNT FROM EMP_BKDS WHERE USERID=:USERID AND " + in.sql +
            " ORDER BY EMPCODE,BANK_ID,BANK_BRANCH,BANK_AC_NO",
        in.params);
    while (rows.Next())
        lines[rows.Text("EMPCODE")].push_back(
            {"BANK : " + rows.Text("BANK_ID") + rows.Text("BANK_BRANCH") + " AC# : " + rows.Text("BANK_AC_NO"),
             rows.Money("AMOUNT")});
}

// Called once per employee row of the group footer.
void BankDistribution::FillBankLines(ReportLayout& layout, const RowView& row, const PayslipTotals& totals,
                                     BandContext& band) {
    const host::TSessionContext& session = context_.session;
    const run::RunParameters& run = context_.parameters;
    // All four pairs are cleared first, so no line of the previous employee stays on the page.
    for (int i = 0; i < 4; ++i) {
        layout.Element(kLineText[i]).caption.clear();
        layout.Element(kLineAmount[i]).caption.clear();
    }
    const std::string empCode = row.Text("EMP_NO");

    if (run.CheckBoxBank) {
        const std::vector<BankLine>* lines =
            lines_.Find(empCode, window_, [this](const auto& codes, auto& found) { ReadBankLines(codes, found); });
        Money total;
        // Every line, cheque and cash ones included, counts toward the tally, even beyond the four
        // shown.
        for (std::size_t line = 0; lines && line < lines->size(); ++line) {
            const Money amount = (*lines)[line].amount;
            total += amount;
            if (line >= 4) continue;
            layout.Element(kLineText[line]).caption = (*lines)[line].text;
            layout.Element(kLineAmount[line]).caption = util::FormatNumber(kAmountPattern, amount);
        }
        // Skipped on the counting pass and for sites that skip bank distribution. The warning
        // shows the lines' total, not the nett wage.
        if (!session.Site.SkipsBankDistribution && !band.CountingPass()) {
            const std::optional<Money> nett = totals.Current(empCode, "NETT_WAGE");
            if (nett && *nett != total)
                context_.ui.ShowMessage("Employee#" + empCode + " Bank amount not tally! NBANKAMT :" +
                                        util::FormatNumber("0.00", total));
        }
    }

    // Runs after the tally, so hiding amounts does not change the check.
    if (!run.PrintBankAmount)
        for (const char* id : kLineAmount) layout.Element(id).caption.clear();

    // The fourth pair is replaced by the EMPMISC account and the allowance sum. Because it is set
    // after the PrintBankAmount step, this amount shows even when bank amounts are hidden. With no
    // allowance rows, the amount stays empty.
    if (session.Site.SecondAccountLine) {
        layout.Element(kLineText[3]).caption.clear();
        layout.Element(kLineAmount[3]).caption.clear();
        db::Cursor misc = context_.connection.Query(
            "SELECT CHAR11,CHAR12,CHAR13 FROM EMPMISC WHERE EMP_NO=:EMP_NO", {db::Param::Text("EMP_NO", empCode)});
        if (misc.Next())
            layout.Element(kLineText[3]).caption =
                "BANK : " + misc.Text("CHAR11") + misc.Text("CHAR12") + " AC# : " + misc.Text("CHAR13");
        if (const std::optional<Money> allowance = AllowanceSumFor(empCode))
            layout.Element(kLineAmount[3]).caption = util::FormatNumber(kAmountPattern, *allowance);
    }
}

}  // namespace report
