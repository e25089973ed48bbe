#include "db/Connection.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <stdexcept>
#include <thread>

#include "db/Redaction.h"
#include "db/Schema.h"
#include "support/TestDatabase.h"
#include "util/Money.h"

namespace {

using db::Param;

class ConnectionTest : public ::testing::TestWithParam<testsupport::EngineCase> {};

TEST_P(ConnectionTest, BindsNamedParametersAndReadsColumnsInAnyCase) {
    auto c = GetParam().Create();
    c->Execute("INSERT INTO P_HTRX (PERIOD, CYCLE, EMPCODE, NETT_WAGE, PAYDAY) VALUES (:period, :CYCLE, :EmpCode, :NETT, :DAYS)",
               {Param::Text("PERIOD", "202405"), Param::Text("cycle", "E"), Param::Text("EMPCODE", "O'NEIL"),
                Param::Text("nett", "1234.5678"), Param::Text("days", "21.5")});
    auto cur = c->Query("SELECT * FROM p_htrx.ADT WHERE EMPCODE=:E AND PERIOD=:P", {Param::Text("e", "O'NEIL"), Param::Text("p", "202405")});
    ASSERT_TRUE(cur.Next());
    EXPECT_EQ(cur.Text("empcode"), "O'NEIL");  // a quote in a value is an ordinary character
    EXPECT_EQ(cur.Money("Nett_Wage"), util::Money::Parse("1234.5678"));
    EXPECT_DOUBLE_EQ(cur.Double("PAYDAY"), 21.5);
    EXPECT_TRUE(cur.IsNull("BASIC"));
    EXPECT_FALSE(cur.Next());
}

// The same query text, run again and again as a report does per employee: a
// cursor still open keeps its own rows and each run reads its own parameters,
// also after a run stopped half-way or failed, and a cursor may outlive its
// connection's last use of the text.
TEST_P(ConnectionTest, RepeatedQueriesKeepTheirOwnRowsAndParameters) {
    auto c = GetParam().Create();
    for (const char* emp : {"E1", "E2", "E3"})
        for (const char* period : {"202401", "202402"})
            c->Execute("INSERT INTO P_HTRX (PERIOD, CYCLE, EMPCODE) VALUES (:P, 'E', :E)",
                       {Param::Text("P", period), Param::Text("E", emp)});
    const std::string sql = "SELECT EMPCODE, PERIOD FROM P_HTRX WHERE EMPCODE=:E ORDER BY PERIOD";
    auto rowsOf = [&](db::Cursor& cur) {
        std::vector<std::string> rows;
        while (cur.Next()) rows.push_back(cur.Text(0) + " " + cur.Text(1));
        return rows;
    };
    using Rows = std::vector<std::string>;
    auto outer = c->Query(sql, {Param::Text("E", "E1")});
    ASSERT_TRUE(outer.Next());  // left open half-way
    {
        auto inner = c->Query(sql, {Param::Text("E", "E2")});
        EXPECT_EQ(rowsOf(inner), (Rows{"E2 202401", "E2 202402"}));
    }
    for (const char* emp : {"E3", "E2", "E3"}) {
        auto again = c->Query(sql, {Param::Text("E", emp)});
        EXPECT_EQ(rowsOf(again), (Rows{std::string(emp) + " 202401", std::string(emp) + " 202402"}));
    }
    EXPECT_EQ(rowsOf(outer), (Rows{"E1 202402"}));
    EXPECT_THROW(c->Query(sql, {}), db::DbError);  // a missing parameter, then the text runs as before
    auto after = c->Query(sql, {Param::Text("E", "E1")});
    EXPECT_EQ(rowsOf(after).size(), 2u);
    // Writing to the table between runs is seen by the next run.
    c->Execute("DELETE FROM P_HTRX WHERE EMPCODE='E1' AND PERIOD='202401'");
    auto changed = c->Query(sql, {Param::Text("E", "E1")});
    EXPECT_EQ(rowsOf(changed), (Rows{"E1 202402"}));
    auto open = c->Query(sql, {Param::Text("E", "E3")});
    c.reset();  // the connection goes first; the cursor is only released
}

TEST_P(ConnectionTest, DatesAndLogicalsRoundTrip) {
    auto c = GetParam().Create();
    c->Execute("INSERT INTO MEDICAL (EMPCODE, MEDICAL_DATE, CLAIM_APPROVED, EMPLOYER_AMOUNT) VALUES (:E, :D, :A, :M)",
               {Param::Text("E", "E1"), Param::Text("D", "2024-05-31"), Param::Text("A", "1"), Param::Text("M", "10")});
    c->Execute("INSERT INTO MEDICAL (EMPCODE, MEDICAL_DATE, CLAIM_APPROVED, EMPLOYER_AMOUNT) VALUES (:E, :D, :A, :M)",
               {Param::Text("E", "E1"), Param::Null("D"), Param::Text("A", "0"), Param::Text("M", "5")});
    auto cur = c->Query(
        "SELECT SUM(EMPLOYER_AMOUNT) AS AMOUNT FROM MEDICAL WHERE EMPCODE=:EMPCODE AND (MEDICAL_DATE>=:DATE1  AND "
        "MEDICAL_DATE<=:DATE2) AND CLAIM_APPROVED=TRUE",
        {Param::Text("EMPCODE", "E1"), Param::Text("DATE1", "2024-05-01"), Param::Text("DATE2", "2024-05-31")});
    ASSERT_TRUE(cur.Next());
    EXPECT_EQ(cur.Money("AMOUNT"), util::Money::Parse("10"));
    auto dates = c->Query("SELECT MEDICAL_DATE, CLAIM_APPROVED FROM MEDICAL ORDER BY EMPLOYER_AMOUNT DESC");
    ASSERT_TRUE(dates.Next());
    EXPECT_EQ(dates.Text("MEDICAL_DATE"), "2024-05-31");
    EXPECT_TRUE(dates.Bool("CLAIM_APPROVED"));
    ASSERT_TRUE(dates.Next());
    EXPECT_TRUE(dates.IsNull("MEDICAL_DATE"));
    EXPECT_FALSE(dates.Bool("CLAIM_APPROVED"));
}

// A double column prints without a pattern on the payslip (a deduction's days
// or hours), so each engine must give the same text: the shortest that reads
// back as the same value, as PostgreSQL prints float8.
TEST_P(ConnectionTest, DoubleColumnsReadAsTheSameTextOnEveryEngine) {
    auto c = GetParam().Create();
    struct Case {
        const char* name;
        const char* stored;
        const char* text;
    };
    const Case cases[] = {
        {"whole number has no decimal point", "1", "1"},
        {"whole number typed with one", "3.0", "3"},
        {"half", "2.5", "2.5"},
        {"a tenth is not its binary neighbour", "0.1", "0.1"},
        {"four decimals kept", "1234.5678", "1234.5678"},
        {"below 1e-4 in exponent form", "0.00001", "1e-05"},
        {"1e-4 still plain", "0.0001", "0.0001"},
        {"large whole number plain", "100000", "100000"},
        {"from 1e15 in exponent form", "1000000000000000", "1e+15"},
        {"negative", "-7.25", "-7.25"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->Execute("DELETE FROM PAYSLIP");
        c->Execute("INSERT INTO PAYSLIP (USERID, PERIOD, CYCLE, EMP_NO, ID, RATE2) VALUES ('U', '202405', 'E', 'E1', 1, :R)",
                   {Param::Text("R", k.stored)});
        auto cur = c->Query("SELECT RATE2 FROM PAYSLIP");
        ASSERT_TRUE(cur.Next());
        EXPECT_EQ(cur.Text("RATE2"), k.text);
    }
}

TEST_P(ConnectionTest, TransactionRollsBackUnlessCommitted) {
    auto c = GetParam().Create();
    auto count = [&] {
        auto cur = c->Query("SELECT COUNT(*) AS N FROM CUSTOM");
        cur.Next();
        return cur.Int("N");
    };
    {
        db::Transaction tx(*c);
        c->Execute("INSERT INTO CUSTOM (ID, PROGRAM) VALUES (1, 'A')");
    }
    EXPECT_EQ(count(), 0);
    {
        db::Transaction tx(*c);
        c->Execute("INSERT INTO CUSTOM (ID, PROGRAM) VALUES (1, 'A')");
        tx.Commit();
    }
    EXPECT_EQ(count(), 1);
}

TEST_P(ConnectionTest, ReadCustomSettingFindsOneRowOrGivesEmpty) {
    auto c = GetParam().Create();
    c->Execute("INSERT INTO CUSTOM (ID, PROGRAM, MODULE, PARAMETER, PARAMETER_VALUE) VALUES (1, 'P', 'PAYSLIP', 'FOOTER', 'Thank you')");
    EXPECT_EQ(c->ReadCustomSetting("PAYSLIP", "FOOTER"), "Thank you");
    EXPECT_EQ(c->ReadCustomSetting("PAYSLIP", "footer"), "");  // keys compare exactly
    EXPECT_EQ(c->ReadCustomSetting("REMOTESERVER", "DBPATH"), "");
}

TEST_P(ConnectionTest, ErrorsCarryTheModuleStatement) {
    auto c = GetParam().Create();
    const std::string sql = "SELECT NO_SUCH_COLUMN FROM \"CODE.ADT\" WHERE CATEGORY=:C";
    try {
        c->Query(sql, {Param::Text("C", "DEP")}).Next();
        FAIL() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.statement(), sql);
        std::string what = e.what();
        for (char& ch : what) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_NE(what.find("NO_SUCH_COLUMN"), std::string::npos) << e.what();
    }
    EXPECT_THROW(c->Query("SELECT * FROM CODE WHERE CATEGORY=:C", {}), db::DbError);  // unset parameter
}

// A host fragment is SQL by design, so a bad one must fail where the module's
// failure path sees it: as a DbError with the module's statement, on every way
// of running a statement, leaving the data as it was.
TEST_P(ConnectionTest, BadStatementTextIsADbErrorThatChangesNothing) {
    auto c = GetParam().Create();
    c->Execute("INSERT INTO CODE (CODE, CATEGORY) VALUES ('D1', 'DEP')");
    struct Case {
        const char* name;
        std::string sql;
    };
    const Case cases[] = {
        {"second statement after a semicolon", "SELECT CODE FROM CODE WHERE CATEGORY='DEP' ; DELETE FROM CODE"},
        {"second statement behind a comment", "DELETE FROM CODE WHERE 1=0; /* x */ DELETE FROM CODE"},
        {"quote left open in a fragment", "SELECT CODE FROM CODE WHERE 1=1 and (\"DESC\"='O'Brien')"},
    };
    const std::pair<const char*, std::function<void(const std::string&)>> ways[] = {
        {"Execute", [&](const std::string& sql) { c->Execute(sql); }},
        {"Query", [&](const std::string& sql) { c->Query(sql).Next(); }},
        {"Prepare", [&](const std::string& sql) { c->Prepare(sql).Execute({}); }},
    };
    for (const Case& k : cases) {
        for (const auto& [way, run] : ways) {
            SCOPED_TRACE(std::string(k.name) + " via " + way);
            try {
                run(k.sql);
                ADD_FAILURE() << "ran";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.statement(), k.sql);
                EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
            }
            auto left = c->Query("SELECT COUNT(*) AS N FROM CODE");
            ASSERT_TRUE(left.Next());
            EXPECT_EQ(left.Int("N"), 1);
        }
    }
    // A closing semicolon, blanks and a comment after the statement are no second statement.
    auto cur = c->Query("SELECT CODE FROM CODE WHERE CATEGORY=:C ;  -- the one code\n", {Param::Text("C", "DEP")});
    ASSERT_TRUE(cur.Next());
    EXPECT_EQ(cur.Text("CODE"), "D1");
}

TEST_P(ConnectionTest, TableNamesInAnySpellingNameOneTable) {
    auto c = GetParam().Create();
    EXPECT_TRUE(c->TableExists("CODE"));
    EXPECT_TRUE(c->TableExists("code.adt"));
    EXPECT_FALSE(c->TableExists("NO_SUCH_TABLE"));
    c->Execute("INSERT INTO CODE.ADT (CODE, CATEGORY, \"DESC\") VALUES ('D1', 'DEP', 'Sales')");
    auto cur = c->Query("SELECT \"DESC\" FROM Code WHERE CODE='D1'");
    ASSERT_TRUE(cur.Next());
    EXPECT_EQ(cur.Text("desc"), "Sales");
}

TEST_P(ConnectionTest, PreparedStatementRunsManyTimes) {
    auto c = GetParam().Create();
    auto ins = c->Prepare("INSERT INTO CODE (CODE, CATEGORY, \"DESC\") VALUES (:CODE, :CAT, :D)");
    db::Transaction tx(*c);
    for (int i = 0; i < 50; ++i)
        ins.Execute({Param::Text("CODE", "C" + std::to_string(i)), Param::Text("CAT", "DEP"), Param::Null("D")});
    tx.Commit();
    auto cur = c->Query("SELECT COUNT(*) AS N FROM CODE WHERE \"DESC\" IS NULL");
    ASSERT_TRUE(cur.Next());
    EXPECT_EQ(cur.Int("N"), 50);
}

// Statements sent again and again may be kept prepared by the engine; a
// table that gains columns, here or from another clerk's session, must show
// them, and a cache filled with many statements must keep answering right.
TEST_P(ConnectionTest, RepeatedStatementsFollowTableChanges) {
    auto c = GetParam().Create();
    auto other = db::Connection::Open(GetParam().Options());
    c->Execute("CREATE TABLE ZT (A VARCHAR(10))");
    c->Execute("INSERT INTO ZT (A) VALUES ('x')");
    auto columns = [&] {
        auto cur = c->Query("SELECT * FROM ZT");
        EXPECT_TRUE(cur.Next());
        return cur.ColumnCount();
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(columns(), 1);
    other->Execute("ALTER TABLE ZT ADD COLUMN B VARCHAR(10)");
    EXPECT_EQ(columns(), 2) << "a column added by another session";
    c->Execute("ALTER TABLE ZT ADD COLUMN C VARCHAR(10)");
    EXPECT_EQ(columns(), 3) << "a column added on this connection";

    // Inside a transaction the change may fail the statement, never give old columns.
    other->Execute("ALTER TABLE ZT ADD COLUMN D VARCHAR(10)");
    c->Begin();
    try {
        EXPECT_EQ(columns(), 4);
    } catch (const db::DbError&) {
    }
    c->Rollback();
    EXPECT_EQ(columns(), 4);

    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 300; ++i) {
            auto cur = c->Query("SELECT A, " + std::to_string(i) + " AS N FROM ZT WHERE A=:A",
                                {Param::Text("A", "x")});
            ASSERT_TRUE(cur.Next());
            ASSERT_EQ(cur.Int("N"), i);
        }
    EXPECT_EQ(columns(), 4);
}

TEST_P(ConnectionTest, BulkInsertKeepsAwkwardTextAndNulls) {
    auto c = GetParam().Create();
    {
        db::Transaction tx(*c);
        db::BulkInserter bulk(*c, "CODE.ADT", {"CODE", "CATEGORY", "DESC"});
        bulk.Add({"A1", "DEP", "tab\there, back\\slash"});
        bulk.Add({"A2", "DEP", "line\nbreak"});
        bulk.Add({"A3", "DEP", std::nullopt});
        bulk.Finish();
        tx.Commit();
        EXPECT_EQ(bulk.rows(), 3);
    }
    auto cur = c->Query("SELECT CODE, \"DESC\" FROM CODE ORDER BY CODE");
    ASSERT_TRUE(cur.Next());
    EXPECT_EQ(cur.Text("DESC"), "tab\there, back\\slash");
    ASSERT_TRUE(cur.Next());
    EXPECT_EQ(cur.Text("DESC"), "line\nbreak");
    ASSERT_TRUE(cur.Next());
    EXPECT_TRUE(cur.IsNull("DESC"));
}

// Rows of an inserter that never reached Finish must not be stored, whether or
// not a transaction surrounds it, and the connection must go on working. The
// rows run past the COPY buffer, so part of them has reached the server.
TEST_P(ConnectionTest, AbandonedBulkInsertStoresNothing) {
    auto c = GetParam().Create();
    auto codes = [&] {
        auto cur = c->Query("SELECT COUNT(*) AS N FROM CODE");
        cur.Next();
        return cur.Int("N");
    };
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "outside");
        try {
            std::optional<db::Transaction> tx;
            if (inTransaction) tx.emplace(*c);
            db::BulkInserter bulk(*c, "CODE", {"CODE", "CATEGORY", "DESC"});
            for (int i = 0; i < 50000; ++i) bulk.Add({"C" + std::to_string(i), "DEP", "an abandoned row"});
            throw std::runtime_error("run stopped");
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "run stopped");
        }
        EXPECT_EQ(codes(), 0);
        c->Execute("INSERT INTO CODE (CODE, CATEGORY) VALUES ('D1', 'DEP')");
        EXPECT_EQ(codes(), 1);
        c->Execute("DELETE FROM CODE");
    }
}

// A table that numbers its rows itself (PAYSLIP's ID) takes rows many to a
// statement: every row must arrive once, numbered in the order added, also the
// rows after the last full statement; a refused row must fail the insert by the
// one row's statement and leave nothing of it stored.
TEST_P(ConnectionTest, BulkInsertIntoNumberedTableKeepsOrderAndUndoesWhole) {
    auto c = GetParam().Create();
    const std::vector<std::string> columns = {"USERID", "PERIOD", "CYCLE", "EMP_NO", "PRTLINE", "DESC1", "AMT1"};
    auto row = [](int i) -> std::vector<std::optional<std::string>> {
        return {"U1", "202405", "M", "E" + std::to_string(1000 + i / 7), "L" + std::to_string(i),
                i % 5 ? std::optional<std::string>("it's line " + std::to_string(i)) : std::nullopt,
                std::to_string(i) + ".25"};
    };
    auto stored = [&] {
        std::vector<std::string> lines;
        auto cur = c->Query("SELECT PRTLINE, DESC1, AMT1 FROM PAYSLIP ORDER BY ID");
        while (cur.Next())
            lines.push_back(cur.Text("PRTLINE") + "|" + (cur.IsNull("DESC1") ? "NULL" : cur.Text("DESC1")) + "|" +
                            cur.Money("AMT1").ToString());
        return lines;
    };
    std::vector<std::string> expected;
    for (int rows : {1, 150}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        db::Transaction tx(*c);
        db::BulkInserter bulk(*c, "PAYSLIP", columns);
        for (int i = 0; i < rows; ++i) {
            bulk.Add(row(static_cast<int>(expected.size())));
            const int n = static_cast<int>(expected.size());
            expected.push_back("L" + std::to_string(n) + "|" + (n % 5 ? "it's line " + std::to_string(n) : "NULL") + "|" +
                               util::Money::Parse(std::to_string(n) + ".25").ToString());
        }
        bulk.Finish();
        tx.Commit();
        EXPECT_EQ(stored(), expected);
    }

    // The same ID twice breaks the key: the statement named is one row's.
    const std::vector<std::string> withId = {"USERID", "PERIOD", "CYCLE", "EMP_NO", "PRTLINE", "ID"};
    try {
        db::BulkInserter bulk(*c, "PAYSLIP", withId);
        for (int i = 0; i < 100; ++i) bulk.Add({"U2", "202405", "M", "E1", "L" + std::to_string(i), std::to_string(i % 70)});
        bulk.Finish();
        ADD_FAILURE() << "a duplicate key was stored";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.statement().find("), ("), std::string::npos) << e.statement();
    }
    EXPECT_EQ(stored(), expected);
    auto left = c->Query("SELECT COUNT(*) AS N FROM PAYSLIP WHERE USERID='U2'");
    ASSERT_TRUE(left.Next());
    EXPECT_EQ(left.Int("N"), 0);
}

// Empty text and NULL read as 0, as blank host fields do; any other text that
// is not a number must stop the work rather than print as 0.
TEST_P(ConnectionTest, NumbersReadFromTextOrFailNamingTheColumn) {
    auto c = GetParam().Create();
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::optional<double> number;  // nullopt: a DbError
    };
    const Case cases[] = {
        {"NULL reads as 0", std::nullopt, 0},
        {"empty text reads as 0", "", 0},
        {"plain number", "42", 42},
        {"blanks around a number", " 7.5 ", 7.5},
        {"letters after digits", "12abc", std::nullopt},
        {"a word", "abc", std::nullopt},
        {"two points", "1.2.3", std::nullopt},
    };
    const std::string sql = "SELECT \"DESC\" AS VALUE FROM CODE WHERE CODE=:C";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->Execute("DELETE FROM CODE");
        c->Execute("INSERT INTO CODE (CODE, CATEGORY, \"DESC\") VALUES ('N', 'DEP', :D)",
                   {k.stored ? Param::Text("D", *k.stored) : Param::Null("D")});
        auto cur = c->Query(sql, {Param::Text("C", "N")});
        ASSERT_TRUE(cur.Next());
        if (k.number) {
            EXPECT_EQ(cur.Double("VALUE"), *k.number);
            EXPECT_EQ(cur.Int("VALUE"), static_cast<std::int64_t>(*k.number));
            EXPECT_EQ(cur.Money("VALUE"), util::Money::FromDouble(*k.number));
            continue;
        }
        const std::string shown = "Column " + cur.ColumnName(0) + " holds \"" + *k.stored + "\", which is not ";
        const std::pair<std::function<void()>, std::string> reads[] = {
            {[&] { cur.Double("VALUE"); }, shown + "a number"},
            {[&] { cur.Int("VALUE"); }, shown + "a whole number"},
            {[&] { cur.Money("VALUE"); }, shown + "an amount"},
        };
        for (const auto& [read, message] : reads) {
            try {
                read();
                ADD_FAILURE() << "read " << *k.stored;
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.what(), message);
                EXPECT_EQ(e.statement(), sql);
            }
        }
    }
}

TEST_P(ConnectionTest, StreamedQueryReadsEveryRowAlongsideOtherStatements) {
    auto c = GetParam().Create();
    {
        db::Transaction tx(*c);
        db::BulkInserter bulk(*c, "CODE", {"CODE", "CATEGORY"});
        for (int i = 0; i < 4500; ++i) bulk.Add({"C" + std::to_string(100000 + i), "DEP"});
        bulk.Finish();
        tx.Commit();
    }
    for (bool inTransaction : {false, true}) {
        std::optional<db::Transaction> tx;
        if (inTransaction) tx.emplace(*c);
        auto cur = c->QueryStream("SELECT CODE FROM CODE WHERE CATEGORY=:C ORDER BY CODE", {Param::Text("C", "DEP")});
        int n = 0;
        std::string last;
        while (cur.Next()) {
            EXPECT_LT(last, cur.Text("CODE"));
            last = cur.Text("CODE");
            if (++n % 1000 == 0) c->Execute("INSERT INTO CUSTOM (ID, PROGRAM) VALUES (:I, 'X')", {Param::Text("I", std::to_string(n))});
        }
        EXPECT_EQ(n, 4500) << (inTransaction ? "in a transaction" : "outside");
        if (tx) tx->Commit();
    }
    // A cursor left open across the end of its transaction does not disturb the next one.
    std::optional<db::Cursor> open;
    {
        db::Transaction tx(*c);
        open.emplace(c->QueryStream("SELECT CODE FROM CODE"));
        ASSERT_TRUE(open->Next());
        tx.Commit();
    }
    db::Transaction next(*c);
    open.reset();
    c->Execute("DELETE FROM CUSTOM");
    next.Commit();
}

TEST_P(ConnectionTest, DictionaryRuleFollowsThePathKind) {
    auto c = GetParam().Create(false);
    EXPECT_EQ(c->IsDictionaryConnection(), GetParam().name != "sqlite-folder");
}

INSTANTIATE_TEST_SUITE_P(Engines, ConnectionTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

// The folder kind keeps the encrypted tables in a keyed file.
TEST(FreeTableFolder, EncryptedFileNeedsTheTablePassword) {
    testsupport::EngineCase folder{"sqlite-folder", std::make_shared<testsupport::EngineCase::State>()};
    {
        auto c = folder.Create();
        c->Execute("INSERT INTO EMPLOYEE (EMP_NO, EMP_NAME) VALUES ('E1', 'Tan Ah Kow')");
    }
    const std::string dir = folder.ConnectPath();

    // Opened as a plain database file, encrypted.db reads as no database at all.
    db::ConnectOptions plain;
    plain.connectPath = dir + "/encrypted.db";
    try {
        db::Connection::Open(plain);
        FAIL() << "opened without the password";
    } catch (const db::ConnectError& e) {
        EXPECT_NE(std::string(e.what()).find("is not a database"), std::string::npos) << e.what();
    }

    // Wrong keys, a long one and one short enough to occur inside the
    // engine's words: neither shows, and the words stay as the engine wrote them.
    for (const char* key : {"not-the-key", "a"}) {
        db::ConnectOptions wrong = folder.Options();
        wrong.tablePassword = key;
        try {
            db::Connection::Open(wrong);
            ADD_FAILURE() << "opened with a wrong password";
        } catch (const db::ConnectError& e) {
            EXPECT_STREQ(e.what(), "file is encrypted or is not a database") << key;
        }
    }

    auto c = db::Connection::Open(folder.Options());
    auto cur = c->Query("SELECT EMP_NAME FROM EMPLOYEE");
    ASSERT_TRUE(cur.Next());
    EXPECT_EQ(cur.Text("EMP_NAME"), "Tan Ah Kow");
    EXPECT_FALSE(c->IsDictionaryConnection());
}

// A session whose set-up statements fail must not keep its server connection.
// A physical replication session accepts no SQL, so the set-up fails after a
// successful connect.
// The write lock of one user's rows holds within the database (schema) that
// keeps them: a second writer of the same rows waits, a writer of another
// schema's rows of the same name does not.
TEST(PostgresConnect, WriteLocksBelongToTheirSchema) {
    for (const auto& engine : testsupport::AvailableEngines()) {
        if (engine.name != "postgresql") continue;
        auto first = engine.Create();
        auto same = db::Connection::Open(engine.Options());
        auto other = engine.Create();  // a new schema
        ASSERT_TRUE(first->TryBeginWrite("PAYSLIP", "ADMIN"));
        EXPECT_FALSE(same->TryBeginWrite("PAYSLIP", "ADMIN"));
        EXPECT_TRUE(other->TryBeginWrite("PAYSLIP", "ADMIN"));
        other->Rollback();
        first->Rollback();
        EXPECT_TRUE(same->TryBeginWrite("PAYSLIP", "ADMIN"));
        same->Rollback();
        return;
    }
    GTEST_SKIP() << "PAYSLIP_TEST_PG not set";
}

TEST(PostgresConnect, FailedSessionSetUpLeavesNoConnectionBehind) {
    const char* uri = std::getenv("PAYSLIP_TEST_PG");
    if (!uri || !*uri) GTEST_SKIP() << "PAYSLIP_TEST_PG not set";
    db::ConnectOptions o;
    o.connectPath = std::string(uri) + (std::string(uri).find('?') == std::string::npos ? "?" : "&") +
                    "replication=true";
    EXPECT_THROW(db::Connection::Open(o), db::ConnectError);

    db::ConnectOptions admin;
    admin.connectPath = uri;
    auto c = db::Connection::Open(admin);
    auto senderLeft = [&] {
        auto cur = c->Query(
            "SELECT EXISTS (SELECT 1 FROM pg_stat_activity WHERE backend_type='walsender' AND "
            "application_name='payslip') AS LEFT_OPEN");
        return cur.Next() && cur.Bool("LEFT_OPEN");
    };
    // The server ends a closed session's process a moment after the client goes.
    for (int i = 0; i < 100 && senderLeft(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(senderLeft());
}

// libpq echoes a URI it cannot parse, whole or the token that failed, before
// any server is asked; a password typed in the URI must not show.
TEST(PostgresConnect, UriThatFailsToParseShowsNoPassword) {
    struct Case {
        const char* name;
        const char* uri;
        const char* message;
    };
    const Case cases[] = {
        {"broken escape in the user's password", "postgresql://u:pa%zzss@127.0.0.1:1/db",
         "invalid percent-encoded token: \"***\""},
        {"broken escape in a password parameter", "postgresql://127.0.0.1:1/db?sslmode=disable&password=pa%zzss",
         "invalid percent-encoded token: \"***\""},
        {"URI echoed whole", "postgresql://u:sekret@[::1",
         "end of string reached when looking for matching \"]\" in IPv6 host address in URI: "
         "\"postgresql://u:***@[::1\""},
        // libpq reads the piece before the '/' as the port.
        {"'/' left unencoded in the password", "postgresql://u:head/tail@127.0.0.1:1/db",
         "invalid integer value \"***\" for connection option \"port\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::ConnectOptions o;
        o.connectPath = c.uri;
        try {
            db::Connection::Open(o);
            ADD_FAILURE() << "connected";
        } catch (const db::ConnectError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// A mistyped URI names a folder, and SQLite's open error names the folder.
TEST(ConnectPath, MistypedUriOpenErrorShowsNoPassword) {
    db::ConnectOptions o;
    o.connectPath = "postgresql:/u:s3cret@db/payroll";  // as typed: relative, and not created
    try {
        db::Connection::Open(o);
        ADD_FAILURE() << "opened";
    } catch (const db::ConnectError& e) {
        EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("u:***@db/payroll"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists("postgresql:"));
}

// A server that takes the connection and then says nothing: the kernel
// completes the handshake on a listening socket nobody accepts from. Should
// the client never give up, the socket closes after a long while, so a
// missing timeout fails the test instead of hanging it.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), size) != 0 || listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
            throw std::runtime_error("cannot listen on loopback");
        port_ = ntohs(addr.sin_port);
        guard_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!done_.wait_for(lock, std::chrono::seconds(30), [this] { return finished_; })) CloseLocked();
        });
    }
    ~SilentServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
            CloseLocked();
        }
        done_.notify_all();
        guard_.join();
    }
    int port() const { return port_; }

private:
    void CloseLocked() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread guard_;
};

// A frozen server must end the connect with a one-line message once the
// connect timeout passes, whether the settings or the URI give the timeout.
TEST(PostgresConnect, SilentServerTimesOut) {
    struct Case {
        const char* name;
        const char* uriTail;
        int settingSeconds;  // 0: the settings would wait without end
    };
    const Case cases[] = {
        {"timeout from the settings", "", 2},
        {"the URI's own timeout wins", "?connect_timeout=2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SilentServer server;
        const std::string port = std::to_string(server.port());
        db::ConnectOptions o;
        o.connectPath = "postgresql://payroll@127.0.0.1:" + port + "/payroll" + c.uriTail;
        o.timeouts.connectSeconds = c.settingSeconds;
        try {
            db::Connection::Open(o);
            ADD_FAILURE() << "connected";
        } catch (const db::ConnectError& e) {
            EXPECT_EQ(e.what(), "connection to server at \"127.0.0.1\", port " + port + " failed: timeout expired");
        }
    }
}

// Keepalive probes only ask the peer's TCP stack; a live server busy with a
// long statement answers them, and nothing else limits the statement.
TEST(PostgresConnect, LongStatementOutlastsTheKeepaliveProbes) {
    const char* uri = std::getenv("PAYSLIP_TEST_PG");
    if (!uri || !*uri) GTEST_SKIP() << "PAYSLIP_TEST_PG not set";
    db::ConnectOptions o;
    o.connectPath = uri;
    o.timeouts.keepaliveIdleSeconds = 1;
    o.timeouts.keepaliveIntervalSeconds = 1;
    o.timeouts.keepaliveCount = 1;
    auto c = db::Connection::Open(o);
    auto cur = c->Query("SELECT 'done' AS STATE FROM (SELECT pg_sleep(3)) AS slept");
    ASSERT_TRUE(cur.Next());
    EXPECT_EQ(cur.Text("STATE"), "done");
}

// The fixed user and passwords are secrets, but short ones occur inside
// ordinary words; only the quoted user name the server echoes is hidden.
TEST(PostgresConnect, ShortSecretsLeaveTheServerMessageReadable) {
    const char* uri = std::getenv("PAYSLIP_TEST_PG");
    if (!uri || !*uri) GTEST_SKIP() << "PAYSLIP_TEST_PG not set";
    db::ConnectOptions o;
    // The fixed user counts only when the URI names none.
    o.connectPath = std::regex_replace(std::string(uri), std::regex("//[^@/]*@"), "//");
    o.user = "x";
    o.password = "e";
    o.tablePassword = "o";
    try {
        db::Connection::Open(o);
        ADD_FAILURE() << "connected as a role that does not exist";
    } catch (const db::ConnectError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("FATAL:  role \"***\" does not exist"), std::string::npos) << what;
        EXPECT_EQ(what.find("\"x\""), std::string::npos) << what;
    }
}

TEST(ConnectPath, RedactedForShowingHidesOnlyTheUriPassword) {
    struct Case {
        const char* name;
        const char* path;
        const char* shown;
    };
    const Case cases[] = {
        {"password after the user", "postgresql://pay:s3cret@db.example:5432/payroll",
         "postgresql://pay:***@db.example:5432/payroll"},
        {"password parameter, among others", "postgres://db/payroll?sslmode=require&password=s3cret&user=pay",
         "postgres://db/payroll?sslmode=require&password=***&user=pay"},
        {"both places", "postgresql://pay:a@db/p?password=b", "postgresql://pay:***@db/p?password=***"},
        {"user without password", "postgresql://pay@db/payroll", "postgresql://pay@db/payroll"},
        {"IPv6 host is no user information", "postgresql://[::1]:5432/payroll", "postgresql://[::1]:5432/payroll"},
        {"an @ after the path is no user information", "postgresql://db/pay:x@y", "postgresql://db/pay:x@y"},
        {"a parameter merely ending in password", "postgresql://db/p?oldpassword=x", "postgresql://db/p?oldpassword=x"},
        {"password parameter with its name percent-encoded", "postgresql://db/p?pass%77ord=s3cret",
         "postgresql://db/p?pass%77ord=***"},
        {"file path unchanged", "/data/pay:roll@x.db", "/data/pay:roll@x.db"},
        {"relative file path unchanged", "data/pay:roll@x.db", "data/pay:roll@x.db"},
        // Mistyped URIs name folders, whose messages show them.
        {"scheme with one slash", "postgresql:/pay:s3cret@db/payroll", "postgresql:/pay:***@db/payroll"},
        {"misspelt scheme", "postgersql://pay:s3cret@db/payroll", "postgersql://pay:***@db/payroll"},
        {"scheme without its colon", "postgresql//pay:s3cret@db/payroll", "postgresql//pay:***@db/payroll"},
        {"libpq keywords", "host=db password=s3cret user=pay", "host=db password=*** user=pay"},
        {"libpq keywords, quoted value", "host=db password='s3 cret' user=pay", "host=db password=*** user=pay"},
    };
    for (const Case& c : cases) EXPECT_EQ(db::RedactConnectPath(c.path), c.shown) << c.name;
}

TEST(ConnectPath, KindFollowsThePath) {
    std::string dir = testsupport::MakeTempDir("kind");
    EXPECT_EQ(db::ClassifyConnectPath("postgresql://u@h/db"), db::PathKind::PostgresUri);
    EXPECT_EQ(db::ClassifyConnectPath("POSTGRES://h/db"), db::PathKind::PostgresUri);
    EXPECT_EQ(db::ClassifyConnectPath(dir), db::PathKind::FreeTableFolder);
    EXPECT_EQ(db::ClassifyConnectPath(dir + "/new.db"), db::PathKind::SqliteFile);
    EXPECT_EQ(db::ClassifyConnectPath(dir + "/newfolder"), db::PathKind::FreeTableFolder);
}

TEST(ConnectPath, MissingDatabaseIsAnErrorNotANewFile) {
    std::string dir = testsupport::MakeTempDir("missing");
    db::ConnectOptions o;
    o.connectPath = dir + "/absent.db";
    EXPECT_THROW(db::Connection::Open(o), db::ConnectError);
    EXPECT_FALSE(std::filesystem::exists(o.connectPath));
}

}  // namespace
