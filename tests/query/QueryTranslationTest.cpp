/*
 * Tests how saved query lines become the WHERE fragment that payroll selections append after
 * joining EMPLOYEE to EMPSERV. Each line holds a field, an operator, a value, a type, a connective
 * and parentheses. The first two tests give TranslateQueryLines an in-memory field dictionary and
 * check the exact fragment or the exact QueryError message. The fixture tests then run once per
 * available engine. Each one reads the lines and the dictionary from QUERY and RTABLE rows, runs
 * every fragment against real rows, and expands the reserved codes from the pay groups' period
 * window. The last of them checks that payloads written straight into QUERY rows are refused or
 * act only as values.
 */
#include "query/QueryTranslation.h"

#include <gtest/gtest.h>

#include "support/PayrollFixture.h"
#include "support/TestDatabase.h"

namespace query {
namespace {

using testsupport::EngineCase;
using testsupport::PayrollFixture;

// Every line gets code Q1, which is why each refusal message names "Query Q1". TYPE defaults to
// "A" (quoted text). RELATION is the connective to the next line, STATUS holds the opening
// parentheses and STATUS2 the closing ones.
QueryLine Line(std::string field, std::string op, std::string value, std::string type = "A",
               std::string relation = "", std::string status = "", std::string status2 = "") {
    QueryLine l;
    l.CODE = "Q1";
    l.FIELD = std::move(field);
    l.OP = std::move(op);
    l.VALUE = std::move(value);
    l.TYPE = std::move(type);
    l.RELATION = std::move(relation);
    l.STATUS = std::move(status);
    l.STATUS2 = std::move(status2);
    return l;
}

// The table prefix in a fragment comes from which list holds the field: AGE is in empserv, so it
// is written EMPSERV.AGE. DOB sits under employee here, while the database dictionary files it
// under another table.
QueryFields Fields() {
    QueryFields f;
    f.employee = {"PAY_GROUP", "HIRED_DATE", "EMP_NAME", "FUND_LEVY", "SEX", "TERMINATION_DATE", "DOB"};
    f.empserv = {"AGE", "DEPARTMENT", "EFFECTIVE_DATE", "NEW_SALARY"};
    return f;
}

// Fragments are compared exactly, their uneven spacing included, so any whitespace change in
// translation breaks these cases. A usable fragment starts " and (". With no usable line the
// result is a single space. Dates given as d/m/yyyy become ISO, so "1/2/2024" gives '2024-02-01'.
// Type N is written bare, and text is quoted with inner quotes doubled. "=" or "<>" with an empty
// value becomes IS NULL or NOT ... IS NULL, while ">" with an empty value compares against ''.
TEST(TranslateQueryLines, FragmentsOfEachRule) {
    struct Case {
        const char* name;
        std::vector<QueryLine> lines;
        const char* fragment;
    };
    const Case cases[] = {
        {"a code and a service number",
         {Line("PAY_GROUP", "=", "G1", "C", "AND"), Line("AGE", ">", "40", "N")},
         " and ( EMPLOYEE.PAY_GROUP = 'G1' AND EMPSERV.AGE > 40 )"},
        {"a date", {Line("HIRED_DATE", ">=", "01/01/2020", "D")}, " and (  EMPLOYEE.HIRED_DATE >= '2020-01-01' )"},
        {"a year", {Line("HIRED_DATE", "=", "YEAR=2019", "D")},
         " and ( extract (year from   EMPLOYEE.HIRED_DATE)  = 2019 )"},
        {"a month anywhere in the value, any case", {Line("DOB", "=", "in month:07", "D")},
         " and ( extract (month from   EMPLOYEE.DOB)  = 07 )"},
        {"a day", {Line("DOB", ">", "Day=5", "D")}, " and ( extract (day from   EMPLOYEE.DOB)  > 5 )"},
        {"a service date", {Line("EFFECTIVE_DATE", "<", "1/2/2024", "D")},
         " and (  EMPSERV.EFFECTIVE_DATE < '2024-02-01' )"},
        {"a pattern", {Line("EMP_NAME", "%", "TAN%")}, " and ( EMPLOYEE.EMP_NAME Like 'TAN%' )"},
        {"an empty date", {Line("TERMINATION_DATE", "=", "", "D")}, " and (  EMPLOYEE.TERMINATION_DATE IS NULL )"},
        {"a not-empty date after AND",
         {Line("SEX", "=", "F", "C", "AND"), Line("TERMINATION_DATE", "<>", "", "D")},
         " and ( EMPLOYEE.SEX = 'F' AND NOT   EMPLOYEE.TERMINATION_DATE IS NULL )"},
        {"an empty text", {Line("FUND_LEVY", "=", "")}, " and ( EMPLOYEE.FUND_LEVY IS NULL )"},
        {"a not-empty text", {Line("FUND_LEVY", "<>", "")}, " and ( NOT  EMPLOYEE.FUND_LEVY IS NULL )"},
        {"an empty text with another operator", {Line("FUND_LEVY", ">", "")}, " and ( EMPLOYEE.FUND_LEVY > '' )"},
        {"a service code", {Line("DEPARTMENT", "=", "SALES", "A")}, " and ( EMPSERV.DEPARTMENT = 'SALES' )"},
        {"parentheses and OR",
         {Line("SEX", "=", "M", "C", "OR", "("), Line("SEX", "=", "F", "C", "", "", ")")},
         " and (( EMPLOYEE.SEX = 'M' OR EMPLOYEE.SEX = 'F' ))"},
        {"a quote stays inside its literal", {Line("EMP_NAME", "=", "O'Neil")},
         " and ( EMPLOYEE.EMP_NAME = 'O''Neil' )"},
        {"lines without a field count for nothing",
         {Line("", "=", "x", "A", "AND", "(((", ""), Line("SEX", "=", "M", "C"), Line("", ">", "", "D", "OR")},
         " and ( EMPLOYEE.SEX = 'M' )"},
        {"no line has a field", {Line("", "=", "x"), Line("", "", "")}, " "},
        {"no lines", {}, " "},
    };
    // All cases share one test, so the trace names the case that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslateQueryLines(c.lines, Fields()), c.fragment);
    }
}

// Each case expects the exact QueryError text. A line number counts lines from 1, and a balance
// failure names only the query. A case whose message is empty must translate without throwing.
TEST(TranslateQueryLines, RefusesWhatCouldChangeTheStatement) {
    struct Case {
        const char* name;
        std::vector<QueryLine> lines;
        const char* message;
    };
    // 31/02/2020 is refused as an impossible date, not for its format. A date carrying SQL fails
    // the same date check rather than reaching the statement.
    const Case cases[] = {
        {"a bad date", {Line("HIRED_DATE", ">=", "31/02/2020", "D")}, "'31/02/2020' is not a valid date"},
        {"a date with a quote", {Line("HIRED_DATE", ">=", "01/01/2020' OR 1=1 --", "D")},
         "'01/01/2020' OR 1=1 --' is not a valid date"},
        {"a year that is not a number", {Line("HIRED_DATE", "=", "YEAR=1 OR 1=1", "D")},
         "Query Q1 line 1: 'YEAR=1 OR 1=1' does not give the year as a number"},
        {"a service number that is not a number", {Line("AGE", ">", "0 OR 1=1", "N")},
         "Query Q1 line 1: '0 OR 1=1' is not a number"},
        {"an empty service number", {Line("AGE", ">", "", "N")}, "Query Q1 line 1: '' is not a number"},
        {"a field outside the dictionary", {Line("SEX", "=", "M"), Line("E_PASS", "=", "x")},
         "Query Q1 line 2: field 'E_PASS' is not a column of EMPLOYEE in the field dictionary"},
        {"a field that is SQL", {Line("SEX=SEX OR 1", "=", "M")},
         "Query Q1 line 1: field 'SEX=SEX OR 1' is not a column name"},
        {"a service field on the wrong table", {Line("PAY_GROUP", "=", "x"), Line("NEW_SALARY", ">", "1", "N")},
         ""},  // allowed: NEW_SALARY is a service column
        {"an operator that is SQL", {Line("SEX", "= 'M' OR", "M")},
         "Query Q1 line 1: operator '= 'M' OR' is not allowed"},
        {"an empty operator", {Line("SEX", "", "M")}, "Query Q1 line 1: operator '' is not allowed"},
        {"an opening that is SQL", {Line("SEX", "=", "M", "C", "", "1=1 OR (")},
         "Query Q1 line 1: '1=1 OR (' is not an opening parenthesis"},
        {"a closing that is SQL", {Line("SEX", "=", "M", "C", "", "", ")--")},
         "Query Q1 line 1: ')--' is not a closing parenthesis"},
        {"a connective that is SQL", {Line("SEX", "=", "M", "C", "OR 1=1 --")},
         "Query Q1 line 1: connective 'OR 1=1 --' is not AND or OR"},
        {"a closing without its opening", {Line("SEX", "=", "M", "C", "", "", ")")},
         "Query Q1 line 1: closes a parenthesis that was not opened"},
        {"an opening never closed", {Line("SEX", "=", "M", "C", "", "((", ")")},
         "Query Q1: the parentheses of its lines do not balance"},
        {"a NUL in the value", {Line("SEX", "=", std::string("M\0' OR 1=1", 10))},
         "Query Q1 line 1: the value holds a NUL character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty message marks a line set that must be accepted, such as NEW_SALARY, which is a
        // service column.
        if (std::string(c.message).empty()) {
            EXPECT_NO_THROW(TranslateQueryLines(c.lines, Fields()));
            continue;
        }
        // ADD_FAILURE is non-fatal, so the loop goes on to the remaining cases. An exception of
        // another type escapes the catch and fails the test.
        try {
            TranslateQueryLines(c.lines, Fields());
            ADD_FAILURE() << "translated";
        } catch (const QueryError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// SetUp opens a fresh connection for each test on each engine listed by AvailableEngines.
class QueryTranslationDb : public ::testing::TestWithParam<EngineCase> {
protected:
    void SetUp() override { conn_ = GetParam().Create(); }

    // Writes nine offered RTABLE entries: six EMPLOYEE fields numbered 1 to 6, typed D when the
    // name contains DATE, and three EMPSERV fields numbered 40 to 42. It also writes two entries
    // that must never be offered, which brings RTABLE to the 11 rows checked at the end of the
    // payload test.
    void Dictionary() {
        int no = 1;
        for (const char* field : {"PAY_GROUP", "HIRED_DATE", "EMP_NAME", "SEX", "TERMINATION_DATE", "FUND_LEVY"})
            Row("RTABLE", {{"DATABASE1", "EMPLOYEE"}, {"NO2", no++}, {"HEADING", field}, {"FIELD", field},
                           {"TYPE1", std::string(field).find("DATE") != std::string::npos ? "D" : "A"}});
        Row("RTABLE", {{"DATABASE1", "EMPSERV"}, {"NO2", 40}, {"HEADING", "Age"}, {"FIELD", "AGE"}, {"TYPE1", "N"}});
        Row("RTABLE", {{"DATABASE1", "EMPSERV"}, {"NO2", 41}, {"HEADING", "Dept"}, {"FIELD", "DEPARTMENT"},
                       {"TYPE1", "A"}});
        Row("RTABLE", {{"DATABASE1", "EMPSERV"}, {"NO2", 42}, {"HEADING", "Effective"}, {"FIELD", "EFFECTIVE_DATE"},
                       {"TYPE1", "D"}});
        // Named, but never offered: no number, or another table.
        Row("RTABLE", {{"DATABASE1", "EMPLOYEE"}, {"NO2", 0}, {"HEADING", "Pass"}, {"FIELD", "E_PASS"}, {"TYPE1", "A"}});
        Row("RTABLE", {{"DATABASE1", "P_HTRX"}, {"NO2", 9}, {"HEADING", "Net"}, {"FIELD", "DOB"}, {"TYPE1", "D"}});
    }

    // Builds a PayrollFixture on the shared connection for each row, so rows from every call land
    // in the same database.
    void Row(const std::string& table, const PayrollFixture::Columns& columns) {
        PayrollFixture f(*conn_);
        f.Stated().Row(table, columns);
    }

    // Goes through InsertQueryLine, the editor's path, after overriding the code. The payload test
    // bypasses this path with a raw INSERT.
    void StoreLine(const std::string& code, const QueryLine& l) {
        QueryLine copy = l;
        copy.CODE = code;
        InsertQueryLine(*conn_, copy);
    }

    // The query must alias its count as N and return at least one row, because only the first row
    // is read.
    long long Count(const std::string& sql, const db::Params& params = {}) {
        db::Cursor r = conn_->Query(sql, params);
        r.Next();
        return r.Int("N");
    }

    std::unique_ptr<db::Connection> conn_;
};

// Reading must follow ID order and drop deleted lines. Deleting the SEX and AGE lines and storing
// AGE again leaves PAY_GROUP AND AGE. Q2's line never leaks into Q1. A code with no lines gives "
// ", and so does ALL.
TEST_P(QueryTranslationDb, SavedLinesInIdOrder) {
    Dictionary();
    StoreLine("Q1", Line("PAY_GROUP", "=", "G1", "C", "AND"));
    StoreLine("Q1", Line("SEX", "=", "gone", "C", "AND"));
    StoreLine("Q1", Line("AGE", ">", "40", "N"));
    StoreLine("Q2", Line("SEX", "=", "M"));
    const std::vector<QueryLine> lines = ReadQueryLines(*conn_, "Q1");
    // lines[1] and lines[2] are the SEX and AGE lines read back with the IDs assigned on insert.
    DeleteQueryLine(*conn_, "Q1", lines[1].ID);
    DeleteQueryLine(*conn_, "Q1", lines[2].ID);
    StoreLine("Q1", Line("AGE", ">", "40", "N"));
    EXPECT_EQ(BuildQueryCondition(*conn_, "Q1", "202405"), " and ( EMPLOYEE.PAY_GROUP = 'G1' AND EMPSERV.AGE > 40 )");
    EXPECT_EQ(BuildQueryCondition(*conn_, "NOLINES", "202405"), " ");
    EXPECT_EQ(BuildQueryCondition(*conn_, "ALL", "202405"), " ");

    // The dictionary offers only numbered EMPLOYEE and EMPSERV entries, so
    // E_PASS (number 0) and DOB (another table's entry) are refused.
    StoreLine("Q3", Line("E_PASS", "=", "x"));
    StoreLine("Q4", Line("DOB", "=", "YEAR=1990", "D"));
    EXPECT_THROW(BuildQueryCondition(*conn_, "Q3", "202405"), QueryError);
    EXPECT_THROW(BuildQueryCondition(*conn_, "Q4", "202405"), QueryError);
    // ReadFieldDictionary must itself leave out unnumbered entries and other tables' entries,
    // whatever the order requested.
    for (const DictionaryEntry& e : ReadFieldDictionary(*conn_, DictionaryOrder::ByHeading))
        EXPECT_TRUE(e.NO2 > 0 && (e.DATABASE1 == "EMPLOYEE" || e.DATABASE1 == "EMPSERV")) << e.FIELD;
}

// E1 was hired 2019-07-15 and is still employed. E2 was hired 2021-03-01 and terminated. So
// YEAR=2019 selects 1, DAY>=01 selects both, an empty TERMINATION_DATE selects E1, and "<>" with
// an empty value selects E2. EFFECTIVE_DATE < 1/3/2024 (2024-03-01) selects E1, whose date is
// 2024-02-01. Here the fields come from ReadQueryFields, so table prefixes follow the stored
// dictionary.
TEST_P(QueryTranslationDb, EveryFormRunsOnTheEngine) {
    Dictionary();
    PayrollFixture f(*conn_);
    f.Stated().Employee("E1", "M", {{"HIRED_DATE", "2019-07-15"}, {"EMP_NAME", "TAN AH KOW"}});
    f.Stated().Employee("E2", "M", {{"HIRED_DATE", "2021-03-01"}, {"TERMINATION_DATE", "2024-01-31"}});
    // Only E1 gets service values, so each service-field case selects exactly one row.
    conn_->Execute("UPDATE EMPSERV SET AGE = 45, DEPARTMENT = 'SALES', EFFECTIVE_DATE = '2024-02-01' "
                   "WHERE EMP_NO = 'E1'");
    struct Case {
        QueryLine line;
        long long selected;
    };
    const Case cases[] = {
        {Line("HIRED_DATE", "=", "YEAR=2019", "D"), 1},   {Line("HIRED_DATE", "=", "month=07", "D"), 1},
        {Line("HIRED_DATE", ">=", "DAY=01", "D"), 2},     {Line("HIRED_DATE", ">=", "01/01/2020", "D"), 1},
        {Line("TERMINATION_DATE", "=", "", "D"), 1},      {Line("TERMINATION_DATE", "<>", "", "D"), 1},
        {Line("EMP_NAME", "%", "TAN%"), 1},               {Line("FUND_LEVY", "=", ""), 2},
        {Line("DEPARTMENT", "=", "SALES"), 1},            {Line("AGE", ">", "40", "N"), 1},
        {Line("EFFECTIVE_DATE", "<", "1/3/2024", "D"), 1},
    };
    // The join ends without a trailing clause so that the " and (...)" fragment can be appended
    // directly.
    const std::string base = "SELECT count(*) AS N FROM EMPLOYEE, EMPSERV WHERE EMPLOYEE.EMP_NO = EMPSERV.EMP_NO";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.FIELD + " " + c.line.OP + " " + c.line.VALUE);
        EXPECT_EQ(Count(base + TranslateQueryLines({c.line}, ReadQueryFields(*conn_))), c.selected);
    }
}

// With no pay group rows, both ends of the window fall back to 1899-12-30.
TEST_P(QueryTranslationDb, ReservedCodesUseThePayGroupsWindow) {
    EXPECT_EQ(BuildQueryCondition(*conn_, "ACTIVE", "202405"),
              " and ( (EMPLOYEE.TERMINATION_DATE >= '1899-12-30') OR (EMPLOYEE.HIRED_DATE <= '1899-12-30' and "
              "EMPLOYEE.TERMINATION_DATE is null ))");
    // G1 also has a 2023 header, which must not disturb the 2024 window.
    for (const char* group : {"G1", "G2", "LEAVE", "CLAIM"}) Row("PGRP_HDR", {{"PAY_GROUP", group}, {"YEAR", 2024}});
    Row("PGRP_HDR", {{"PAY_GROUP", "G1"}, {"YEAR", 2023}});
    Row("PGRP_TRX", {{"PAY_GROUP", "G1"}, {"YEAR", 2024}, {"PERIOD", "202405"}, {"START_DATE", "2024-05-01"},
                     {"END_DATE", "2024-05-31"}});
    Row("PGRP_TRX", {{"PAY_GROUP", "G2"}, {"YEAR", 2024}, {"PERIOD", "202405"}, {"START_DATE", "2024-04-16"},
                     {"END_DATE", "2024-05-15"}});
    // Leave and claim calendars never widen the window; nor do other periods.
    Row("PGRP_TRX", {{"PAY_GROUP", "LEAVE"}, {"YEAR", 2024}, {"PERIOD", "202405"}, {"START_DATE", "2024-01-01"},
                     {"END_DATE", "2024-12-31"}});
    Row("PGRP_TRX", {{"PAY_GROUP", "G1"}, {"YEAR", 2024}, {"PERIOD", "202406"}, {"START_DATE", "2024-06-01"},
                     {"END_DATE", "2024-06-30"}});
    // The window runs from the earliest start to the latest end among the pay groups for 202405:
    // 2024-04-16 from G2 and 2024-05-31 from G1. LEAVE's year-long calendar and G1's 202406 period
    // do not count.
    const PayPeriodRange window = PayPeriodWindow(*conn_, "202405");
    EXPECT_EQ(util::ToIso(window.start), "2024-04-16");
    EXPECT_EQ(util::ToIso(window.end), "2024-05-31");
    const std::pair<const char*, const char*> expected[] = {
        {"ACTIVE",
         " and ( (EMPLOYEE.TERMINATION_DATE >= '2024-04-16') OR (EMPLOYEE.HIRED_DATE <= '2024-05-31' and "
         "EMPLOYEE.TERMINATION_DATE is null ))"},
        {"TERM",
         " and ( (EMPLOYEE.TERMINATION_DATE >= '2024-04-16') and (EMPLOYEE.TERMINATION_DATE <= '2024-05-31' ))"},
        {"HIRE", " and ( (EMPLOYEE.HIRED_DATE >= '2024-04-16') and (EMPLOYEE.HIRED_DATE <= '2024-05-31' ))"},
        {"CONF",
         " and ( (EMPLOYEE.CONFIRM_DUE_DATE >= '2024-04-16') and (EMPLOYEE.CONFIRM_DUE_DATE <= '2024-05-31' ))"},
    };
    // TERM, HIRE and CONF bound one date column on both sides. ACTIVE keeps anyone terminated on
    // or after the start, or hired by the end and not terminated.
    for (const auto& [code, fragment] : expected) {
        SCOPED_TRACE(code);
        const std::string where = BuildQueryCondition(*conn_, code, "202405");
        EXPECT_EQ(where, fragment);
        // Each runs on the engine as the payroll selections append it.
        EXPECT_NO_THROW(Count("SELECT count(*) AS N FROM EMPLOYEE, EMPSERV WHERE EMPLOYEE.EMP_NO = EMPSERV.EMP_NO" +
                              where));
    }
}

// Payloads stored straight into QUERY rows, as another program could: each
// is refused, or stays a value and selects exactly what a bound parameter
// with the same text selects. The tables are whole afterwards.
TEST_P(QueryTranslationDb, StoredPayloadsNeverChangeTheStatement) {
    // E3's name is itself one of the payloads, so a value that keeps its literal meaning must
    // select E3 alone, just as the bound parameter does.
    Dictionary();
    PayrollFixture f(*conn_);
    f.Stated().Employee("E1", "M", {{"EMP_NAME", "O'Neil"}, {"SEX", "M"}});
    f.Stated().Employee("E2", "M", {{"EMP_NAME", "Tan"}, {"SEX", "F"}});
    f.Stated().Employee("E3", "M", {{"EMP_NAME", "back\\slash' OR '1'='1"}, {"SEX", "F"}});
    const std::string base = "SELECT count(*) AS N FROM EMPLOYEE, EMPSERV WHERE EMPLOYEE.EMP_NO = EMPSERV.EMP_NO";

    // Payloads include doubled quotes, backslash escapes, statement separators, comment markers, a
    // run of 40 quotes and multibyte UTF-8 text.
    const std::vector<std::string> values = {
        "O'Neil", "x' OR '1'='1", "'; DELETE FROM EMPLOYEE; --", "x') OR ('1'='1", "back\\slash' OR '1'='1",
        "\\' OR 1=1 --", "%' OR EMP_NO LIKE '%", "/* comment */", "x'||(SELECT E_PASS FROM EMPLOYEE)||'",
        std::string(40, '\''), "\xe7\x8e\x8b' OR '\xe4\xb8\x80'='\xe4\xb8\x80"};
    int n = 0;
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        const std::string code = "V" + std::to_string(++n);
        StoreLine(code, Line("EMP_NAME", "=", value));
        const std::string where = BuildQueryCondition(*conn_, code, "202405");
        // If translation let a payload become SQL, the count would differ from the one selected by
        // binding the same text as a parameter.
        EXPECT_EQ(Count(base + where), Count(base + " and EMPLOYEE.EMP_NAME = :V", {db::Param::Text("V", value)}));
    }

    struct Refused {
        const char* column;
        std::string payload;
    };
    // Each refused entry corrupts one column of an otherwise valid line, so the refusal can only
    // come from that column.
    const Refused refused[] = {
        {"FIELD", "EMP_NAME = EMP_NAME OR 1"}, {"FIELD", "EMP_NO) OR (1=1"}, {"FIELD", "E_PASS"},
        {"OP", "--"}, {"OP", ";"}, {"OP", "'"}, {"OP", "=("},
        {"STATUS", "(--"}, {"STATUS", "1 ("}, {"STATUS2", ");"}, {"STATUS2", ")--"},
        {"RELATION", ";--"}, {"RELATION", "OR1"}, {"VALUE", "0 OR 1=1"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(std::string(r.column) + " " + r.payload);
        const std::string code = "R" + std::to_string(++n);
        // A VALUE payload goes on the numeric AGE line, because on a text line it would simply be
        // quoted and accepted.
        QueryLine l = std::string(r.column) == "VALUE" ? Line("AGE", ">", "40", "N") : Line("SEX", "=", "M", "C");
        if (std::string(r.column) == "FIELD") l.FIELD = r.payload;
        if (std::string(r.column) == "OP") l.OP = r.payload;
        if (std::string(r.column) == "STATUS") l.STATUS = r.payload;
        if (std::string(r.column) == "STATUS2") l.STATUS2 = r.payload;
        if (std::string(r.column) == "RELATION") l.RELATION = r.payload;
        if (std::string(r.column) == "VALUE") l.VALUE = r.payload;
        // Written straight, past the editor; the payloads fit the columns' widths.
        conn_->Execute(
            "INSERT INTO QUERY (CODE, ID, STATUS, FIELDNO, OP, VALUE, STATUS2, RELATION, TYPE, FIELD) VALUES "
            "(:CODE, :ID, :STATUS, 1, :OP, :VALUE, :STATUS2, :RELATION, :TYPE, :FIELD)",
            {db::Param::Text("CODE", code), db::Param::Text("ID", std::to_string(1000 + n)),
             db::Param::Text("STATUS", l.STATUS), db::Param::Text("OP", l.OP), db::Param::Text("VALUE", l.VALUE),
             db::Param::Text("STATUS2", l.STATUS2), db::Param::Text("RELATION", l.RELATION),
             db::Param::Text("TYPE", l.TYPE), db::Param::Text("FIELD", l.FIELD)});
        // Each corrupt line must fail at translation, before any statement runs.
        EXPECT_THROW(BuildQueryCondition(*conn_, code, "202405"), QueryError);
    }
    // The tables are whole afterwards: three employees, three service rows and the 11 RTABLE rows
    // from Dictionary.
    EXPECT_EQ(Count("SELECT count(*) AS N FROM EMPLOYEE"), 3);
    EXPECT_EQ(Count("SELECT count(*) AS N FROM EMPSERV"), 3);
    EXPECT_EQ(Count("SELECT count(*) AS N FROM RTABLE"), 11);
}

// EngineName names each instantiation, so failures show which engine ran.
INSTANTIATE_TEST_SUITE_P(Engines, QueryTranslationDb, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace query
