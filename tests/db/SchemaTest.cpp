/*
 * Checks the schema built on each available engine: every table has its defined columns in order,
 * creating the schema again is harmless, encrypted tables stay out of the plain SQLite file, and
 * table lookup ignores case and the .ADT suffix.
 */
#include "db/Schema.h"

#include <gtest/gtest.h>

#include "db/Connection.h"
#include "support/TestDatabase.h"

namespace {

class SchemaTest : public ::testing::TestWithParam<testsupport::EngineCase> {};

TEST_P(SchemaTest, CreatesEveryTableWithItsColumnsInOrder) {
    auto c = GetParam().Create();
    for (const db::TableDef& t : db::AllTables()) {
        std::vector<std::string> expected;
        for (const auto& col : t.columns) {
            std::string up = col.name;
            // TableColumns must report names upper-cased on every engine, so the definition's
            // names are upper-cased too; the unsigned char cast keeps toupper defined for
            // non-ASCII bytes.
            for (char& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            expected.push_back(up);
        }
        EXPECT_EQ(c->TableColumns(t.name), expected) << t.name;
    }
    db::CreateSchema(*c);  // a second run changes nothing and does not fail
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

TEST(SchemaFolder, EncryptedTablesLiveInTheKeyedFile) {
    testsupport::EngineCase folder{"sqlite-folder", std::make_shared<testsupport::EngineCase::State>()};
    folder.Create();
    db::ConnectOptions plain;
    // Opened without a key, tables.db must hold exactly the tables not marked encrypted.
    plain.connectPath = folder.ConnectPath() + "/tables.db";
    auto c = db::Connection::Open(plain);
    for (const db::TableDef& t : db::AllTables())
        EXPECT_EQ(c->TableExists(t.name), !t.encrypted) << t.name;
}

TEST(SchemaLookup, FindsTablesInAnySpelling) {
    ASSERT_NE(db::FindTable("paypara1.adt"), nullptr);
    EXPECT_EQ(db::FindTable("Paypara1")->name, "PAYPARA1");
    EXPECT_TRUE(db::IsEncryptedTable("EMPLOYEE.ADT"));
    EXPECT_FALSE(db::IsEncryptedTable("LEAVESET"));
    EXPECT_EQ(db::FindTable("NO_SUCH"), nullptr);
}

}  // namespace
