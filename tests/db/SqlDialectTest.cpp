/*
 * Table-driven checks that SqlDialect rewrites one module statement into what SQLite and
 * PostgreSQL each accept. It also checks the bind-order parameter list, the normalised table
 * names, and that unbalanced quotes raise a DbError carrying the input. Each case goes through a
 * fresh translation, so no state is shared between cases.
 */
#include "db/SqlDialect.h"

#include <gtest/gtest.h>

#include "db/DbError.h"

namespace {

// One translation case: a label for failure messages, the module's text, and the exact text each
// engine must receive.
struct DialectCase {
    const char* name;
    const char* input;
    const char* sqlite;
    const char* postgres;
};

// Each row: what the module writes, and what each engine must receive.
const DialectCase kCases[] = {
    {"plain statement passes unchanged", "SELECT EMP_NO FROM EMPLOYEE", "SELECT EMP_NO FROM EMPLOYEE",
     "SELECT EMP_NO FROM EMPLOYEE"},
    {"suffix .ADT on a bare table name is dropped", "SELECT * FROM PAYPARA1.adt WHERE YEAR='2024'",
     "SELECT * FROM PAYPARA1 WHERE YEAR='2024'", "SELECT * FROM PAYPARA1 WHERE YEAR='2024'"},
    {"quoted table name with suffix", "select * from \"EMPLOYEE.ADT\" EMPLOYEE", "select * from \"EMPLOYEE\" EMPLOYEE",
     "select * from \"employee\" EMPLOYEE"},
    {"quoted column is lower-cased for the server", "SELECT P_HTRX.\"PERIOD\", CODE.\"DESC\" FROM P_HTRX, CODE",
     "SELECT P_HTRX.\"PERIOD\", CODE.\"DESC\" FROM P_HTRX, CODE",
     "SELECT P_HTRX.\"period\", CODE.\"desc\" FROM P_HTRX, CODE"},
    {"named parameters become positional, repeats share a slot",
     "WHERE PERIOD=:PERIOD AND CYCLE=:cycle OR PERIOD2=:Period", "WHERE PERIOD=?1 AND CYCLE=?2 OR PERIOD2=?1",
     "WHERE PERIOD=$1 AND CYCLE=$2 OR PERIOD2=$1"},
    {"colon inside a literal is no parameter", "WHERE T='10:30' AND A=:A", "WHERE T='10:30' AND A=?1",
     "WHERE T='10:30' AND A=$1"},
    {"quote escaped inside a literal", "WHERE N='O''Brien :X' AND A=:A", "WHERE N='O''Brien :X' AND A=?1",
     "WHERE N='O''Brien :X' AND A=$1"},
    {"server cast is kept", "SELECT x::text FROM T", "SELECT x::text FROM T", "SELECT x::text FROM T"},
    {"logical constants", "WHERE CLAIM_APPROVED=TRUE and X=False", "WHERE CLAIM_APPROVED=1 and X=0",
     "WHERE CLAIM_APPROVED=TRUE and X=False"},
    {"true inside a word or literal stays", "WHERE TRUEVAL='True'", "WHERE TRUEVAL='True'", "WHERE TRUEVAL='True'"},
    {"extract year", " extract (year from   EMPLOYEE.HIRED_DATE)  = 2019",
     " CAST(strftime('%Y',    EMPLOYEE.HIRED_DATE) AS INTEGER)  = 2019",
     " extract (year from   EMPLOYEE.HIRED_DATE)  = 2019"},
    {"extract month with nested call", "extract(month from coalesce(A, B))=5",
     "CAST(strftime('%m',  coalesce(A, B)) AS INTEGER)=5", "extract(month from coalesce(A, B))=5"},
    {"extract day", "EXTRACT ( DAY FROM D ) = 1", "CAST(strftime('%d',  D ) AS INTEGER) = 1",
     "EXTRACT ( DAY FROM D ) = 1"},
    {"line breaks and comments copied", "SELECT 1 -- :NOTPARAM\nFROM T", "SELECT 1 -- :NOTPARAM\nFROM T",
     "SELECT 1 -- :NOTPARAM\nFROM T"},
};

// Among the cases: ":NAME" becomes "?n" for SQLite and "$n" for PostgreSQL, numbered by first
// appearance. "extract(year from X)" becomes "CAST(strftime('%Y', X) AS INTEGER)" only for SQLite.
// TRUE and False become 1 and 0 only for SQLite. Text inside quotes, comments and "::" casts is
// never rewritten.
TEST(SqlDialect, TranslatesForEachEngine) {
    db::SqlDialect sqlite(db::Engine::SQLite);
    db::SqlDialect pg(db::Engine::PostgreSQL);
    for (const auto& c : kCases) {
        EXPECT_EQ(sqlite.Translate(c.input).text, c.sqlite) << c.name;
        EXPECT_EQ(pg.Translate(c.input).text, c.postgres) << c.name;
    }
}

// Names are upper-cased and listed once, in first-seen order: userid takes slot 1, Period slot 2,
// and the later USERID reuses slot 1, so the list has two entries.
TEST(SqlDialect, ListsParametersUpperCasedInBindOrder) {
    auto t = db::SqlDialect(db::Engine::SQLite).Translate("A=:userid and B=:Period and C=:USERID");
    EXPECT_EQ(t.parameters, (std::vector<std::string>{"USERID", "PERIOD"}));
}

TEST(SqlDialect, TableNamesInAnySpelling) {
    db::SqlDialect sqlite(db::Engine::SQLite);
    db::SqlDialect pg(db::Engine::PostgreSQL);
    // Every spelling, quoted or with the suffix in any case, maps to one name: upper case for
    // SQLite, lower case for PostgreSQL.
    for (const char* n : {"PGRP_TRX", "Pgrp_trx", "PGRP_TRX.ADT", "pgrp_trx.adt", "\"PGRP_TRX.ADT\""}) {
        EXPECT_EQ(sqlite.TableName(n), "PGRP_TRX") << n;
        EXPECT_EQ(pg.TableName(n), "pgrp_trx") << n;
    }
}

struct RejectCase {
    const char* name;
    const char* input;
    const char* message;
};

// A host fragment with an odd quote must reach the callers' failure path as a
// DbError carrying the module's whole statement, not as some other exception.
TEST(SqlDialect, RejectsUnterminatedQuotesAsDbErrorWithTheStatement) {
    const RejectCase cases[] = {
        {"literal left open", "SELECT * FROM EMPLOYEE WHERE 1=1 and (EMP_NAME='O'Brien')",
         "unterminated string literal in statement"},
        {"quoted identifier left open", "SELECT \"DESC FROM CODE", "unterminated quoted identifier in statement"},
    };
    for (const RejectCase& c : cases) {
        // The same fragment is rejected on both engines, so neither dialect may skip quote
        // scanning.
        for (db::Engine engine : {db::Engine::SQLite, db::Engine::PostgreSQL}) {
            SCOPED_TRACE(c.name);
            try {
                // Any exception type other than DbError escapes the try and fails the test, so
                // only a DbError counts as a pass.
                db::SqlDialect(engine).Translate(c.input);
                ADD_FAILURE() << "translated";
            } catch (const db::DbError& e) {
                // what() holds the bare message; the statement is available separately through
                // statement(), not embedded in the message.
                EXPECT_STREQ(e.what(), c.message);
                EXPECT_EQ(e.statement(), c.input);
            }
        }
    }
}

}  // namespace
