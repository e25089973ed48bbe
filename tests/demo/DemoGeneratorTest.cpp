/*
 * Generates a demo payroll database once per available engine and checks it against the payroll
 * invariants, a list of features the payslip reads, the per-user employee subsets and the report's
 * row counts. Other tests use fresh databases: autoinc numbering after the demo rows, identical
 * data across engines for one seed, stopping from the progress callback, and rejection of bad
 * options before any write. The shared databases are only read; tests that write or that need a
 * different seed create their own connection.
 */
#include "demo/DemoGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "PayrollInvariants.h"
#include "demo/CpfRules.h"
#include "support/TestDatabase.h"

namespace {

using testsupport::EngineCase;

// Used both as the generated count and as the expected count of EMPLOYEE rows, ADMIN EMPSERV rows,
// e-mail addresses and payslip passwords.
constexpr int kEmployees = 500;

// June: the results cover January's annual wage supplement, March's bonus and
// two months with five Fridays (a fifth weekly run).
demo::DemoOptions Options(std::uint64_t seed = 1) { return {kEmployees, "202406", seed, {"ADMIN", "HR2"}}; }

// A cached demo database together with the report GenerateDemo returned for it.
struct Generated {
    std::unique_ptr<db::Connection> connection;
    demo::DemoReport report;
};

// One database per engine, generated once for all the tests of that engine.
Generated& DemoDatabase(const EngineCase& engine) {
    // The static map lives for the whole test run and is keyed by engine name. Every parameterised
    // test on one engine therefore reads the same data, and none of them may write to it.
    static std::map<std::string, Generated> databases;
    Generated& g = databases[engine.name];
    // operator[] inserts an empty entry on first use; a null connection marks an engine not
    // generated yet.
    if (!g.connection) {
        g.connection = engine.Create();
        g.report = demo::GenerateDemo(*g.connection, Options());
    }
    return g;
}

// Every query passed here aliases its value as N; a query that yields no row gives -1, which fails
// any check of at least 1.
long long Count(db::Connection& c, const std::string& sql) {
    db::Cursor cursor = c.Query(sql);
    return cursor.Next() ? cursor.Int("N") : -1;
}

// Order-independent checksum of the key tables: every value the same text on
// both engines (amounts as exact ten-thousandths, logicals as 0/1).
std::uint64_t Checksum(db::Connection& c) {
    // Columns grouped by how they are rendered into text, so both engines produce identical
    // strings for the same values.
    struct KeyTable {
        const char* table;
        std::vector<const char*> texts;
        std::vector<const char*> numbers;
        std::vector<const char*> logicals;
    };
    static const std::vector<KeyTable> kTables = {
        {"EMPLOYEE", {"EMP_NO", "EMP_NAME", "NEW_IC", "HIRED_DATE", "TERMINATION_DATE", "PAY_GROUP", "BANK_AC_NO"}, {}, {}},
        {"EMPSERV", {"EMP_NO", "USERID"}, {"NEW_SALARY", "AGE"}, {}},
        {"EMP_BNK", {"EMP_CODE", "BANK_ID", "BANK_AC_NO", "BANK_CODE"}, {"AMOUNT", "PERCENT"}, {}},
        {"P_HTRX",
         {"PERIOD", "CYCLE", "EMPCODE"},
         {"PAYDAY", "BASIC", "GROSS_WAGE", "NETT_WAGE", "CPFEMPEE", "CPFEMPER", "BANKAMT", "CHEQAMT", "CASHAMT", "CHEQNO"},
         {}},
        {"P_DTRXAW", {"PERIOD", "CYCLE", "EMPCODE", "ALLW_DED_CODE"}, {"NO", "AMOUNT"}, {}},
        {"EMP_LVTX", {"FIN_PERIOD", "EMPCODE", "LEAVE_CODE", "MONTH"}, {"TXTAKE", "TXBALANCE"}, {}},
        {"MEDICAL", {"EMPCODE", "MEDICAL_CODE", "PERIOD_TO_TRANSFER", "MEDICAL_DATE"}, {"EMPLOYER_AMOUNT"},
         {"TRANSFER_TO_PAYROLL", "CLAIM_APPROVED"}},
    };
    // Hashes each byte by xor then multiply, giving a 64-bit value per row string.
    auto fnv = [](const std::string& s) {
        std::uint64_t h = 1469598103934665603ULL;
        for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ULL;
        return h;
    };
    // Unsigned addition wraps and is commutative, so the total does not depend on the order SELECT
    // * returns rows in.
    std::uint64_t sum = 0;
    for (const KeyTable& t : kTables) {
        db::Cursor cursor = c.Query(std::string("SELECT * FROM ") + t.table);
        while (cursor.Next()) {
            // Starting with the table name keeps equal values in different tables from hashing
            // alike.
            std::string row = t.table;
            // The <null> marker keeps a NULL distinct from an empty string.
            for (const char* col : t.texts) row += std::string("|") + (cursor.IsNull(col) ? "<null>" : cursor.Text(col));
            // Raw() is the amount as an integer count of ten-thousandths, for example 12.5 gives
            // 125000, so no floating-point formatting differs between engines.
            for (const char* col : t.numbers) row += "|" + std::to_string(cursor.Money(col).Raw());
            for (const char* col : t.logicals) row += cursor.Bool(col) ? "|1" : "|0";
            sum += fnv(row);
        }
    }
    return sum;
}

// gtest accepts only letters, digits and underscores in parameter names, so "sqlite-file" is
// reported as "sqlite_file".
std::string EngineName(const ::testing::TestParamInfo<EngineCase>& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == '-') ch = '_';
    return n;
}

class DemoDatabaseTest : public ::testing::TestWithParam<EngineCase> {};

TEST_P(DemoDatabaseTest, MeetsEveryInvariantForEveryEmployee) {
    Generated& g = DemoDatabase(GetParam());
    // Invariants are checked for user ADMIN over the periods 202401 to 202406, with the June 2024
    // ordinary-wage ceiling passed as text.
    demotest::DemoScope scope{"ADMIN", "202401", "202406", demo::cpf::OrdinaryWageCeiling(2024, 6).ToString()};
    for (const demotest::Invariant& invariant : demotest::DemoInvariants(scope)) {
        demotest::Violations v = demotest::Check(*g.connection, invariant);
        std::string examples;
        for (const std::string& e : v.examples) examples += "\n    " + e;
        // Each failing invariant is reported with its count of violations and its example rows,
        // one per indented line.
        EXPECT_EQ(v.count, 0) << invariant.name << examples;
    }
}

// Each feature the payslip module reads occurs at least this often; a demo
// database that lost one would leave some reader of the module without data.
TEST_P(DemoDatabaseTest, ExercisesEveryFeatureThePayslipReads) {
    Generated& g = DemoDatabase(GetParam());
    // Builds the row count for one allowance or deduction code; the code is pasted into the
    // literal, so only fixed codes are passed.
    auto aw = [](const std::string& code) {
        return "SELECT COUNT(*) AS N FROM P_DTRXAW WHERE ALLW_DED_CODE = '" + code + "'";
    };
    struct Feature {
        std::string name;
        std::string sql;
        long long atLeast;
    };
    // Thresholds follow what the generator must produce: 24 CLAIM calendar rows are 12 months in
    // each of two years, 9 is the number of listed code categories, and kEmployees means every
    // employee.
    std::vector<Feature> features = {
        {"company rows of the year and the year before",
         "SELECT COUNT(*) AS N FROM PAYPARA1 WHERE YEAR IN ('2023', '2024') AND PAY_MESSAGE1 IS NOT NULL", 2},
        {"CLAIM pay group calendar of both years", "SELECT COUNT(*) AS N FROM PGRP_TRX WHERE PAY_GROUP = 'CLAIM'", 24},
        {"leave years", "SELECT COUNT(*) AS N FROM LEAVESET", 2},
        {"code categories DEP CST CAT DIV SEC COM OCU MED LEA",
         "SELECT COUNT(DISTINCT CATEGORY) AS N FROM CODE WHERE CATEGORY IN ('DEP', 'CST', 'CAT', 'DIV', 'SEC', "
         "'COM', 'OCU', 'MED', 'LEA')",
         9},
        {"reserved and saved queries", "SELECT COUNT(*) AS N FROM QUERYHD", 8},
        {"saved query lines", "SELECT COUNT(*) AS N FROM QUERY", 1},
        {"field dictionary", "SELECT COUNT(*) AS N FROM RTABLE WHERE NO2 > 0", 20},
        {"choice lists", "SELECT COUNT(DISTINCT TYPE) AS N FROM LIST", 7},
        {"benefit scheme bands", "SELECT COUNT(*) AS N FROM MEDTBL", 6},
        {"mid-month rows", "SELECT COUNT(*) AS N FROM P_HTRX WHERE CYCLE = 'M'", 1},
        {"end-month rows", "SELECT COUNT(*) AS N FROM P_HTRX WHERE CYCLE = 'E'", 1},
        {"bonus rows", "SELECT COUNT(*) AS N FROM P_HTRX WHERE CYCLE = 'B'", 1},
        {"special rows", "SELECT COUNT(*) AS N FROM P_HTRX WHERE CYCLE = 'S'", 1},
        {"claims-1 rows", "SELECT COUNT(*) AS N FROM P_HTRX WHERE CYCLE = 'C'", 1},
        {"claims-2 rows", "SELECT COUNT(*) AS N FROM P_HTRX WHERE CYCLE = 'D'", 1},
        {"week 1 rows", "SELECT COUNT(*) AS N FROM P_HTRX WHERE CYCLE = '1'", 1},
        {"week 4 rows", "SELECT COUNT(*) AS N FROM P_HTRX WHERE CYCLE = '4'", 1},
        {"week 5 rows", "SELECT COUNT(*) AS N FROM P_HTRX WHERE CYCLE = '5'", 1},
        {"salaried, daily and hourly pay types",
         "SELECT COUNT(DISTINCT e.PAY_TYPE) AS N FROM P_HTRX h JOIN EMPLOYEE e ON e.EMP_NO = h.EMPCODE", 3},
        {"leavers with results this year",
         "SELECT COUNT(*) AS N FROM EMPLOYEE e WHERE e.TERMINATION_DATE IS NOT NULL AND EXISTS (SELECT 1 FROM "
         "P_HTRX h WHERE h.EMPCODE = e.EMP_NO)",
         1},
        {"leavers of last year, without results",
         "SELECT COUNT(*) AS N FROM EMPLOYEE e WHERE e.TERMINATION_DATE < '2024-01-01'", 1},
        {"joiners of this year", "SELECT COUNT(*) AS N FROM EMPLOYEE WHERE HIRED_DATE >= '2024-01-01'", 1},
        {"overtime at two rates in one row",
         "SELECT COUNT(*) AS N FROM P_HTRX h WHERE (SELECT COUNT(*) FROM P_DTRXOT o WHERE o.PERIOD = h.PERIOD AND "
         "o.CYCLE = h.CYCLE AND o.EMPCODE = h.EMPCODE) >= 2",
         1},
        {"shifts", "SELECT COUNT(*) AS N FROM P_DTRXSF", 1},
        {"rest days", "SELECT COUNT(*) AS N FROM P_DTRXRD", 1},
        {"no-pay days", "SELECT COUNT(*) AS N FROM P_DTRXND", 1},
        {"no-pay hours", "SELECT COUNT(*) AS N FROM P_DTRXNH", 1},
        {"absences", "SELECT COUNT(*) AS N FROM P_DTRXAS", 1},
        {"leave paid by the day", "SELECT COUNT(*) AS N FROM P_DTRXLV WHERE DAILYAMT > 0 AND DAY > 0", 1},
        {"leave paid by the hour", "SELECT COUNT(*) AS N FROM P_DTRXLV WHERE HOURLYAMT > 0 AND HOUR > 0", 1},
        {"transport allowance", aw("TRANS"), 1},
        {"meal allowance with days and rate", aw("MEAL") + " AND FREQUENCY > 0 AND RATE > 0", 1},
        {"shift-related allowance", aw("SHFMEAL"), 1},
        {"site allowance of weekly runs", aw("SITEALW"), 1},
        {"two members of a group in one row",
         "SELECT COUNT(*) AS N FROM P_DTRXAW a WHERE a.ALLW_DED_CODE = 'TAXI' AND EXISTS (SELECT 1 FROM P_DTRXAW b "
         "WHERE b.PERIOD = a.PERIOD AND b.CYCLE = a.CYCLE AND b.EMPCODE = a.EMPCODE AND b.ALLW_DED_CODE = "
         "'MILEAGE')",
         1},
        {"group code of the members", "SELECT COUNT(*) AS N FROM ALLOWNCE WHERE GROUPCODE = 'TRAVEL'", 2},
        {"benefit entries",
         "SELECT COUNT(*) AS N FROM P_DTRXAW a JOIN ALLOWNCE w ON w.ALLOW_CODE = a.ALLW_DED_CODE AND w.YEAR = "
         "substr(a.PERIOD, 1, 4) WHERE w.IS_ABSENT = 'X'",
         1},
        {"CDAC", aw("CDAC"), 1},
        {"MOSQ", aw("MOSQ"), 1},
        {"SINDA", aw("SINDA"), 1},
        {"EUCF", aw("EUCF"), 1},
        {"fund shares in mid-month rows",
         "SELECT COUNT(*) AS N FROM P_DTRXAW WHERE CYCLE = 'M' AND ALLW_DED_CODE IN ('CDAC', 'MOSQ', 'EUCF', "
         "'SINDA')",
         1},
        {"loan repayments", aw("LOAN"), 1},
        {"bonus and special payments", "SELECT COUNT(*) AS N FROM P_DTRXAW WHERE ALLW_DED_CODE IN ('AWS', 'BONUS', "
                                       "'INCENT')", 3},
        {"CPF on additional wages", "SELECT COUNT(*) AS N FROM YTDEMPL WHERE CPFAWWAGE > 0", 1},
        {"CPF above the age of 55",
         "SELECT COUNT(*) AS N FROM P_HTRX h JOIN EMPSERV s ON s.EMP_NO = h.EMPCODE AND s.USERID = 'ADMIN' WHERE "
         "s.AGE > 55 AND h.CPFEMPEE > 0",
         1},
        {"wages above the ordinary-wage ceiling",
         "SELECT COUNT(*) AS N FROM P_HTRX WHERE CYCLE = 'E' AND CPF_WAGE > 0 AND GROSS_WAGE > 7000", 1},
        {"foreign worker levy", "SELECT COUNT(*) AS N FROM P_HTRX WHERE FWL > 0", 1},
        {"cheque payments", "SELECT COUNT(*) AS N FROM P_HTRX WHERE CHEQAMT > 0 AND CHEQNO > 0", 1},
        {"cash payments", "SELECT COUNT(*) AS N FROM P_HTRX WHERE CASHAMT > 0 AND BANKAMT = 0", 1},
        {"bank and cash payments", "SELECT COUNT(*) AS N FROM P_HTRX WHERE CASHAMT > 0 AND BANKAMT > 0", 1},
        {"single accounts",
         "SELECT COUNT(*) AS N FROM (SELECT EMP_CODE FROM EMP_BNK GROUP BY EMP_CODE HAVING COUNT(*) = 1) x", 1},
        {"fixed-amount splits", "SELECT COUNT(*) AS N FROM EMP_BNK WHERE AMOUNT > 0", 1},
        {"percentage splits with a remainder account",
         "SELECT COUNT(*) AS N FROM EMP_BNK WHERE PERCENT > 0 AND PERCENT < 100 AND BANK_CODE = EMP_CODE", 1},
        {"claims paid", "SELECT COUNT(*) AS N FROM MEDICAL WHERE TRANSFER_TO_PAYROLL = True", 1},
        {"approved claims not paid yet",
         "SELECT COUNT(*) AS N FROM MEDICAL WHERE CLAIM_APPROVED = True AND TRANSFER_TO_PAYROLL = False", 1},
        {"claims not approved", "SELECT COUNT(*) AS N FROM MEDICAL WHERE CLAIM_APPROVED = False", 1},
        {"claim entitlement overrides", "SELECT COUNT(*) AS N FROM EMPCLAIM", 1},
        {"employee messages", "SELECT COUNT(*) AS N FROM EMPLOYEE WHERE MESSAGE1 IS NOT NULL", 1},
        {"e-mail addresses", "SELECT COUNT(*) AS N FROM EMPLOYEE WHERE EMAIL_AC_NO LIKE '%@demo-payroll.example'",
         kEmployees},
        {"payslip passwords", "SELECT COUNT(*) AS N FROM EMPLOYEE WHERE E_PASS IS NOT NULL", kEmployees},
    };
    // Each feature is checked on its own, so one report lists every missing feature rather than
    // stopping at the first.
    for (const Feature& f : features) EXPECT_GE(Count(*g.connection, f.sql), f.atLeast) << f.name;
}

// ADMIN must see all employees, HR2 a proper non-empty subset, and no user outside the two in the
// options may appear.
TEST_P(DemoDatabaseTest, LaterUsersSeeASubsetOfTheEmployees) {
    Generated& g = DemoDatabase(GetParam());
    EXPECT_EQ(Count(*g.connection, "SELECT COUNT(*) AS N FROM EMPSERV WHERE USERID = 'ADMIN'"), kEmployees);
    long long second = Count(*g.connection, "SELECT COUNT(*) AS N FROM EMPSERV WHERE USERID = 'HR2'");
    EXPECT_GT(second, 0);
    EXPECT_LT(second, kEmployees);
    EXPECT_EQ(Count(*g.connection, "SELECT COUNT(*) AS N FROM EMPSERV WHERE USERID NOT IN ('ADMIN', 'HR2')"), 0);
}

// Each per-table count in the report must match the table, and the report's total must be their
// sum.
TEST_P(DemoDatabaseTest, ReportCountsTheRowsOfEveryTable) {
    Generated& g = DemoDatabase(GetParam());
    long long total = 0;
    for (const auto& [table, rows] : g.report.rowsPerTable) {
        EXPECT_EQ(Count(*g.connection, "SELECT COUNT(*) AS N FROM " + table), rows) << table;
        total += rows;
    }
    EXPECT_EQ(g.report.rows, total);
    EXPECT_EQ(g.report.rowsPerTable.at("EMPLOYEE"), kEmployees);
}

// The demo numbers autoinc columns itself; rows added later (the query
// editor appends QUERY lines) must still get the engine's next number.
TEST_P(DemoDatabaseTest, RowsAddedLaterAreNumberedAfterTheDemoRows) {
    // A fresh small database, because this test inserts rows and the shared one must stay
    // unchanged for the other tests.
    auto c = GetParam().Create();
    demo::GenerateDemo(*c, {3, "202402", 1, {"ADMIN"}});
    long long lastLine = Count(*c, "SELECT MAX(ID) AS N FROM QUERY");
    long long lastEntry = Count(*c, "SELECT MAX(NO) AS N FROM P_DTRXAW");
    ASSERT_GT(lastLine, 0);
    ASSERT_GT(lastEntry, 0);
    // ID is left out so the engine assigns it; the test requires exactly the demo's maximum plus
    // one. The engine's counter must therefore be advanced past the numbers the demo wrote itself.
    c->Execute("INSERT INTO QUERY (CODE, FIELDNO, OP, VALUE) VALUES ('SALES', 5, '=', 'OPS')");
    // NO is left out for the same reason; E000001 and period 202402 match the three-employee demo
    // just generated.
    c->Execute("INSERT INTO P_DTRXAW (PERIOD, CYCLE, EMPCODE, ALLW_DED_CODE, AMOUNT) VALUES ('202402', 'E', "
               "'E000001', 'TRANS', 10)");
    EXPECT_EQ(Count(*c, "SELECT MAX(ID) AS N FROM QUERY"), lastLine + 1);
    EXPECT_EQ(Count(*c, "SELECT MAX(NO) AS N FROM P_DTRXAW"), lastEntry + 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoDatabaseTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         EngineName);

TEST(DemoDeterminism, SameSeedGivesTheSameDataOnEveryEngineAndAnotherSeedDiffers) {
    std::vector<EngineCase> engines = testsupport::AvailableEngines();
    ASSERT_FALSE(engines.empty());
    // The first engine's checksum is the reference every engine, and a fresh generation, must
    // reproduce.
    std::uint64_t reference = Checksum(*DemoDatabase(engines.front()).connection);
    for (const EngineCase& e : engines) EXPECT_EQ(Checksum(*DemoDatabase(e).connection), reference) << e.name;

    // A separate SQLite file with its own state, so it is a new generation rather than one of the
    // cached databases.
    EngineCase fresh{"sqlite-file", std::make_shared<EngineCase::State>()};
    auto again = fresh.Create();
    // Options(1) uses the same seed as the cached databases, which take the default of 1.
    demo::GenerateDemo(*again, Options(1));
    EXPECT_EQ(Checksum(*again), reference);

    auto other = fresh.Create();
    // Seed 2 must change at least one hashed value, otherwise the seed would have no effect.
    demo::GenerateDemo(*other, Options(2));
    EXPECT_NE(Checksum(*other), reference);
}

TEST(DemoProgress, ReportsEachTransactionAndStopsWhenAsked) {
    EngineCase engine{"sqlite-file", std::make_shared<EngineCase::State>()};
    auto c = engine.Create();
    std::vector<std::pair<int, int>> calls;
    // The callback gets the employees done so far and the total; returning false asks the
    // generator to stop after the current transaction.
    demo::DemoReport report = demo::GenerateDemo(*c, {300, "202402", 7, {"ADMIN"}}, [&](int done, int total) {
        calls.emplace_back(done, total);
        return false;
    });
    // With 300 requested, the one call comes after the first 250-employee transaction; the stop
    // keeps those rows committed and adds no more.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(250, 300));  // the first transaction holds 250 employees
    EXPECT_EQ(report.rowsPerTable.at("EMPLOYEE"), 250);
    EXPECT_EQ(Count(*c, "SELECT COUNT(*) AS N FROM EMPLOYEE"), 250);
}

TEST(DemoOptions, RejectsWhatCannotBeGenerated) {
    struct Case {
        const char* name;
        demo::DemoOptions options;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"negative count", {-1, "202405", 1, {"ADMIN"}}, "The number of demo employees cannot be negative."},
        {"period without month", {5, "2024", 1, {"ADMIN"}}, "The demo period must be YYYYMM, for example 202405: 2024"},
        {"month 13", {5, "202413", 1, {"ADMIN"}}, "The demo period must be YYYYMM, for example 202405: 202413"},
        {"no users", {5, "202405", 1, {}}, "The demo needs at least one user."},
        {"user id too long for EMPSERV.USERID", {5, "202405", 1, {"ADMINISTRATOR"}},
         "A user id must have 1 to 8 characters: \"ADMINISTRATOR\""},
        {"user listed twice", {5, "202405", 1, {"ADMIN", "HR2", "ADMIN"}}, "The user ADMIN is listed twice."},
    };
    EngineCase engine{"sqlite-file", std::make_shared<EngineCase::State>()};
    // One database serves every case, since each rejected call must leave it empty.
    auto c = engine.Create();
    for (const Case& k : cases) {
        // The inner try checks the message and rethrows, so EXPECT_THROW still sees the exception
        // and its type; a call that does not throw fails EXPECT_THROW.
        EXPECT_THROW(
            {
                try {
                    demo::GenerateDemo(*c, k.options);
                } catch (const std::invalid_argument& e) {
                    // For example, "ADMINISTRATOR" has 13 characters, more than the 8 allowed.
                    EXPECT_EQ(std::string(e.what()), k.message) << k.name;
                    throw;
                }
            },
            std::invalid_argument)
            << k.name;
    }
    // PAYPARA1 staying empty shows that validation runs before anything is written.
    EXPECT_EQ(Count(*c, "SELECT COUNT(*) AS N FROM PAYPARA1"), 0);  // rejected before anything is written
}

}  // namespace
