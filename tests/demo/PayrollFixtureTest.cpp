/*
 * Checks, once per available database engine, that PayrollFixture turns a few builder calls into
 * consistent payroll rows, and that its stated mode writes rows exactly as given. Each test
 * creates a connection from its EngineCase and builds rows, calling Write where the builder is
 * used. It then reads columns back through the Text and Amount helpers and compares them with
 * figures traced by hand. Violated runs every result invariant from PayrollInvariants and gathers
 * the names of those with offending rows, so a consistent build expects an empty set and a
 * deliberately inconsistent one expects exactly the broken rules.
 */
#include "support/PayrollFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PayrollInvariants.h"
#include "support/TestDatabase.h"

namespace {

using testsupport::EngineCase;
using testsupport::PayrollFixture;

// Reads one column of the first row only; the "<no row>" marker lets a test assert absence with
// the same EXPECT_EQ it uses for values. Aggregates such as COUNT(*) always return a row, so they
// yield "0" rather than the marker.
std::string Text(db::Connection& c, const std::string& sql, const std::string& column) {
    db::Cursor cursor = c.Query(sql);
    return cursor.Next() ? cursor.Text(column) : "<no row>";
}

// Like Text, but formats the column as money; the expectations show four decimal places, so 3200
// reads back as "3200.0000".
std::string Amount(db::Connection& c, const std::string& sql, const std::string& column) {
    db::Cursor cursor = c.Query(sql);
    return cursor.Next() ? cursor.Money(column).ToString() : "<no row>";
}

// A std::set makes the comparison independent of the order in which ResultInvariants lists its
// rules; only a positive count matters here, and the collected examples are ignored.
std::set<std::string> Violated(db::Connection& c) {
    std::set<std::string> names;
    for (const demotest::Invariant& i : demotest::ResultInvariants())
        if (demotest::Check(c, i).count > 0) names.insert(i.name);
    return names;
}

// Parameterised by engine, so each test body runs once per entry of AvailableEngines.
class PayrollFixtureTest : public ::testing::TestWithParam<EngineCase> {};

TEST_P(PayrollFixtureTest, StatesAnEmployerAnEmployeeAndAPayrollRowInAFewLines) {
    auto c = GetParam().Create();
    PayrollFixture f(*c);
    f.Company("2024", "Acme Pte Ltd");
    f.Employee("E001").Name("Tan Ah Kow").PayType("M");
    // Cpf takes the employee share first: 600 from the employee and 510 from the employer give
    // TOTAL_CPF 1110. The deduction is stated positive but stored negative.
    f.Payroll("202405", "E", "E001").Basic("3000").Cpf("600", "510").Allowance("TRANS", "200").Deduction("CDAC", "1.50");
    f.Write();

    // The key is period, cycle and employee code, the same triple every invariant joins on.
    const std::string row = "SELECT * FROM P_HTRX WHERE PERIOD = '202405' AND CYCLE = 'E' AND EMPCODE = 'E001'";
    // Derived as a payroll run leaves them: 3000 + 200 gross; less 600 CPF and
    // the 1.50 fund deduction; all of it to the bank.
    EXPECT_EQ(Amount(*c, row, "GROSS_WAGE"), "3200.0000");
    EXPECT_EQ(Amount(*c, row, "TOTAL_ALLOWANCE"), "200.0000");
    // Stored negative, so NETT_WAGE is 3200 - 600 + (-1.5) = 2598.5.
    EXPECT_EQ(Amount(*c, row, "TOTAL_DEDUCTION"), "-1.5000");
    EXPECT_EQ(Amount(*c, row, "NETT_WAGE"), "2598.5000");
    EXPECT_EQ(Amount(*c, row, "BANKAMT"), "2598.5000");
    EXPECT_EQ(Amount(*c, row, "TOTAL_CPF"), "1110.0000");
    // P_DTRXAW holds both entries, +200 for the allowance and -1.50 for the deduction, so the sum
    // is 198.5 over two rows.
    EXPECT_EQ(Amount(*c, "SELECT COUNT(*) AS N, SUM(AMOUNT) AS S FROM P_DTRXAW", "S"), "198.5000");
    EXPECT_EQ(Text(*c, "SELECT COUNT(*) AS N FROM P_DTRXAW", "N"), "2");

    // The defaults the module's readers need.
    EXPECT_EQ(Text(*c, "SELECT COMPANY FROM PAYPARA1 WHERE YEAR = '2024'", "COMPANY"), "Acme Pte Ltd");
    EXPECT_EQ(Text(*c, "SELECT EMP_NAME FROM EMPLOYEE WHERE EMP_NO = 'E001'", "EMP_NAME"), "Tan Ah Kow");
    EXPECT_EQ(Text(*c, "SELECT PAY_TYPE FROM EMPLOYEE WHERE EMP_NO = 'E001'", "PAY_TYPE"), "M");
    // With no user named, the builder grants the employee to ADMIN.
    EXPECT_EQ(Text(*c, "SELECT USERID FROM EMPSERV WHERE EMP_NO = 'E001'", "USERID"), "ADMIN");
    EXPECT_EQ(Text(*c, "SELECT DESC1 FROM (SELECT \"DESC\" AS DESC1 FROM ALLOWNCE WHERE ALLOW_CODE = 'TRANS' AND "
                       "YEAR = '2024') x",
                   "DESC1"),
              "Transport Allowance");
    // Twelve calendar rows for the CLAIM pay group in 2024, one per month.
    EXPECT_EQ(Text(*c, "SELECT COUNT(*) AS N FROM PGRP_TRX WHERE PAY_GROUP = 'CLAIM' AND YEAR = 2024", "N"), "12");
    // The YTDEMPL record carries the same employee CPF of 600, which the rule pairing payroll rows
    // with YTDEMPL records requires.
    EXPECT_EQ(Text(*c, "SELECT COUNT(*) AS N FROM YTDEMPL WHERE EmployeeCPF = 600", "N"), "1");
    EXPECT_EQ(Violated(*c), std::set<std::string>{});
}

TEST_P(PayrollFixtureTest, WritesEveryDetailTableAndPaysByChequeAndCash) {
    auto c = GetParam().Create();
    PayrollFixture f(*c);
    // The remainder account row is filed with BANK_CODE equal to the employee code, as the check
    // at the end of this test shows.
    f.Employee("H007").Name("Siti Aminah binte Osman").PayType("H").PayGroup("HOURLY").Account("7171", "081", "123456");
    // The group named here also appears as an ALLOWNCE row of its own, checked below.
    f.PayCode("TAXI", "Taxi Fares").Fund("N").Group("TRAVEL");
    // Benefit marks the code with IS_ABSENT = 'X'.
    f.PayCode("MEDBEN", "Medical Benefit").Benefit();
    // Detail amounts multiply out as quantity times rate: overtime 4 × 18 = 72 and 2.5 × 24 = 60,
    // shift 3 × 15 = 45, lateness 1.5 × 12 = 18, absence 0.5 × 96 = 48, leave hours 8 × 12 = 96.
    f.Payroll("202403", "E", "H007")
        .Basic("1200")
        .PayDay("100")
        .HourlyRate("12")
        .Overtime("1", "OT 1.5X", "4", "18")
        .Overtime("2", "OT 2.0X", "2.5", "24")
        .Shift(1, "NIGHT", "3", "15")
        .RestDay("RDFULL", "1", "192")
        .NoPayDays("NPL", "1", "96")
        .NoPayHours("LATE", "1.5", "12")
        .Absence("ABSENT", "0.5", "96")
        .LeaveHours("PHPAY", "8", "12")
        .Allowance("TAXI", "35.40")
        .Allowance("MEDBEN", "80")
        .Deduction("LOAN", "100")
        .Cheque("500", 100231)
        .Cash("50");
    f.Write();

    const std::string row = "SELECT * FROM P_HTRX WHERE EMPCODE = 'H007'";
    // 1200 - (96 + 18 + 48) + (72 + 60) + 45 + 192 + (96 + 35.40 + 80) = 1618.40; less the loan 100;
    // 500 by cheque and 50 in cash, the rest to the bank.
    EXPECT_EQ(Amount(*c, row, "TOTAL_NPL"), "162.0000");
    EXPECT_EQ(Amount(*c, row, "OTAMT"), "132.0000");
    EXPECT_EQ(Amount(*c, row, "GROSS_WAGE"), "1618.4000");
    EXPECT_EQ(Amount(*c, row, "NETT_WAGE"), "1518.4000");
    EXPECT_EQ(Amount(*c, row, "CHEQAMT"), "500.0000");
    EXPECT_EQ(Amount(*c, row, "CASHAMT"), "50.0000");
    EXPECT_EQ(Amount(*c, row, "BANKAMT"), "968.4000");
    EXPECT_EQ(Text(*c, row, "CHEQNO"), "100231");
    // The 96 of leave hours lands in HOURLYAMT; an invariant requires the P_DTRXLV amount to equal
    // daily plus hourly and to match its P_DTRXAW entry.
    EXPECT_EQ(Amount(*c, "SELECT * FROM P_DTRXLV WHERE EMPCODE = 'H007'", "HOURLYAMT"), "96.0000");
    EXPECT_EQ(Text(*c, "SELECT GROUPCODE FROM ALLOWNCE WHERE ALLOW_CODE = 'TAXI'", "GROUPCODE"), "TRAVEL");
    EXPECT_EQ(Text(*c, "SELECT COUNT(*) AS N FROM ALLOWNCE WHERE ALLOW_CODE = 'TRAVEL'", "N"), "1");
    EXPECT_EQ(Text(*c, "SELECT IS_ABSENT FROM ALLOWNCE WHERE ALLOW_CODE = 'MEDBEN'", "IS_ABSENT"), "X");
    // Two Overtime calls with different codes give two PPARA_OT rows for the year.
    EXPECT_EQ(Text(*c, "SELECT COUNT(*) AS N FROM PPARA_OT WHERE YEAR = '2024'", "N"), "2");
    EXPECT_EQ(Text(*c, "SELECT BANK_CODE FROM EMP_BNK WHERE EMP_CODE = 'H007'", "BANK_CODE"), "H007");
    EXPECT_EQ(Violated(*c), std::set<std::string>{});
}

// A test can state totals that disagree with the details, as the module's
// "TOTAL NPL unmatched" check needs; the invariants see exactly those.
TEST_P(PayrollFixtureTest, StatedTotalsWinOverDerivedOnes) {
    auto c = GetParam().Create();
    PayrollFixture f(*c);
    // TotalNpl and Nett override what Write would derive, while the 99.99 no-pay detail still
    // lands in NPL_AMT.
    f.Payroll("202405", "E", "E002").Basic("3000").NoPayDays("NPL", "1", "99.99").TotalNpl("100").Nett("2400");
    f.Write();

    const std::string row = "SELECT * FROM P_HTRX WHERE EMPCODE = 'E002'";
    EXPECT_EQ(Amount(*c, row, "TOTAL_NPL"), "100.0000");
    EXPECT_EQ(Amount(*c, row, "NPL_AMT"), "99.9900");
    // Gross is derived from the stated TOTAL_NPL, not from the detail: 3000 - 100 = 2900.
    EXPECT_EQ(Amount(*c, row, "GROSS_WAGE"), "2900.0000");
    EXPECT_EQ(Amount(*c, row, "NETT_WAGE"), "2400.0000");
    EXPECT_EQ(Text(*c, "SELECT EMP_NAME FROM EMPLOYEE", "EMP_NAME"), "Employee E002");  // named by the payroll row
    // NETT_WAGE 2400 fails against 2900 - 0 + 0. TOTAL_NPL 100 fails against details of 99.99, a
    // gap of 0.01 over the half-cent tolerance. NPL_AMT equals its detail, so that rule does not
    // fire.
    EXPECT_EQ(Violated(*c), (std::set<std::string>{"NETT_WAGE = GROSS_WAGE - CPFEMPEE + TOTAL_DEDUCTION",
                                                   "TOTAL_NPL equals its no-pay day, no-pay hour and absence details"}));
}

// Stated rows are for rules that need exactly the rows a test names: the
// builder's completion must not reach them, nor must they wait for Write.
TEST_P(PayrollFixtureTest, StatedRowsAreWrittenAtOnceAndNotCompleted) {
    auto c = GetParam().Create();
    PayrollFixture f(*c);
    // Overrides are column name/value pairs; the last argument is the user granted the employee,
    // here HR2 in place of ADMIN.
    f.Stated().Employee("E0001", "H", {{"FCURR_CODE", "USD"}}, "HR2");
    // A std::nullopt value writes SQL NULL, which the IS NULL query below confirms.
    f.Stated().Payroll("E0001", "E", {{"NETT_WAGE", "-1"}, {"GROSS_WAGE", std::nullopt}});
    // The detail names a pay code that no table defines, and stated mode leaves it that way.
    f.Stated().Detail("P_DTRXAW", "E0001", "E", {{"ALLW_DED_CODE", "NOSUCH"}, {"AMOUNT", "7"}});
    f.Stated().PayCode("MEAL", "MEAL ALLOWANCE", {{"IS_FUND", "Y"}});

    // No Write call follows, so these rows are readable at once; 202405 is the period used when a
    // stated row names none.
    const std::string row = "SELECT * FROM P_HTRX WHERE PERIOD = '202405' AND CYCLE = 'E' AND EMPCODE = 'E0001'";
    EXPECT_EQ(Amount(*c, row, "BASIC"), "1000.0000");  // the default
    EXPECT_EQ(Amount(*c, row, "NETT_WAGE"), "-1.0000");  // stated, though nothing adds up to it
    EXPECT_EQ(Amount(*c, row, "TOTAL_ALLOWANCE"), "0.0000");  // not derived from the detail row
    EXPECT_EQ(Text(*c, row + " AND GROSS_WAGE IS NULL", "EMPCODE"), "E0001");
    EXPECT_EQ(Text(*c, "SELECT FCURR_CODE FROM EMPLOYEE WHERE EMP_NO = 'E0001'", "FCURR_CODE"), "USD");
    // Columns the test did not name still get defaults: a name built from the code and, below, a
    // salary of 3000.
    EXPECT_EQ(Text(*c, "SELECT EMP_NAME FROM EMPLOYEE WHERE EMP_NO = 'E0001'", "EMP_NAME"), "NAME E0001");
    EXPECT_EQ(Amount(*c, "SELECT * FROM EMPSERV WHERE EMP_NO = 'E0001' AND USERID = 'HR2'", "NEW_SALARY"),
              "3000.0000");
    EXPECT_EQ(Text(*c, "SELECT DESC1 FROM (SELECT \"DESC\" AS DESC1 FROM ALLOWNCE WHERE ALLOW_CODE = 'MEAL' AND "
                       "YEAR = '2024') x",
                   "DESC1"),
              "MEAL ALLOWANCE");
    // Nothing the builder would have added.
    EXPECT_EQ(Text(*c, "SELECT USERID FROM EMPSERV WHERE USERID = 'ADMIN'", "USERID"), "<no row>");
    EXPECT_EQ(Text(*c, "SELECT ALLOW_CODE FROM ALLOWNCE WHERE ALLOW_CODE = 'NOSUCH'", "ALLOW_CODE"), "<no row>");
    EXPECT_EQ(Text(*c, "SELECT YEAR FROM PAYPARA1", "YEAR"), "<no row>");
    // With no YTDEMPL record, this row would break the YTDEMPL pairing rule; this test does not
    // run the invariants.
    EXPECT_EQ(Text(*c, "SELECT EMPCODE FROM YTDEMPL", "EMPCODE"), "<no row>");
}

INSTANTIATE_TEST_SUITE_P(Engines, PayrollFixtureTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so each hyphen in an engine name becomes an
                             // underscore.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

}  // namespace
