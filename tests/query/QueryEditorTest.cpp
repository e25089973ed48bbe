#include "query/TFormQuery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "host/TFormMain.h"
#include "query/SavedQueries.h"
#include "query/YearEmploymentFilter.h"
#include "report/engine/RowSource.h"
#include "support/InjectedFault.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"
#include "util/Text.h"

namespace {

using testsupport::InjectedFault;

using Column = query::TFormQuery::Column;
using Kind = ui::ScriptedUserInterface::EventKind;

// Collects the statements that change rows while it lives.
class WriteRecorder {
public:
    WriteRecorder() {
        db::Connection::SetStatementObserver([this](const std::string& sql, const db::Params&) {
            const std::string head = util::ToUpperAscii(sql.substr(0, 6));
            if (head == "INSERT" || head == "UPDATE" || head == "DELETE") writes.push_back(sql);
            all.push_back(sql);
        });
    }
    ~WriteRecorder() { db::Connection::SetStatementObserver({}); }
    std::vector<std::string> writes;
    std::vector<std::string> all;
};

// The employer of these tests, seen by user ADMIN in 2024:
//   E001 TAN, E002 LIM: ordinary staff of pay group G1 (women: E002);
//   E003 OLD: last paid in June 2023, before the year;
//   E004 NEW: hired in February 2025, after the year;
//   E005 NOCAL: the same dates as E003 and E004 together, but pay group G2
//   has no calendar, so neither comparison applies and it is listed.
class QueryEditorTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    void SetUp() override {
        c = GetParam().Create();
        testsupport::PayrollFixture f(*c);
        f.Company("2024", "Acme Pte Ltd");
        f.Employee("E001").Name("TAN AH KOW").PayGroup("G1").Department("D1").ServiceSet("DEPARTMENT", "D1");
        f.Employee("E002").Name("LIM BEE").PayGroup("G1").Set("SEX", "F").Department("D2");
        f.Employee("E003").Name("OLD LEAVER").PayGroup("G1").Terminated("2023-06-30");
        f.Employee("E004").Name("NEW JOINER").PayGroup("G1").Hired("2025-02-01");
        f.Employee("E005").Name("NOCAL").PayGroup("G2").Hired("2025-02-01").Set("LAST_PAYMENT_DATE", "2023-01-31");
        Dictionary(f, "EMPLOYEE", 1, "Sex", "SEX", "A");
        Dictionary(f, "EMPLOYEE", 2, "Employee No", "EMP_NO", "C");
        Dictionary(f, "EMPLOYEE", 3, "Hired Date", "HIRED_DATE", "D");
        Dictionary(f, "EMPLOYEE", 4, "Department", "DEPARTMENT_CODE", "C");
        Dictionary(f, "EMPSERV", 5, "Age", "AGE", "N");
        Dictionary(f, "EMPLOYEE", 0, "Never offered", "EMP_NAME", "C");
        f.Row("LIST", {{"TYPE", "SEX"}, {"ID", 1}, {"DESC", "Male"}, {"VALUE", "M"}});
        f.Row("LIST", {{"TYPE", "SEX"}, {"ID", 2}, {"DESC", "Female"}, {"VALUE", "F"}});
        f.Row("QUERYHD", {{"CODE", "ALL"}, {"DESCRIPTION", "All employees"}});
        f.Row("QUERYHD", {{"CODE", "Q1"}, {"DESCRIPTION", "Women"}});
        f.Row("QUERY", {{"CODE", "Q1"}, {"ID", 1}, {"FIELDNO", 1}, {"DESCRIPTION", "Sex"}, {"OP", "="},
                        {"VALUE", "F"}, {"RELATION", ""}, {"TYPE", "A"}, {"FIELD", "SEX"}});
        f.Row("QUERYHD", {{"CODE", "Q2"}, {"DESCRIPTION", "Nobody yet"}});
        f.Write();
        c->Execute("DELETE FROM PGRP_TRX WHERE PAY_GROUP = 'G2'");
        session = testsupport::StandardSession();
        main = std::make_unique<host::TFormMain>(*c, session);
        editor = std::make_unique<query::TFormQuery>(*c, session, ui, main.get());
        editor->FormShow();
    }

    static void Dictionary(testsupport::PayrollFixture& f, const std::string& table, int no, const std::string& heading,
                           const std::string& field, const std::string& type) {
        f.Row("RTABLE",
              {{"DATABASE1", table}, {"NO2", no}, {"HEADING", heading}, {"FIELD", field}, {"TYPE1", type}});
    }

    const query::DictionaryEntry& Entry(int no) {
        const auto& d = editor->Dictionary();
        return *std::find_if(d.begin(), d.end(), [&](const query::DictionaryEntry& e) { return e.NO2 == no; });
    }

    int Count(const std::string& table, const std::string& code) {
        db::Cursor r = c->Query("SELECT count(*) AS N FROM " + table + " WHERE CODE = :CODE",
                                {db::Param::Text("CODE", code)});
        r.Next();
        return static_cast<int>(r.Int("N"));
    }

    std::vector<std::string> Errors() const { return ui.Texts(Kind::Error); }

    // Starts a new query with a code and description; the header is stored.
    void NewQuery(const std::string& code, const std::string& description) {
        editor->New();
        editor->SetCodeBox(code);
        ASSERT_TRUE(editor->ExitCodeBox());
        editor->SetDescriptionBox(description);
        editor->ExitDescriptionBox();
        editor->EnterGrid();
    }

    // A new line of the current query filled from the dictionary, op and value.
    void AddLine(int no, const std::string& op, const std::string& value, const std::string& relation = "") {
        ASSERT_TRUE(editor->AppendLine());
        ASSERT_TRUE(editor->DictionaryPick(Entry(no)));
        ASSERT_TRUE(editor->SetCurrentColumn(Column::Op));
        ASSERT_TRUE(editor->SetCell(op));
        ASSERT_TRUE(editor->SetCurrentColumn(Column::Value));
        ASSERT_TRUE(editor->SetCell(value));
        ASSERT_TRUE(editor->SetCurrentColumn(Column::Relation));
        if (!relation.empty()) ASSERT_TRUE(editor->SetCell(relation));
    }

    // Preview, collecting the employee numbers listed and the title.
    std::vector<std::string> Preview(std::string* title = nullptr) {
        std::vector<std::string> listed;
        bool shown = editor->PreviewQuery([&](report::RowSource& rows, const std::string& t) {
            if (title) *title = t;
            report::RowView row;
            row.Bind(rows.Columns());
            while (rows.Next(row)) listed.push_back(row.Text("EMP_NO"));
        });
        EXPECT_TRUE(shown);
        return listed;
    }

    std::unique_ptr<db::Connection> c;
    host::TSessionContext session;
    ui::ScriptedUserInterface ui;
    std::unique_ptr<host::TFormMain> main;
    std::unique_ptr<query::TFormQuery> editor;
};

TEST_P(QueryEditorTest, ShowOpensTablesUnderProgressAndOffersOnlyPositiveDictionaryEntries) {
    EXPECT_EQ(ui.Texts(Kind::Progress), std::vector<std::string>{"Opening Table.Please wait..."});
    EXPECT_EQ(ui.Texts(Kind::ProgressClosed).size(), 1u);
    EXPECT_TRUE(editor->Lines().empty());
    EXPECT_FALSE(editor->GridEnabled());
    std::vector<int> numbers;
    for (const auto& e : editor->Dictionary()) numbers.push_back(e.NO2);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5}));
    // The reserved code stays out of the editor's list.
    std::vector<std::string> codes;
    for (const auto& h : editor->CodeList()) codes.push_back(h.CODE);
    EXPECT_EQ(codes, (std::vector<std::string>{"Q1", "Q2"}));
}

// New, TEST, Save with no lines: saved, validated, and "Use Query" makes it
// the session's selection; with an access filter the code is marked " (AR)".
TEST_P(QueryEditorTest, NewQueryWithoutLinesSavesValidatesAndBecomesTheSelection) {
    for (const std::string accessFilter : {"", " and EMPLOYEE.EMP_NO <> 'E999'"}) {
        SCOPED_TRACE("access filter '" + accessFilter + "'");
        session.AccessFilter = accessFilter;
        const std::string code = accessFilter.empty() ? "TEST" : "TEST2";
        NewQuery(util::ToLowerAscii(code), "My test");
        ASSERT_TRUE(editor->Save());
        EXPECT_TRUE(Errors().empty()) << Errors().front();
        EXPECT_FALSE(editor->NewMode());
        ASSERT_TRUE(query::FindQueryHeader(*c, code));
        EXPECT_EQ(query::FindQueryHeader(*c, code)->DESCRIPTION, "My test");

        ui.QueuePick(0);  // "Use Query"
        ASSERT_TRUE(editor->Close());
        const std::string shown = code + (accessFilter.empty() ? "" : " (AR)");
        EXPECT_EQ(session.QueryCode, shown);
        EXPECT_EQ(main->StatusText(2), "Query: " + shown);
        EXPECT_EQ(session.QueryWhere, " ");
        EXPECT_EQ(session.QueryDescription, "My test");
        EXPECT_EQ(ui.Texts(Kind::PickList).back(), "What to do with this query ?");
    }
}

TEST_P(QueryEditorTest, KeepingTheCurrentQueryLeavesTheSessionAlone) {
    session.QueryCode = "ALL";
    session.QueryWhere = " ";
    ASSERT_TRUE(editor->PickCode("Q1"));
    ui.QueuePick(1);  // "Current Query remain unchanged."
    ASSERT_TRUE(editor->Close());
    EXPECT_EQ(session.QueryCode, "ALL");
    EXPECT_EQ(main->StatusText(2), "Query : All");
}

// Each refusal shows its text and writes nothing.
TEST_P(QueryEditorTest, NewCodeRefusals) {
    struct Case {
        const char* name;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"reserved ALL", "ALL", "reserved code!"},
        {"reserved, typed in lower case", "hire", "reserved code!"},
        {"a stored query", "Q1", "Duplicated Query!"},
        {"nothing typed", "", "empty code not accept"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ui = ui::ScriptedUserInterface();
        editor->New();
        editor->SetCodeBox(k.typed);
        EXPECT_FALSE(editor->ExitCodeBox());
        EXPECT_EQ(Errors(), std::vector<std::string>{k.message});
        EXPECT_TRUE(editor->HeaderPending());
        editor->Cancel();
    }
    EXPECT_EQ(query::ReadQueryHeaders(*c, true).size(), 3u);

    ui = ui::ScriptedUserInterface();
    editor->SetCodeBox("NOSUCH");
    EXPECT_FALSE(editor->ExitCodeBox());
    editor->SetCodeBox("");
    EXPECT_FALSE(editor->Save());
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Invalid Query Code", "Empty Query Name not allowed !"}));
}

TEST_P(QueryEditorTest, PickingACodeShowsItsDescriptionAndLines) {
    ASSERT_TRUE(editor->PickCode("Q1"));
    EXPECT_EQ(editor->DescriptionBox(), "Women");
    ASSERT_EQ(editor->Lines().size(), 1u);
    EXPECT_EQ(editor->Lines()[0].line.FIELD, "SEX");
    editor->EnterGrid();
    EXPECT_TRUE(editor->GridEnabled());
    EXPECT_FALSE(editor->PickCode("ALL"));
}

// Lines filled from the dictionary, an operator and a value are stored one
// row each; a second Save without changes writes nothing at all.
TEST_P(QueryEditorTest, LinesAreStoredAsEditedAndUnchangedOnesAreNotWrittenBack) {
    NewQuery("TWO", "Women of D2");
    AddLine(1, "=", "F", "AND");
    AddLine(4, "Like", "D%");
    ASSERT_TRUE(editor->Save());
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    const auto lines = query::ReadQueryLines(*c, "TWO");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].FIELD, "SEX");
    EXPECT_EQ(lines[0].RELATION, "AND");
    EXPECT_EQ(lines[1].FIELD, "DEPARTMENT_CODE");
    EXPECT_EQ(lines[1].OP, "%");  // "Like" is stored as the pattern operator
    EXPECT_EQ(lines[1].VALUE, "D%");
    EXPECT_EQ(lines[1].DESCRIPTION, "Department");

    WriteRecorder recorder;
    ASSERT_TRUE(editor->SetCurrentRow(0));
    ASSERT_TRUE(editor->SetCurrentColumn(Column::Value));
    ASSERT_TRUE(editor->Save());
    EXPECT_TRUE(recorder.writes.empty()) << recorder.writes.front();
}

// The lookup opens in number order from a "No" title and in heading order
// from any other; a number typed into NO fills the line when the column is left.
TEST_P(QueryEditorTest, DictionaryLookupAndTypedNumbersFillTheLine) {
    NewQuery("DICT", "Dictionary");
    ASSERT_TRUE(editor->AppendLine());
    ui.QueuePick(0);
    ASSERT_TRUE(editor->DictionaryLookup("HEADING"));
    EXPECT_EQ(editor->Lines()[0].line.FIELD, "AGE");  // "Age" sorts first
    ui.QueuePick(0);
    ASSERT_TRUE(editor->DictionaryLookup("No"));
    EXPECT_EQ(editor->Lines()[0].line.FIELD, "SEX");  // number 1
    EXPECT_EQ(ui.Texts(Kind::PickList),
              (std::vector<std::string>{query::TFormQuery::kSortByDesc, query::TFormQuery::kSortByNo}));
    EXPECT_EQ(query::ReadQueryLines(*c, "DICT")[0].FIELD, "SEX");  // each pick is saved

    ASSERT_TRUE(editor->SetCell("3"));
    ASSERT_TRUE(editor->SetCurrentColumn(Column::Value));
    const auto stored = query::ReadQueryLines(*c, "DICT");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].FIELD, "HIRED_DATE");
    EXPECT_EQ(stored[0].DESCRIPTION, "Hired Date");
    EXPECT_EQ(stored[0].TYPE, "D");

    // A number without an entry keeps the line as it was typed, without a message.
    ASSERT_TRUE(editor->SetCurrentColumn(Column::No));
    ASSERT_TRUE(editor->SetCell("77"));
    ASSERT_TRUE(editor->SetCurrentColumn(Column::Op));
    EXPECT_TRUE(Errors().empty());
}

TEST_P(QueryEditorTest, GridRefusesValuesOutsideItsChoices) {
    ASSERT_TRUE(editor->PickCode("Q1"));
    editor->EnterGrid();
    ASSERT_TRUE(editor->SetCurrentColumn(Column::Op));
    EXPECT_FALSE(editor->SetCell("=="));
    ASSERT_TRUE(editor->SetCurrentColumn(Column::Relation));
    EXPECT_FALSE(editor->SetCell("XOR"));
    ASSERT_TRUE(editor->SetCurrentColumn(Column::Description));
    EXPECT_TRUE(editor->GridReadOnly());
    EXPECT_FALSE(editor->SetCell("Other"));
    ASSERT_TRUE(editor->SetCurrentColumn(Column::No));
    EXPECT_FALSE(editor->SetCell("x1"));
    EXPECT_FALSE(editor->LinePending());
}

TEST_P(QueryEditorTest, SaveAsToAStoredCodeWritesNothingAndToANewOneCopiesEveryLine) {
    ASSERT_TRUE(editor->PickCode("Q1"));
    ui.QueueInput("q2");
    WriteRecorder recorder;
    EXPECT_FALSE(editor->SaveAs());
    EXPECT_EQ(Errors(), std::vector<std::string>{"Duplicated Query Code!"});
    EXPECT_TRUE(recorder.writes.empty());
    EXPECT_EQ(Count("QUERY", "Q2"), 0);
    EXPECT_EQ(query::FindQueryHeader(*c, "Q2")->DESCRIPTION, "Nobody yet");

    ui.QueueInput("copyofwomen");  // cut to 8 characters
    ASSERT_TRUE(editor->SaveAs());
    ASSERT_TRUE(query::FindQueryHeader(*c, "COPYOFWO"));
    EXPECT_EQ(query::FindQueryHeader(*c, "COPYOFWO")->DESCRIPTION, "Women");
    const auto copied = query::ReadQueryLines(*c, "COPYOFWO");
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].VALUE, "F");
    EXPECT_EQ(copied[0].FIELD, "SEX");
    EXPECT_EQ(editor->CodeBox(), "Q1");  // the editor stays on the current query
    EXPECT_EQ(editor->CodeList().size(), 3u);
}

// A line with neither NO nor VALUE goes with the next Save, Preview or Close.
TEST_P(QueryEditorTest, EmptyLineIsRemovedBySavePreviewAndClose) {
    for (const std::string action : {"Save", "Preview", "Close"}) {
        SCOPED_TRACE(action);
        ASSERT_TRUE(editor->PickCode("Q1"));
        editor->EnterGrid();
        ASSERT_TRUE(editor->SetCurrentColumn(Column::Relation));
        ASSERT_TRUE(editor->PressEnterInRelation());  // appends and stores an empty line
        EXPECT_EQ(Count("QUERY", "Q1"), 2);
        if (action == "Save") EXPECT_TRUE(editor->Save());
        if (action == "Preview") Preview();
        if (action == "Close") EXPECT_TRUE(editor->Close());
        EXPECT_EQ(Count("QUERY", "Q1"), 1);
        EXPECT_EQ(editor->Lines().size(), 1u);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_P(QueryEditorTest, F4DeletesTheOnlyLineAfterAskingAndIgnoresANewEmptyLine) {
    ASSERT_TRUE(editor->PickCode("Q1"));
    editor->EnterGrid();
    ui.QueueAnswer(false);
    EXPECT_FALSE(editor->PressF4());
    EXPECT_EQ(Count("QUERY", "Q1"), 1);
    ui.QueueAnswer(true);
    EXPECT_TRUE(editor->PressF4());
    EXPECT_EQ(ui.Texts(Kind::Question),
              (std::vector<std::string>{"Are you sure to delete this Line ?", "Are you sure to delete this Line ?"}));
    EXPECT_EQ(Count("QUERY", "Q1"), 0);
    EXPECT_TRUE(editor->Lines().empty());

    ASSERT_TRUE(editor->AppendLine());
    EXPECT_FALSE(editor->PressF4());
    EXPECT_EQ(ui.Texts(Kind::Question).size(), 2u);  // not asked again
}

TEST_P(QueryEditorTest, DeleteRemovesLinesAndHeaderInOneGo) {
    ASSERT_TRUE(editor->PickCode("Q1"));
    ASSERT_TRUE(editor->Delete());
    EXPECT_FALSE(query::FindQueryHeader(*c, "Q1"));
    EXPECT_EQ(Count("QUERY", "Q1"), 0);
    EXPECT_EQ(editor->CodeBox(), "");
    EXPECT_EQ(editor->CodeList().size(), 1u);
}

// A write that fails halfway leaves the header and the lines as they were and
// says in one line what failed.
TEST_P(QueryEditorTest, FailedSaveLeavesTheOldHeaderAndLines) {
    ASSERT_TRUE(editor->PickCode("Q1"));
    editor->EnterGrid();
    editor->SetDescriptionBox("Changed");
    editor->ExitDescriptionBox();
    ASSERT_TRUE(editor->SetCurrentColumn(Column::Value));
    ASSERT_TRUE(editor->SetCell("M"));
    {
        InjectedFault fault(*c, "QUERY", "UPDATE");
        EXPECT_FALSE(editor->Save());
    }
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("Query Q1 not saved: ", 0), 0u) << Errors()[0];
    EXPECT_EQ(Errors()[0].find('\n'), std::string::npos);
    EXPECT_EQ(query::FindQueryHeader(*c, "Q1")->DESCRIPTION, "Women");
    EXPECT_EQ(query::ReadQueryLines(*c, "Q1")[0].VALUE, "F");
    EXPECT_TRUE(editor->LinePending());  // the edit is still there to save again

    ASSERT_TRUE(editor->Save());
    EXPECT_EQ(query::FindQueryHeader(*c, "Q1")->DESCRIPTION, "Changed");
    EXPECT_EQ(query::ReadQueryLines(*c, "Q1")[0].VALUE, "M");
}

TEST_P(QueryEditorTest, FailedSaveAsWritesNoHeaderWithoutItsLines) {
    ASSERT_TRUE(editor->PickCode("Q1"));
    ui.QueueInput("COPY");
    {
        InjectedFault fault(*c, "QUERY", "INSERT");
        EXPECT_FALSE(editor->SaveAs());
    }
    EXPECT_FALSE(query::FindQueryHeader(*c, "COPY"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("Query COPY not saved: ", 0), 0u) << Errors()[0];
}

TEST_P(QueryEditorTest, ValueLookupFillsTheValueFromTheFieldsList) {
    NewQuery("LOOK", "Lookups");
    ASSERT_TRUE(editor->AppendLine());

    // A LIST field: the second choice's VALUE.
    ASSERT_TRUE(editor->DictionaryPick(Entry(1)));
    ui.QueuePick(1);
    ASSERT_TRUE(editor->ValueLookup());
    EXPECT_EQ(editor->Lines()[0].line.VALUE, "F");

    // A code field: DEP codes in code order (ADMIN, D1, D2).
    ASSERT_TRUE(editor->DictionaryPick(Entry(4)));
    ui.QueuePick(2);
    ASSERT_TRUE(editor->ValueLookup());
    EXPECT_EQ(editor->Lines()[0].line.VALUE, "D2");
    EXPECT_EQ(editor->LastCodeCategory(), "DEP");

    // Cancelling a list changes nothing.
    EXPECT_FALSE(editor->ValueLookup());
    EXPECT_EQ(editor->Lines()[0].line.VALUE, "D2");

    // Employees by number, those of the year only: E001, E002, E005.
    ASSERT_TRUE(editor->DictionaryPick(Entry(2)));
    ui.QueuePick(2);
    ASSERT_TRUE(editor->ValueLookup());
    EXPECT_EQ(editor->Lines()[0].line.VALUE, "E005");

    // A date field: the calendar's date in the short format; closed without a pick, nothing.
    ASSERT_TRUE(editor->DictionaryPick(Entry(3)));
    std::optional<util::Date> picked = util::Date{2024, 3, 5};
    editor->SetDatePicker([&] { return picked; });
    ASSERT_TRUE(editor->ValueLookup());
    EXPECT_EQ(editor->Lines()[0].line.VALUE, "05/03/2024");
    picked.reset();
    EXPECT_FALSE(editor->ValueLookup());
    EXPECT_EQ(editor->Lines()[0].line.VALUE, "05/03/2024");
    EXPECT_EQ(ui.UnusedAnswers(), 0u);
}

TEST_P(QueryEditorTest, YearEmploymentFilter) {
    query::YearEmploymentFilter filter;
    struct Case {
        const char* name;
        const char* group;
        const char* lastPayment;
        const char* hired;
        bool listed;
    };
    const Case cases[] = {
        {"employed all year", "G1", "", "2020-01-02", true},
        {"last paid before the year's first period", "G1", "2023-12-31", "2020-01-02", false},
        {"last paid on the first day of the year", "G1", "2024-01-01", "2020-01-02", true},
        {"hired after the year's last period", "G1", "", "2025-01-01", false},
        {"hired on its last day", "G1", "", "2024-12-31", true},
        {"no calendar for the pay group: no comparison", "G2", "2023-01-31", "2025-02-01", true},
    };
    for (const Case& k : cases) EXPECT_TRUE(filter.Accept(k.group, k.lastPayment, k.hired)) << "off: " << k.name;
    filter.Open(*c, "2024");
    for (const Case& k : cases) EXPECT_EQ(filter.Accept(k.group, k.lastPayment, k.hired), k.listed) << k.name;

    // Only December is missing: the start still applies.
    c->Execute("DELETE FROM PGRP_TRX WHERE PAY_GROUP = 'G1' AND PERIOD = '202412'");
    filter.Open(*c, "2024");
    EXPECT_TRUE(filter.Accept("G1", "", "2030-01-01"));
    EXPECT_FALSE(filter.Accept("G1", "2023-12-31", ""));
}

TEST_P(QueryEditorTest, PreviewListsTheSelectedEmployeesOfTheYearByName) {
    std::string title;
    ASSERT_TRUE(editor->PickCode("Q1"));
    EXPECT_EQ(Preview(&title), std::vector<std::string>{"E002"});
    EXPECT_EQ(title, "Women");
    EXPECT_TRUE(editor->PreviewEnabled());

    // Without lines: everyone of the year, by name (LIM, NOCAL, TAN).
    ASSERT_TRUE(editor->PickCode("Q2"));
    EXPECT_EQ(Preview(&title), (std::vector<std::string>{"E002", "E005", "E001"}));
    EXPECT_EQ(title, "Nobody yet");
}

// A date that does not convert is reported by validation, preview and close,
// before any employee statement is sent; the window stays open.
TEST_P(QueryEditorTest, UntranslatableQueryIsReportedAndKeepsTheWindowOpen) {
    NewQuery("BADDATE", "Bad date");
    AddLine(3, ">=", "31/02/2024");
    WriteRecorder recorder;
    ASSERT_TRUE(editor->Save());  // saved all the same; the message only informs
    EXPECT_EQ(query::ReadQueryLines(*c, "BADDATE").size(), 1u);
    EXPECT_FALSE(editor->PreviewQuery([](report::RowSource&, const std::string&) { FAIL(); }));
    EXPECT_FALSE(editor->Close());
    EXPECT_TRUE(editor->IsOpen());
    EXPECT_EQ(Errors().size(), 3u);
    for (const std::string& sql : recorder.all) EXPECT_EQ(sql.find("EMPSERV.ADT"), std::string::npos) << sql;

    editor->Cancel();
    EXPECT_TRUE(editor->Close());
}

TEST_P(QueryEditorTest, ClosingAsksAboutAPendingLineEdit) {
    ASSERT_TRUE(editor->PickCode("Q1"));
    editor->EnterGrid();
    ASSERT_TRUE(editor->SetCurrentColumn(Column::Value));
    ASSERT_TRUE(editor->SetCell("M"));
    ui.QueueAnswer(false);  // discard
    ASSERT_TRUE(editor->Close());
    EXPECT_EQ(ui.Texts(Kind::Question), std::vector<std::string>{"Do you want Save Query ?"});
    EXPECT_EQ(query::ReadQueryLines(*c, "Q1")[0].VALUE, "F");
}

INSTANTIATE_TEST_SUITE_P(Engines, QueryEditorTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
