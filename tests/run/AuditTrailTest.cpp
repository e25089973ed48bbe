/*
 * Checks the audit helpers on each engine that testsupport::AvailableEngines returns. The tests
 * cover the fixed operation wording, how WriteAuditLine fills an AUDITDET row from the session and
 * the local clock, that a database error reaches the caller, and that AppendLogLine appends user
 * and message rows in call order. Each parameterised test gets a connection from its engine case,
 * writes through the run:: helpers and reads the rows back with plain SQL. The assertions
 * therefore check what the table holds, not what the helpers return.
 */
#include "run/AuditTrail.h"

#include <gtest/gtest.h>

#include <string>

#include "RunTestSupport.h"
#include "db/DbError.h"
#include "util/Date.h"
#include "util/Text.h"

namespace {

using runtest::BaseSession;

// One AUDITDET row read back as text. hasTrnNo only records whether TRNNO was non-null, not its
// value.
struct AuditRow {
    std::string userId, date, time, empCode, operation, period, cycle;
    bool hasTrnNo = false;
};

std::vector<AuditRow> ReadAudit(db::Connection& c) {
    std::vector<AuditRow> rows;
    // DATE and TIME are quoted because they are SQL keywords, and are read back under the aliases
    // D and T. Ordering by TRNNO gives the tests a fixed row order.
    db::Cursor cur = c.Query(
        "SELECT USERID,\"DATE\" AS D,\"TIME\" AS T,EMPCODE,OPERATION,PERIOD,CYCLE,TRNNO FROM AUDITDET ORDER BY TRNNO");
    while (cur.Next())
        rows.push_back({cur.Text("USERID"), cur.Text("D"), cur.Text("T"), cur.Text("EMPCODE"), cur.Text("OPERATION"),
                        cur.Text("PERIOD"), cur.Text("CYCLE"), !cur.IsNull("TRNNO")});
    return rows;
}

TEST(OperationText, FollowsTheFixedWording) {
    // No blank between the colon and From; one after "To Code :".
    EXPECT_EQ(run::GenerateOperationText("0001", "0999"), "Generate Internet Pay Advice From Code :0001 To Code : 0999");
    EXPECT_EQ(run::ClearOperationText("0001", "0999"), "Clear Internet Pay Advice From Code :0001 To Code : 0999");
    // Empty codes still produce both separators, so the text ends with the blank after "To Code
    // :".
    EXPECT_EQ(run::GenerateOperationText("", ""), "Generate Internet Pay Advice From Code : To Code : ");
    EXPECT_STREQ(run::kDeleteResigneeOperation, "Delete Resignee data.");
}

class AuditTrailTest : public ::testing::TestWithParam<testsupport::EngineCase> {};

struct OperationCase {
    const char* name;
    std::string operation;
    std::string stored;
};

// Each case opens a fresh connection inside the loop, so ReadAudit sees exactly one row per case.
TEST_P(AuditTrailTest, StoresTheOperationCutToSixtyCharacters) {
    const std::string twelve = "ABCDEFGHIJKL";
    const std::string generate12 = run::GenerateOperationText(twelve, twelve);
    // There are 40 characters of fixed text before the first code and 11 between the codes. Two
    // 12-character codes give 40+12+11+12 = 75, which is over the 60-character limit.
    ASSERT_EQ(generate12.size(), 75u);
    // Eighty two-byte characters: a cut by bytes would store half of them.
    std::string accented;
    for (int i = 0; i < 80; ++i) accented += "\xC3\xA9";  // é
    const OperationCase cases[] = {
        {"short text kept whole", run::GenerateOperationText("0001", "0999"),
         "Generate Internet Pay Advice From Code :0001 To Code : 0999"},
        {"twelve-character codes make 75 characters, 60 kept", generate12, generate12.substr(0, 60)},
        {"exactly sixty kept", std::string(60, 'X'), std::string(60, 'X')},
        {"cut counts characters, not bytes", accented, util::SubText(accented, 1, 60)},
        {"quote is an ordinary character", run::ClearOperationText("O'NEIL", "Z"),
         "Clear Internet Pay Advice From Code :O'NEIL To Code : Z"},
    };
    for (const OperationCase& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = GetParam().Create();
        run::WriteAuditLine(*c, BaseSession(), k.operation);
        auto rows = ReadAudit(*c);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].operation, k.stored);
        // This length check holds for every case without knowing the exact text. The short text
        // has 40+4+11+4 = 59 characters and stays 59; the 75-character text becomes 60.
        EXPECT_EQ(util::CharCount(rows[0].operation), std::min<std::size_t>(util::CharCount(k.operation), 60));
    }
}

TEST_P(AuditTrailTest, RecordsTheSessionAndTheLocalClock) {
    auto c = GetParam().Create();
    host::TSessionContext session = BaseSession();
    // M differs from the E that the other suites' audit lines show, so the stored CYCLE can only
    // have come from this session.
    session.Cycle = "M";
    // The stored date must fall between before and after, which still holds if the test runs
    // across midnight.
    const util::Date before = util::Today();
    run::WriteAuditLine(*c, session, "Delete Resignee data.");
    // The optional fourth argument is the employee code. The call above omits it, and that stores
    // an empty EMPCODE.
    run::WriteAuditLine(*c, session, "Second", "E042");
    const util::Date after = util::Today();

    auto rows = ReadAudit(*c);
    ASSERT_EQ(rows.size(), 2u);
    // U1 and 202405 are the values BaseSession supplies.
    EXPECT_EQ(rows[0].userId, "U1");
    EXPECT_EQ(rows[0].period, "202405");
    EXPECT_EQ(rows[0].cycle, "M");
    EXPECT_EQ(rows[0].empCode, "");  // the module's own lines name no employee
    EXPECT_EQ(rows[1].empCode, "E042");
    EXPECT_TRUE(rows[0].hasTrnNo);
    EXPECT_TRUE(rows[1].hasTrnNo);  // the engine numbers every line, so two lines never clash
    auto date = util::ParseIsoDate(rows[0].date);
    ASSERT_TRUE(date.has_value()) << rows[0].date;
    EXPECT_TRUE(before <= *date && *date <= after);
    // A time of day, not a timestamp.
    ASSERT_GE(rows[0].time.size(), 8u) << rows[0].time;
    // Colons at indexes 2 and 5 match an hh:mm:ss layout.
    EXPECT_EQ(rows[0].time[2], ':');
    EXPECT_EQ(rows[0].time[5], ':');
}

TEST_P(AuditTrailTest, MissingTableReachesTheCaller) {
    auto c = GetParam().Create();
    // ExecuteRaw runs the statement as given, so the table is gone before the write.
    c->ExecuteRaw("DROP TABLE auditdet");
    EXPECT_THROW(run::WriteAuditLine(*c, BaseSession(), "x"), db::DbError);
}

TEST_P(AuditTrailTest, AppendLogLineWritesUserAndMessageInOrder) {
    auto c = GetParam().Create();
    // The table name is an argument, so one helper serves any log table that has USERID and MSG
    // columns.
    run::AppendLogLine(*c, "ERRORLOG", "U1", "first");
    // The apostrophe checks that the message reaches the table as a value.
    run::AppendLogLine(*c, "ERRORLOG", "U2", "it's second");
    // Ordering by ID relies on ID growing with each append, which matches the call order.
    db::Cursor cur = c->Query("SELECT USERID,MSG FROM ERRORLOG ORDER BY ID");
    ASSERT_TRUE(cur.Next());
    EXPECT_EQ(cur.Text("USERID"), "U1");
    EXPECT_EQ(cur.Text("MSG"), "first");
    ASSERT_TRUE(cur.Next());
    EXPECT_EQ(cur.Text("USERID"), "U2");
    EXPECT_EQ(cur.Text("MSG"), "it's second");
    EXPECT_FALSE(cur.Next());
}

// Each TEST_P runs once per available engine, and EngineName names each instance.
INSTANTIATE_TEST_SUITE_P(Engines, AuditTrailTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
