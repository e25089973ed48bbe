// The bank, cheque and cash lines: how a bank payment is shared over the
// employee's accounts (pure), and the distribution built into EMP_BKDS and
// printed by the group footer, on every engine.

#include "report/blocks/BankDistribution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "report/blocks/PayslipBlocks.h"
#include "report/engine/BandContext.h"
#include "report/engine/PageSink.h"
#include "report/engine/RowView.h"
#include "report/payslip/PayslipLayout.h"
#include "report/prepare/PayslipTotals.h"
#include "report/prepare/ReportPreparation.h"
#include "run/RunParameters.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"
#include "worktable/BuildPayslipLines.h"

namespace report {
namespace {

using util::Money;
using Kind = ui::ScriptedUserInterface::EventKind;

// Parses decimal text into Money, so each case can give its amounts as strings.
Money M(const char* text) { return Money::Parse(text); }

// Branch is always "001". A bank code equal to the employee number ("E001" in the cases) marks the
// account that takes the remainder; the default empty code marks none.
BankAccount Account(const char* bankId, const char* accountNo, const char* amount, double percent,
                    const char* bankCode = "") {
    return {bankId, "001", accountNo, bankCode, M(amount), percent};
}

// ---- shares, without a database ----------------------------------------------

struct ShareCase {
    const char* name;
    std::vector<BankAccount> accounts;
    // Selects the split-site rules, under which the fixed amounts are not checked against the
    // payment.
    bool bankPaymentSplit;
    const char* allowance;  // the employee's allowance sum, for the split sites
    const char* payment;
    std::vector<const char*> shares;  // per account, in order
};

TEST(AccountShare, SharesOfThePayment) {
    const ShareCase cases[] = {
        // A single account takes everything, rounded to cents; its own amount
        // and percentage do not matter.
        {"one account", {Account("DBS", "1", "300", 40)}, false, "0", "1234.565", {"1234.57"}},
        // The account without a fixed amount takes the rest.
        {"fixed and rest", {Account("DBS", "1", "300", 0), Account("OCBC", "2", "0", 0)}, false, "0", "1000",
         {"300", "700"}},
        // 400.004 rounds down, the remainder account takes 1000.01 - 400.00.
        {"percent with remainder",
         {Account("DBS", "1", "0", 40), Account("OCBC", "2", "0", 60, "E001")}, false, "0", "1000.01",
         {"400", "600.01"}},
        // Without a remainder account each keeps its rounded part: a cent is lost.
        {"percent without remainder",
         {Account("DBS", "1", "0", 30), Account("OCBC", "2", "0", 30), Account("UOB", "3", "0", 40)}, false, "0",
         "100.01", {"30", "30", "40"}},
        // Split sites: the remainder account takes the whole payment, the
        // others the fixed total (own amounts where a percentage is set, the
        // allowance sum otherwise).
        {"split: own amounts",
         {Account("DBS", "1", "200.005", 10), Account("OCBC", "2", "0", 0, "E001")}, true, "99.995", "1000",
         {"300.01", "1000"}},
        // The fixed check does not apply there.
        {"split: above the payment", {Account("DBS", "1", "900", 10), Account("OCBC", "2", "500", 10)}, true, "0",
         "1000", {"1400", "1400"}},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The allowance sum is supplied through a callback, here read from the case. Every
        // account's share is then taken with the same fixed total.
        const Money fixed = FixedAmountTotal(c.accounts, c.bankPaymentSplit, [&] { return M(c.allowance); });
        ASSERT_EQ(c.shares.size(), c.accounts.size());
        // The cases list shares in account order, so each account's share is checked at its index.
        for (std::size_t i = 0; i < c.accounts.size(); ++i)
            EXPECT_EQ(AccountShare("E001", c.accounts, fixed, c.accounts[i], M(c.payment), c.bankPaymentSplit),
                      M(c.shares[i]))
                << c.accounts[i].bankId;
    }
}

// 800 + 200.01 = 1000.01, which is above the 1000 payment, so computing a share throws
// FixedAmountError with the employee in the message.
TEST(AccountShare, FixedAmountsAboveThePaymentStopTheBuild) {
    const std::vector<BankAccount> accounts{Account("DBS", "1", "800", 0), Account("OCBC", "2", "200.01", 0)};
    const Money fixed = FixedAmountTotal(accounts, false, [] { return Money(); });
    EXPECT_EQ(fixed, M("1000.01"));
    try {
        AccountShare("E001", accounts, fixed, accounts[0], M("1000"), false);
        ADD_FAILURE() << "no error";
    } catch (const FixedAmountError& e) {
        EXPECT_STREQ(e.what(), "Employee #E001 Fixed Amount cannot greater than nett wages!");
    }
    // Compared in cents: half a cent over still rounds to the payment.
    EXPECT_NO_THROW(AccountShare("E001", accounts, M("1000.004"), accounts[0], M("1000"), false));
}

TEST(AccountShare, AccountMissingFromTheEmployeesRowsGetsNothing) {
    const std::vector<BankAccount> accounts{Account("DBS", "1", "300", 0), Account("OCBC", "2", "0", 0)};
    // UOB 9 is not among the employee's accounts, so its share is zero Money.
    EXPECT_EQ(AccountShare("E001", accounts, M("300"), Account("UOB", "9", "0", 0), M("1000"), false), Money());
}

TEST(ChequeNumberList, JoinsSkipsZerosAndCuts) {
    const struct {
        const char* name;
        std::vector<std::int64_t> numbers;
        const char* text;
    } cases[] = {
        {"none", {}, ""},
        {"only zeros", {0, 0}, ""},
        {"two", {100231, 100232}, "100231,100232"},
        {"zeros skipped", {0, 100231, 0, 7}, "100231,7"},
        // 30 characters are kept: "100001,...,100005" is 34 long.
        {"cut at 30", {100001, 100002, 100003, 100004, 100005}, "100001,100002,100003,100004,10"},
    };
    // Numbers that are 0 are skipped, the rest are joined with commas, and the text is cut to 30
    // characters.
    for (const auto& c : cases) EXPECT_EQ(ChequeNumberList(c.numbers), c.text) << c.name;
}

TEST(ChequeCycleCondition, FollowsThePayPeriod) {
    // Sets RadioGroup1, derives CycleCode from it with CycleCodeOf, and then applies the optional
    // extra settings.
    auto run = [](int radio, std::function<void(run::RunParameters&)> more = {}) {
        run::RunParameters p;
        p.RadioGroup1 = radio;
        p.CycleCode = run::RunParameters::CycleCodeOf(radio);
        if (more) more(p);
        return p;
    };
    auto allExtras = [](run::RunParameters& p) {
        p.CheckBoxCLAIM1 = p.CheckBoxCLAIM2 = p.BonusBox = p.SpecBox = true;
    };
    const struct {
        const char* name;
        run::RunParameters parameters;
        const char* condition;
    } cases[] = {
        {"end month", run(1), "  PERIOD =:PERIOD  AND ( P_HTRX.\"CYCLE\" = 'E'  ) "},
        {"mid month with every extra", run(0, allExtras),
         "  PERIOD =:PERIOD  AND ( P_HTRX.\"CYCLE\" = 'M' or  P_HTRX.\"CYCLE\" = 'C' or  P_HTRX.\"CYCLE\" = 'D' "
         "or  P_HTRX.\"CYCLE\" = 'B' or  P_HTRX.\"CYCLE\" = 'S'  ) "},
        {"mid and end month with bonus", run(4, [](run::RunParameters& p) { p.BonusBox = true; }),
         "  PERIOD =:PERIOD  AND ( P_HTRX.\"CYCLE\" = 'E'  or    P_HTRX.\"CYCLE\" = 'M' or  P_HTRX.\"CYCLE\" = "
         "'B'  ) "},
        // Special and bonus runs ignore the extras.
        {"special period", run(2, allExtras), "  PERIOD =:PERIOD  AND ( P_HTRX.\"CYCLE\" = 'S' ) "},
        {"bonus period", run(3, allExtras), "  PERIOD =:PERIOD  AND ( P_HTRX.\"CYCLE\" = 'B' ) "},
        {"week 3", run(7, allExtras), "  PERIOD =:PERIOD  AND (P_HTRX.\"CYCLE\" = '3'  )"},
        {"claim 2", run(11), "  PERIOD =:PERIOD  AND (P_HTRX.\"CYCLE\" = 'D'  )"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChequeCycleCondition(c.parameters), c.condition) << c.name;
    // Radio 12 has no cheque condition and throws std::invalid_argument.
    EXPECT_THROW(ChequeCycleCondition(run(12)), std::invalid_argument);
}

TEST(RunCycleCondition, AddsBonusAndSpecialOnly) {
    // The later calls reuse p, so SpecBox stays set and puts 'S' in both expected texts.
    run::RunParameters p;
    p.RadioGroup1 = 4;
    p.CycleCode = "M,E";
    p.SpecBox = p.CheckBoxCLAIM1 = p.Week1 = true;
    // CLAIM1 and Week1 are set but leave no line: this condition adds only the special and bonus
    // cycles.
    EXPECT_EQ(RunCycleCondition(p),
              "(( P_HTRX.\"CYCLE\" = 'E' ) or\n( P_HTRX.\"CYCLE\" = 'M' )\nor ( P_HTRX.\"CYCLE\" = 'S' )\n)");
    p.RadioGroup1 = 1;
    p.CycleCode = "E";
    p.BonusBox = true;
    // The second argument replaces the table name P_HTRX in every cycle test.
    EXPECT_EQ(RunCycleCondition(p, "P_DTRXAW"),
              "(( P_DTRXAW.\"CYCLE\" = 'E' )\nor ( P_DTRXAW.\"CYCLE\" = 'B' )\nor ( P_DTRXAW.\"CYCLE\" = 'S' )\n)");
    p.CycleCode = "E' OR 1=1 --";
    // An unknown cycle code is rejected here too.
    EXPECT_THROW(RunCycleCondition(p), std::invalid_argument);
}

// ---- built and printed -------------------------------------------------------

// The four lines as printed: text and amount of each, in line order.
using Lines = std::vector<std::string>;

// One EMP_BNK row as text. remainder marks the account that takes what is left of the payment.
struct EmpBank {
    const char* bankId;
    const char* accountNo;
    const char* amount;
    const char* percent;
    bool remainder;
};

class BankDistributionDbTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    // Replaces the connection with one newly created for the engine case. The employee range E000
    // to E999 takes in the fixtures' employee codes.
    void SetUp() override {
        c = GetParam().Create();
        session = testsupport::StandardSession();
        run = run::RunParameters();
        run.wwDBLookupComboDlg1 = "E000";
        run.wwDBLookupComboDlg2 = "E999";
    }

    // Writes one EMP_BNK row per account. BANK_CODE is the employee number for the remainder
    // account and "X" otherwise, matching how the pure tests mark it.
    static void Accounts(testsupport::PayrollFixture& f, const char* empNo, const std::vector<EmpBank>& accounts) {
        for (const EmpBank& a : accounts)
            f.Row("EMP_BNK", {{"EMP_CODE", empNo},
                              {"BANK_ID", a.bankId},
                              {"BANK_BRANCH", "001"},
                              {"BANK_AC_NO", a.accountNo},
                              {"BANK_CODE", a.remainder ? empNo : "X"},
                              {"AMOUNT", a.amount},
                              {"PERCENT", a.percent}});
    }

    // Builds the distribution for `s` and `r` on `conn` and prints the
    // employee's lines as the group footer does.
    static Lines Printed(BankDistribution& bank, db::Connection& conn, const host::TSessionContext& s,
                         const run::RunParameters& r, const std::string& empNo) {
        // Opens the totals on the given connection, so each user's lines are tallied against
        // totals read through that user's connection and run.
        ReportLayout layout = MakePayslipLayout();
        BandContext band(layout);
        PayslipTotals totals(s, r);
        totals.Open(conn);
        RowView row;
        // The row carries only EMP_NO, so FillBankLines has nothing but the employee number to go
        // by.
        row.Bind(std::make_shared<const ColumnSet>(std::vector<std::string>{"EMP_NO"}));
        row.Values()[0] = empNo;
        bank.FillBankLines(layout, row, totals, band);
        Lines lines;
        // The labels are read in print order as four text/amount pairs. ppLabel8 and ppLabel16
        // form the fourth pair, which the second-account line fills.
        for (const char* id : {"ppLabel20", "ppLabel1", "ppLabel2", "ppLabel5", "ppLabel6", "ppLabel7", "ppLabel8",
                               "ppLabel16"})
            lines.push_back(layout.Element(id).caption);
        return lines;
    }

    void Build() {
        // Clear, OpenChequeNumbers and then Build, in that order, on a fresh BankDistribution.
        BankDistribution bank({*c, session, run, ui});
        bank.Clear();
        bank.OpenChequeNumbers();
        bank.Build();
    }

    Lines BuildAndPrint(const std::string& empNo = "E001") {
        Build();
        // Printing uses a separate object from the one that built, so the printed lines must come
        // from what the build left behind it, not from the building object.
        BankDistribution bank({*c, session, run, ui});
        return Printed(bank, *c, session, run, empNo);
    }

    std::vector<std::string> DistributionRows(const std::string& userId) {
        // Lists a user's EMP_BKDS rows in a fixed order. Amounts are given by Money::ToString,
        // which the expectations show with four decimals.
        db::Cursor rows = c->Query(
            "SELECT EMPCODE,BANK_ID,BANK_AC_NO,AMOUNT FROM EMP_BKDS WHERE USERID=:USERID "
            "ORDER BY EMPCODE,BANK_ID,BANK_BRANCH,BANK_AC_NO",
            {db::Param::Text("USERID", userId)});
        std::vector<std::string> out;
        // Each row becomes "EMPCODE BANK_ID BANK_AC_NO AMOUNT". An empty account number leaves two
        // spaces, as in "E077 CASH  114.0000".
        while (rows.Next())
            out.push_back(rows.Text("EMPCODE") + " " + rows.Text("BANK_ID") + " " + rows.Text("BANK_AC_NO") + " " +
                          rows.Money("AMOUNT").ToString());
        return out;
    }

    std::unique_ptr<db::Connection> c;
    host::TSessionContext session;
    run::RunParameters run;
    ui::ScriptedUserInterface ui;
};

struct LinesCase {
    const char* name;
    std::vector<EmpBank> accounts;
    // The end-month basic pay is the whole bank payment, since no cheque or cash is set.
    const char* basic;  // one end-month result, paid by bank
    std::function<void(run::RunParameters&)> options;
    Lines lines;
    // The expected message texts, in the order the UI received them.
    std::vector<std::string> messages;
};

TEST_P(BankDistributionDbTest, AccountsPrintTheirShares) {
    const LinesCase cases[] = {
        {"one account takes the payment rounded",
         {{"DBS", "111", "300", "40", false}},
         "1000.005",
         {},
         {"BANK : DBS001 AC# : 111", "1,000.01", "", "", "", "", "", ""},
         // The tally compares at four decimals.
         {"Employee#E001 Bank amount not tally! NBANKAMT :1000.01"}},
        {"fixed amount and the rest",
         {{"DBS", "111", "300", "0", false}, {"OCBC", "222", "0", "0", false}},
         "1000",
         {},
         {"BANK : DBS001 AC# : 111", "300.00", "BANK : OCBC001 AC# : 222", "700.00", "", "", "", ""},
         {}},
        {"percentages with a remainder account",
         {{"DBS", "111", "0", "40", false}, {"OCBC", "222", "0", "60", true}},
         "1000.01",
         {},
         {"BANK : DBS001 AC# : 111", "400.00", "BANK : OCBC001 AC# : 222", "600.01", "", "", "", ""},
         {}},
        {"percentages without a remainder account lose a cent",
         {{"DBS", "111", "0", "30", false}, {"OCBC", "222", "0", "30", false}, {"UOB", "333", "0", "40", false}},
         "100.01",
         {},
         {"BANK : DBS001 AC# : 111", "30.00", "BANK : OCBC001 AC# : 222", "30.00", "BANK : UOB001 AC# : 333",
          "40.00", "", ""},
         {"Employee#E001 Bank amount not tally! NBANKAMT :100.00"}},
        // Only four lines print; had the fifth not counted, 800 would not tally.
        {"five accounts print four and all count",
         {{"B1", "1", "0", "20", false},
          {"B2", "2", "0", "20", false},
          {"B3", "3", "0", "20", false},
          {"B4", "4", "0", "20", false},
          {"B5", "5", "0", "20", true}},
         "1000",
         {},
         {"BANK : B1001 AC# : 1", "200.00", "BANK : B2001 AC# : 2", "200.00", "BANK : B3001 AC# : 3", "200.00",
          "BANK : B4001 AC# : 4", "200.00"},
         {}},
        {"amounts not printed",
         {{"DBS", "111", "300", "0", false}, {"OCBC", "222", "0", "0", false}},
         "1000",
         [](run::RunParameters& r) { r.PrintBankAmount = false; },
         {"BANK : DBS001 AC# : 111", "", "BANK : OCBC001 AC# : 222", "", "", "", "", ""},
         {}},
        {"bank lines off: nothing printed, nothing checked",
         {{"DBS", "111", "0", "30", false}, {"OCBC", "222", "0", "30", false}},
         "100.01",
         [](run::RunParameters& r) { r.CheckBoxBank = false; },
         {"", "", "", "", "", "", "", ""},
         {}},
    };
    for (const LinesCase& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case calls SetUp again for a new connection and resets the UI, so rows and messages
        // do not carry over from the previous case.
        SetUp();
        ui = ui::ScriptedUserInterface();
        testsupport::PayrollFixture f(*c);
        f.Employee("E001");
        Accounts(f, "E001", k.accounts);
        f.Payroll("202405", "E", "E001").Basic(k.basic);
        f.Write();
        // The options are applied after the fixture is written and before the build.
        if (k.options) k.options(run);
        EXPECT_EQ(BuildAndPrint(), k.lines);
        EXPECT_EQ(ui.Texts(Kind::Message), k.messages);
    }
}

// Cheques of the end-month and bonus results and cash, beside the bank
// payment, through the whole preview.
TEST_P(BankDistributionDbTest, ChequeAndCashLinesInThePreview) {
    testsupport::PayrollFixture f(*c);
    f.Employee("E001").Name("Tan Ah Kow").Account("DBS", "001", "111");
    f.Employee("E002").Name("Siti Aminah").Account("UOB", "002", "222");
    // E001's end-month cheque is 200, number 100232, with cash of 50. Its bonus cheque is 300,
    // number 100231.
    f.Payroll("202405", "E", "E001").Basic("1000").Cheque("200", 100232).Cash("50");
    f.Payroll("202405", "B", "E001").Basic("300").Cheque("300", 100231);
    f.Payroll("202405", "E", "E002").Basic("900").Cheque("100", 0);
    f.Write();
    // BonusBox takes the bonus results into the run, so E001's bank payment is 1000 + 300 − 500
    // cheques − 50 cash = 750.
    run.BonusBox = true;

    if (!worktable::BuildPayslipLines(*c, session, run, ui)) FAIL() << "build failed";
    PayslipBlocks blocks({*c, session, run, ui});
    PageCollector pages;
    PreviewPayslips(*c, session, run, ui, pages, "", &blocks);
    // One page per employee, for E001 and E002.
    ASSERT_EQ(pages.pages.size(), 2u);

    auto lines = [](const Page& page) {
        Lines out;
        for (const char* id : {"ppLabel20", "ppLabel1", "ppLabel2", "ppLabel5", "ppLabel6", "ppLabel7", "ppLabel8",
                               "ppLabel16"}) {
            const TextRun* run = page.FindText(id);
            // A label that was not printed is not found, and FindText then gives null, read here
            // as an empty line.
            out.push_back(run ? run->text : "");
        }
        return out;
    };
    // CASH and CHEQ sort before the bank ids; bonus cheques come first.
    EXPECT_EQ(lines(pages.pages[0]), (Lines{"BANK : CASH AC# : ", "50.00", "BANK : CHEQ AC# : 100231,100232",
                                            "500.00", "BANK : DBS001 AC# : 111", "750.00", "", ""}));
    // Cheque number 0 is left out of the list.
    EXPECT_EQ(lines(pages.pages[1]),
              (Lines{"BANK : CHEQ AC# : ", "100.00", "BANK : UOB002 AC# : 222", "800.00", "", "", "", ""}));
    EXPECT_EQ(ui.Texts(Kind::Message), std::vector<std::string>{});
}

// Employees are distributed, written and printed in batches: every page
// must still carry its own employee's lines, the totals they are tallied
// against must be that employee's, and a batch that cannot be inserted whole
// is saved row by row.
TEST_P(BankDistributionDbTest, RunOfSeveralBatchesPrintsEachEmployeesOwnLines) {
    const bool pg = c->engine() == db::Engine::PostgreSQL;
    constexpr int kEmployees = 150;
    testsupport::PayrollFixture f(*c);
    // Formats n as "E" and three digits, for example 7 gives "E007" and 150 gives "E150".
    auto code = [](int n) {
        char text[8];
        std::snprintf(text, sizeof text, "E%03d", n);
        return std::string(text);
    };
    for (int n = 1; n <= kEmployees; ++n) {
        const std::string empNo = code(n);
        // Names in reverse, so that the name sort prints the codes backwards.
        f.Employee(empNo).Name("Name " + code(kEmployees + 1 - n));
        if (n == 77) {
            // A cash account of its own: the cash of the run adds to its row.
            Accounts(f, empNo.c_str(), {{"DBS", "7700", "0", "90", false}});
            f.Row("EMP_BNK", {{"EMP_CODE", empNo}, {"BANK_ID", "CASH"}, {"BANK_BRANCH", ""}, {"BANK_AC_NO", ""},
                              {"BANK_CODE", empNo}, {"AMOUNT", "0"}, {"PERCENT", "10"}});
        } else {
            // Each other employee has one DBS account numbered n·100, for example E005 gives
            // "500".
            Accounts(f, empNo.c_str(), {{"DBS", std::to_string(n * 100).c_str(), "0", "100", false}});
        }
        auto& pay = f.Payroll("202405", "E", empNo).Basic(std::to_string(1000 + n));
        // Every tenth employee also gets a cheque of 100, numbered 500000 + n. Every seventh gets
        // cash of 7.
        if (n % 10 == 0) pay.Cheque("100", 500000 + n);
        if (n % 7 == 0) pay.Cash("7");
    }
    f.Write();
    // A row the server refuses, in the middle of a batch.
    if (pg) c->ExecuteRaw("ALTER TABLE EMP_BKDS ADD CONSTRAINT refuses_e033 CHECK (EMPCODE <> 'E033')");
    // Sort 1, the name sort, as in the statement tests.
    run.DBRadioGroupSort = 1;
    run.wwDBLookupComboDlg1 = "";
    run.wwDBLookupComboDlg2 = "ZZZ";

    if (!worktable::BuildPayslipLines(*c, session, run, ui)) FAIL() << "build failed";
    PayslipBlocks blocks({*c, session, run, ui});
    PageCollector pages;
    PreviewPayslips(*c, session, run, ui, pages, "", &blocks);
    ASSERT_EQ(pages.pages.size(), static_cast<std::size_t>(kEmployees));

    const std::vector<std::string> rows = DistributionRows("ADMIN");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "E077 CASH  114.0000"), rows.end());  // 10 % of 1,070 and 7
    // E140 has both a cheque and cash; its cheque row keeps the cheque number as the account
    // number.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "E140 CHEQ 500140 100.0000"), rows.end());

    for (int page = 0; page < kEmployees; ++page) {
        const int n = kEmployees - page;
        SCOPED_TRACE(code(n));
        const TextRun* run = pages.pages[static_cast<std::size_t>(page)].FindText("ppLabel20");
        const std::string first = run ? run->text : "";
        // On PostgreSQL, E033's rows were refused, so nothing prints on its page.
        if (n == 33 && pg) {
            EXPECT_EQ(first, "");
        } else if (n % 7 == 0) {
            EXPECT_EQ(first, "BANK : CASH AC# : ");
        } else if (n % 10 == 0) {
            EXPECT_EQ(first, "BANK : CHEQ AC# : " + std::to_string(500000 + n));
        } else {
            EXPECT_EQ(first, "BANK : DBS001 AC# : " + std::to_string(n * 100));
        }
    }
    if (pg) {
        const std::vector<std::string> messages = ui.Texts(Kind::Message);
        ASSERT_EQ(messages.size(), 2u);
        // The first message reports the refused save and ends with the employee. The second
        // reports the tally failure, since 0.00 was saved for E033.
        EXPECT_TRUE(messages[0].ends_with(" Employee#E033")) << messages[0];
        EXPECT_EQ(messages[1], "Employee#E033 Bank amount not tally! NBANKAMT :0.00");
    } else {
        EXPECT_EQ(ui.Texts(Kind::Message), std::vector<std::string>{});
    }
}

TEST_P(BankDistributionDbTest, ChequeNumbersOfTheRunsCycles) {
    testsupport::PayrollFixture f(*c);
    f.Employee("E001");
    f.Payroll("202405", "E", "E001").Basic("1000").Cheque("100", 1111);
    f.Payroll("202405", "S", "E001").Basic("500").Cheque("100", 2222);
    f.Payroll("202405", "B", "E001").Basic("500").Cheque("100", 3333);
    // Period 202404 is never selected, because every cheque condition binds PERIOD to the run's
    // period.
    f.Payroll("202404", "S", "E001").Basic("500").Cheque("100", 4444);  // another period
    f.Write();
    const struct {
        const char* name;
        int radio;
        bool spec;
        const char* numbers;
    } cases[] = {
        {"special period: the special cycle only", 2, false, "2222"},
        {"end month", 1, false, "1111"},
        {"end month with special", 1, true, "1111,2222"},
        {"bonus period", 3, false, "3333"},
    };
    for (const auto& k : cases) {
        run.RadioGroup1 = k.radio;
        // Only OpenChequeNumbers is needed before ChequeNumbers; no build runs in this test.
        run.CycleCode = run::RunParameters::CycleCodeOf(k.radio);
        run.SpecBox = k.spec;
        BankDistribution bank({*c, session, run, ui});
        bank.OpenChequeNumbers();
        EXPECT_EQ(bank.ChequeNumbers("E001"), k.numbers) << k.name;
    }
}

TEST_P(BankDistributionDbTest, FixedAboveTheBankPaymentPrintsNothingAndKeepsTheLastBuild) {
    testsupport::PayrollFixture f(*c);
    f.Employee("E001").Name("Tan Ah Kow");
    Accounts(f, "E001", {{"DBS", "111", "300", "0", false}, {"OCBC", "222", "0", "0", false}});
    f.Payroll("202405", "E", "E001").Basic("1000");
    f.Write();
    // The first build gives DBS 300 fixed and OCBC the remaining 700, written as two rows.
    ASSERT_EQ(BuildAndPrint()[3], "700.00");
    const std::vector<std::string> before = DistributionRows("ADMIN");
    ASSERT_EQ(before.size(), 2u);

    // A fixed 300 + 800 = 1100 is now above the 1000 payment.
    c->Execute("UPDATE EMP_BNK SET AMOUNT=800 WHERE BANK_ID='OCBC'");
    if (!worktable::BuildPayslipLines(*c, session, run, ui)) FAIL() << "build failed";
    PayslipBlocks blocks({*c, session, run, ui});
    PageCollector pages;
    try {
        PreviewPayslips(*c, session, run, ui, pages, "", &blocks);
        ADD_FAILURE() << "no error";
    } catch (const FixedAmountError& e) {
        EXPECT_STREQ(e.what(), "Employee #E001 Fixed Amount cannot greater than nett wages!");
    }
    // The error stops the preview before any page is added.
    EXPECT_TRUE(pages.pages.empty());
    // The preparation emptied the rows before the failed build; a build that
    // fails on its own leaves them as they were.
    EXPECT_EQ(DistributionRows("ADMIN"), std::vector<std::string>{});
    c->Execute("UPDATE EMP_BNK SET AMOUNT=0 WHERE BANK_ID='OCBC'");
    // With the OCBC amount back at 0, this build restores the two rows saved as before.
    BuildAndPrint();
    c->Execute("UPDATE EMP_BNK SET AMOUNT=800 WHERE BANK_ID='OCBC'");
    BankDistribution bank({*c, session, run, ui});
    // A build on its own, without Clear, throws and leaves the earlier rows in place.
    EXPECT_THROW(bank.Build(), FixedAmountError);
    EXPECT_EQ(DistributionRows("ADMIN"), before);
}

TEST_P(BankDistributionDbTest, QueryWithoutEmployeesSaysSoAndStillWritesCheques) {
    testsupport::PayrollFixture f(*c);
    f.Employee("E001").Account("DBS", "001", "111");
    f.Payroll("202405", "E", "E001").Basic("1000").Cheque("100", 5);
    f.Write();
    // Neither bound takes in E001, so the employee query returns no rows.
    run.wwDBLookupComboDlg1 = "X000";  // nobody in range
    run.wwDBLookupComboDlg2 = "X999";
    Build();
    EXPECT_EQ(ui.Texts(Kind::Message), std::vector<std::string>{"Query return zero count!"});
    // Cheques and cash cover every employee of the period, in range or not.
    EXPECT_EQ(DistributionRows("ADMIN"), std::vector<std::string>{"E001 CHEQ 5 100.0000"});
}

// Two clerks preview the same period at once, with different cycles: each
// build replaces only its own user's rows, and each prints its own lines.
TEST_P(BankDistributionDbTest, TwoUsersBuildAndPrintInterleaved) {
    testsupport::PayrollFixture f(*c);
    f.Users({"ADMIN", "CLERK"});
    f.Employee("E001").Account("DBS", "001", "111");
    f.Payroll("202405", "E", "E001").Basic("1000");
    f.Payroll("202405", "B", "E001").Basic("300").Cheque("100", 42);
    f.Write();
    // A second connection on the same database, so the two users' builds and prints interleave
    // across connections.
    std::unique_ptr<db::Connection> second = db::Connection::Open(GetParam().Options());

    const host::TSessionContext admin = testsupport::StandardSession("ADMIN");
    const host::TSessionContext clerk = testsupport::StandardSession("CLERK");
    run::RunParameters withBonus = run;
    withBonus.BonusBox = true;
    ui::ScriptedUserInterface clerkUi;
    BankDistribution a({*c, admin, withBonus, ui});
    BankDistribution b({*second, clerk, run, clerkUi});
    a.OpenChequeNumbers();
    b.OpenChequeNumbers();

    // The admin's run includes the bonus, so the bonus cheque 42 prints and the bank takes 1000 +
    // 300 − 100 = 1200. The clerk's run, without the bonus, takes only 1000.
    const Lines adminLines{"BANK : CHEQ AC# : 42", "100.00", "BANK : DBS001 AC# : 111", "1,200.00", "", "", "", ""};
    const Lines clerkLines{"BANK : DBS001 AC# : 111", "1,000.00", "", "", "", "", "", ""};
    a.Clear();
    a.Build();
    b.Clear();
    b.Build();
    EXPECT_EQ(Printed(a, *c, admin, withBonus, "E001"), adminLines);
    EXPECT_EQ(Printed(b, *second, clerk, run, "E001"), clerkLines);
    // A second build by the admin must leave the clerk's rows untouched.
    a.Build();
    EXPECT_EQ(Printed(b, *second, clerk, run, "E001"), clerkLines);
    // Clearing the clerk's rows must leave the admin's rows in place.
    b.Clear();
    EXPECT_EQ(Printed(a, *c, admin, withBonus, "E001"), adminLines);
    EXPECT_EQ(ui.Texts(Kind::Message), std::vector<std::string>{});
    EXPECT_EQ(clerkUi.Texts(Kind::Message), std::vector<std::string>{});
}

// A row that cannot be saved is reported with its employee; the rows around
// it are kept. Only PostgreSQL enforces the column's length.
TEST_P(BankDistributionDbTest, RowThatCannotBeSavedIsReportedAndSkipped) {
    // On SQLite the test stops here, since the over-long bank id would be stored.
    if (c->engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite stores text of any length";
    BankDistribution bank({*c, session, run, ui});
    // All four adds run in one transaction. The refused row must not stop the others from being
    // kept at Commit.
    c->Begin();
    bank.AddDistributionAmount("E001", "DBS", "001", M("10"), "111");
    bank.AddDistributionAmount("E001", "TOO LONG", "001", M("20"), "222");
    // The same employee, bank, branch and account adds to the existing row: 10 + 5 gives 15.
    bank.AddDistributionAmount("E001", "DBS", "001", M("5"), "111");  // adds to the first row
    // A zero amount writes no row, so E002 does not appear.
    bank.AddDistributionAmount("E002", "CASH", "", Money(), "");      // nothing for 0
    c->Commit();
    EXPECT_EQ(DistributionRows("ADMIN"), std::vector<std::string>{"E001 DBS 111 15.0000"});
    const std::vector<std::string> messages = ui.Texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].ends_with(" Employee#E001")) << messages[0];
}

// The second-account line of the sites that keep one in EMPMISC, with the
// employee's allowances of the run.
TEST_P(BankDistributionDbTest, SecondAccountLineFromEmployeeMisc) {
    testsupport::PayrollFixture f(*c);
    f.Employee("E001").Account("DBS", "001", "111");
    // The run's net is 1000 + 200 − 350.5 = 849.50, which the DBS line takes.
    f.Payroll("202405", "E", "E001").Basic("1000").Allowance("TRANS", "200").Deduction("LOAN", "350.5");
    // The bonus cycle is not in this run (BonusBox is off), so its 999 allowance is left out.
    f.Payroll("202405", "B", "E001").Basic("100").Allowance("TRANS", "999");  // not in the run
    // CHAR11, CHAR12 and CHAR13 supply the bank id, branch and account number that print in the
    // fourth pair.
    f.Row("EMPMISC", {{"EMP_NO", "E001"}, {"CHAR11", "POSB"}, {"CHAR12", "009"}, {"CHAR13", "555"}});
    f.Write();
    session.Site.SecondAccountLine = true;
    EXPECT_EQ(BuildAndPrint(),
              (Lines{"BANK : DBS001 AC# : 111", "849.50", "", "", "", "", "BANK : POSB009 AC# : 555", "150.50"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, BankDistributionDbTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace report
