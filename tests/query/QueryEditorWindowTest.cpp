#include "query/TFormQueryView.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "host/TFormMain.h"
#include "query/SavedQueries.h"
#include "query/TFormQuery.h"
#include "report/view/PreviewWindow.h"
#include "support/ModalDialogs.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/QtUserInterface.h"
#include "util/Date.h"
#include "util/TFormCalendarView.h"

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using testsupport::NextModal;

template <typename T>
T& Child(QWidget& parent, const char* name) {
    T* child = parent.findChild<T*>(name);
    if (child == nullptr) throw std::runtime_error(std::string("no child ") + name);
    return *child;
}

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void Click(QWidget& widget) {
    QTest::mouseClick(&widget, Qt::LeftButton);
    Settle();
}

// Chooses a row of a list dialog of the Qt user interface, then OK.
void PickRow(QWidget& dialog, int row) {
    auto& table = Child<QTableView>(dialog, "PickListTable");
    table.selectRow(row);
    QTest::mouseClick(&Child<QPushButton>(dialog, "PickListOk"), Qt::LeftButton);
}

QString MessageText(QWidget& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    return box != nullptr ? box->text() : QString("(no message box: %1)").arg(dialog.objectName());
}

// The editor's employer, seen by user ADMIN in 2024: two of G1's staff (E002
// a woman), a dictionary of five entries and the saved queries Q1 (women)
// and Q2 (no lines yet).
class QueryEditorWindowTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    void SetUp() override {
        c = GetParam().Create();
        testsupport::PayrollFixture f(*c);
        f.Company("2024", "Acme Pte Ltd");
        f.Employee("E001").Name("TAN AH KOW").PayGroup("G1").Department("D1");
        f.Employee("E002").Name("LIM BEE").PayGroup("G1").Set("SEX", "F").Department("D2");
        Dictionary(f, "EMPLOYEE", 1, "Sex", "SEX", "A");
        Dictionary(f, "EMPLOYEE", 2, "Employee No", "EMP_NO", "C");
        Dictionary(f, "EMPLOYEE", 3, "Hired Date", "HIRED_DATE", "D");
        Dictionary(f, "EMPLOYEE", 4, "Department", "DEPARTMENT_CODE", "C");
        Dictionary(f, "EMPSERV", 5, "Age", "AGE", "N");
        f.Row("QUERYHD", {{"CODE", "ALL"}, {"DESCRIPTION", "All employees"}});
        f.Row("QUERYHD", {{"CODE", "Q1"}, {"DESCRIPTION", "Women"}});
        f.Row("QUERY", {{"CODE", "Q1"}, {"ID", 1}, {"FIELDNO", 1}, {"DESCRIPTION", "Sex"}, {"OP", "="},
                        {"VALUE", "F"}, {"RELATION", ""}, {"TYPE", "A"}, {"FIELD", "SEX"}});
        f.Row("QUERYHD", {{"CODE", "Q2"}, {"DESCRIPTION", "Nobody yet"}});
        f.Write();
        session = testsupport::StandardSession();
        main = std::make_unique<host::TFormMain>(*c, session);
        editor = std::make_unique<query::TFormQuery>(*c, session, ui, main.get());
        view = std::make_unique<query::TFormQueryView>(*editor);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        Settle();
    }

    void TearDown() override {
        view.reset();
        Settle();
    }

    static void Dictionary(testsupport::PayrollFixture& f, const std::string& table, int no, const std::string& heading,
                           const std::string& field, const std::string& type) {
        f.Row("RTABLE",
              {{"DATABASE1", table}, {"NO2", no}, {"HEADING", heading}, {"FIELD", field}, {"TYPE1", type}});
    }

    QPushButton& Button(const char* name) { return Child<QPushButton>(*view, name); }
    QTableWidget& Grid() { return view->Grid(); }

    // Types a code into the code box and leaves it with Tab, as the user does.
    void TypeCode(const QString& code) {
        QLineEdit& edit = *view->CodeBox().lineEdit();
        QTest::mouseClick(&edit, Qt::LeftButton);
        edit.selectAll();
        QTest::keyClicks(&edit, code);
        QTest::keyClick(&edit, Qt::Key_Tab);
        Settle();
    }

    void ClickCell(int row, int column) {
        const QRect cell = Grid().visualRect(Grid().model()->index(row, column));
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, cell.center());
        Settle();
    }

    // A click into the grid below its lines: the grid takes the focus.
    void ClickGrid() {
        QWidget* viewport = Grid().viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() / 2, viewport->height() - 4));
        Settle();
    }

    // Typing into a cell opens its editor with the first key; a choice list
    // takes its choice from that key, a text box needs Enter.
    void TypeInCell(int row, int column, const QString& text) {
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        ClickCell(row, column);
        QTest::keyClicks(&Grid(), text.left(1));
        Settle();
        QWidget* editor = QApplication::focusWidget();
        if (editor == nullptr || !Grid().viewport()->isAncestorOf(editor)) return;
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        Settle();
    }

    QString Cell(int row, int column) {
        QTableWidgetItem* item = Grid().item(row, column);
        return item != nullptr ? item->text() : QString("(none)");
    }

    std::vector<query::QueryLine> Stored(const std::string& code) { return query::ReadQueryLines(*c, code); }

    std::unique_ptr<db::Connection> c;
    host::TSessionContext session;
    ui::QtUserInterface ui;
    std::unique_ptr<host::TFormMain> main;
    std::unique_ptr<query::TFormQuery> editor;
    std::unique_ptr<query::TFormQueryView> view;
};

TEST_P(QueryEditorWindowTest, WindowShowsTheModelsCaptionsAndLists) {
    EXPECT_EQ(view->windowTitle(), "Query Generator");
    const QStringList titles = {"(", "NO", "DESCRIPTION", "OP", "VALUE", ")", "REL"};
    for (int i = 0; i < titles.size(); ++i) EXPECT_EQ(Grid().horizontalHeaderItem(i)->text(), titles[i]);
    EXPECT_FALSE(Grid().isEnabled()) << "no query chosen yet";
    EXPECT_EQ(Child<QLabel>(*view, "gridHint").text(), "Click grid Title to select code\nDate Format  DD/MM/YYYY");
    EXPECT_EQ(view->DictionaryList().horizontalHeaderItem(0)->text(), "No");
    EXPECT_EQ(view->DictionaryList().horizontalHeaderItem(1)->text(), "HEADING");
    EXPECT_EQ(view->DictionaryList().rowCount(), 5);
    const std::vector<std::pair<const char*, const char*>> buttons = {
        {"btnNew", "&New"},         {"btnDelete", "&Delete "}, {"btnSave", "&Save "},  {"btnSaveAs", "&Save As"},
        {"btnCancel", "&Cancel "}, {"btnPreview", "Preview"}, {"btnClose", "&Close"}};
    for (const auto& [name, caption] : buttons) EXPECT_EQ(Button(name).text(), caption) << name;
    // The reserved code stays out of the list.
    QStringList codes;
    for (int i = 0; i < view->CodeBox().count(); ++i) codes << view->CodeBox().itemText(i);
    EXPECT_EQ(codes, (QStringList{"Q1", "Q2"}));
}

// New, a code typed in lower case, one line typed cell by cell, Save: the
// header and the line are stored as the model keeps them.
TEST_P(QueryEditorWindowTest, NewQueryTypedInTheGridIsSaved) {
    Click(Button("btnNew"));
    EXPECT_TRUE(Grid().isEnabled());
    TypeCode("test");
    EXPECT_EQ(view->CodeBox().currentText(), "TEST") << "upper case";
    ASSERT_TRUE(query::FindQueryHeader(*c, "TEST")) << "leaving the code box stores the new header";
    QTest::keyClicks(&view->DescriptionBox(), "Ladies");
    ClickGrid();
    ASSERT_EQ(Grid().rowCount(), 1) << "an empty query offers a line";

    TypeInCell(0, 1, "1");  // NO
    TypeInCell(0, 3, "=");  // OP, from its list
    EXPECT_EQ(Cell(0, 2), "Sex") << "leaving NO took the dictionary entry";
    TypeInCell(0, 4, "F");  // VALUE
    EXPECT_EQ(Cell(0, 3), "=");
    EXPECT_EQ(Cell(0, 4), "F");
    Click(Button("btnSave"));

    EXPECT_FALSE(editor->NewMode());
    EXPECT_EQ(query::FindQueryHeader(*c, "TEST")->DESCRIPTION, "Ladies");
    const auto lines = Stored("TEST");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].FIELDNO, 1);
    EXPECT_EQ(lines[0].FIELD, "SEX");
    EXPECT_EQ(lines[0].TYPE, "A");
    EXPECT_EQ(lines[0].OP, "=");
    EXPECT_EQ(lines[0].VALUE, "F");
}

// Save As asks for the code in its input box; a code that exists is refused
// and nothing is written.
TEST_P(QueryEditorWindowTest, SaveAsCopiesTheQueryUnderTheCodeTyped) {
    TypeCode("Q1");
    ASSERT_EQ(Grid().rowCount(), 1);

    QString prompt;
    NextModal answer([&](QWidget& dialog) {
        auto& input = *qobject_cast<QInputDialog*>(&dialog);
        prompt = input.windowTitle() + "|" + input.labelText();
        input.setTextValue("q1copy");
        input.accept();
    });
    Click(Button("btnSaveAs"));
    ASSERT_TRUE(answer.Ran());
    EXPECT_EQ(prompt, "Input Box|Query Code");
    ASSERT_TRUE(query::FindQueryHeader(*c, "Q1COPY"));
    EXPECT_EQ(query::FindQueryHeader(*c, "Q1COPY")->DESCRIPTION, "Women");
    const auto copied = Stored("Q1COPY");
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].FIELD, "SEX");
    EXPECT_EQ(view->CodeBox().currentText(), "Q1") << "the editor stays on its query";
    EXPECT_GE(view->CodeBox().findText("Q1COPY"), 0) << "the list is read again";

    QString error;
    std::unique_ptr<NextModal> message;
    NextModal duplicate([&](QWidget& dialog) {
        message = std::make_unique<NextModal>([&](QWidget& box) {
            error = MessageText(box);
            QTest::keyClick(&box, Qt::Key_Return);
        });
        auto& input = *qobject_cast<QInputDialog*>(&dialog);
        input.setTextValue("Q2");
        input.accept();
    });
    Click(Button("btnSaveAs"));
    EXPECT_EQ(error, "Duplicated Query Code!");
    EXPECT_EQ(query::FindQueryHeader(*c, "Q2")->DESCRIPTION, "Nobody yet");
    EXPECT_TRUE(Stored("Q2").empty());
}

// Delete removes the query shown; Cancel drops a new code that was never
// stored. Either way the boxes are cleared and the grid shows nothing.
TEST_P(QueryEditorWindowTest, DeleteAndCancel) {
    TypeCode("Q1");
    Click(Button("btnDelete"));
    EXPECT_FALSE(query::FindQueryHeader(*c, "Q1"));
    EXPECT_TRUE(Stored("Q1").empty());
    EXPECT_EQ(view->CodeBox().currentText(), "");
    EXPECT_EQ(view->DescriptionBox().text(), "");
    EXPECT_EQ(Grid().rowCount(), 0);
    EXPECT_EQ(view->CodeBox().findText("Q1"), -1);

    Click(Button("btnNew"));
    QTest::keyClicks(view->CodeBox().lineEdit(), "TMP");
    Click(Button("btnCancel"));  // the click leaves the focus in the code box
    EXPECT_FALSE(query::FindQueryHeader(*c, "TMP"));
    EXPECT_FALSE(editor->NewMode());
    EXPECT_EQ(view->CodeBox().currentText(), "");
    EXPECT_EQ(view->DescriptionBox().text(), "");
    EXPECT_EQ(Grid().rowCount(), 0);
}

// A click on the dictionary's title opens the lookup in heading order; its
// sort button switches to number order; the pick fills the line and stores
// it. The date of that line then comes from the calendar, by double click.
TEST_P(QueryEditorWindowTest, DictionaryLookupThenCalendarDate) {
    TypeCode("Q2");
    ClickGrid();
    ASSERT_EQ(Grid().rowCount(), 1);

    QStringList headingOrder, numberOrder;
    NextModal lookup([&](QWidget& dialog) {
        auto& table = Child<QTableWidget>(dialog, "DictionaryLookupTable");
        for (int row = 0; row < table.rowCount(); ++row) headingOrder << table.item(row, 1)->text();
        QTest::mouseClick(&Child<QPushButton>(dialog, "btnSortByNo"), Qt::LeftButton);
        for (int row = 0; row < table.rowCount(); ++row) numberOrder << table.item(row, 1)->text();
        const QRect third = table.visualRect(table.model()->index(2, 1));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, third.center());
        QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, third.center());
    });
    auto& header = *view->DictionaryList().horizontalHeader();
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      QPoint(header.sectionViewportPosition(1) + 10, header.height() / 2));
    Settle();
    ASSERT_TRUE(lookup.Ran());
    EXPECT_EQ(headingOrder, (QStringList{"Age", "Department", "Employee No", "Hired Date", "Sex"}));
    EXPECT_EQ(numberOrder, (QStringList{"Sex", "Employee No", "Hired Date", "Department", "Age"}));
    EXPECT_EQ(Cell(0, 1), "3");
    EXPECT_EQ(Cell(0, 2), "Hired Date");
    auto lines = Stored("Q2");
    ASSERT_EQ(lines.size(), 1u) << "the pick stores the line";
    EXPECT_EQ(lines[0].FIELD, "HIRED_DATE");
    EXPECT_EQ(lines[0].TYPE, "D");

    // The calendar opens on today; the 15th of its month is picked.
    QDate today = QDate::currentDate();
    NextModal calendar([&](QWidget& dialog) {
        auto& window = *qobject_cast<util::TFormCalendarView*>(&dialog);
        QAbstractItemView& days = *window.Calendar()->findChild<QAbstractItemView*>();
        const QAbstractItemModel& model = *days.model();
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                if (model.index(row, column).data().toString() == "15") {
                    const QPoint centre = days.visualRect(model.index(row, column)).center();
                    QTest::mouseClick(days.viewport(), Qt::LeftButton, {}, centre);
                    QTest::mouseDClick(days.viewport(), Qt::LeftButton, {}, centre);
                    return;
                }
    });
    ClickCell(0, 4);
    QTest::keyClick(&Grid(), Qt::Key_F2);
    Settle();
    ASSERT_TRUE(calendar.Ran());
    EXPECT_EQ(Cell(0, 4), QDate(today.year(), today.month(), 15).toString("dd/MM/yyyy"));
    TypeInCell(0, 3, ">");
    Click(Button("btnSave"));
    EXPECT_EQ(Stored("Q2").at(0).OP, ">");
    EXPECT_EQ(Stored("Q2").at(0).VALUE, QDate(today.year(), today.month(), 15).toString("dd/MM/yyyy").toStdString());
}

// A code that is not in the list is refused when the box is left: one
// message, the box goes back to the current code and keeps the focus.
TEST_P(QueryEditorWindowTest, UnknownCodeIsRefusedOnLeavingTheBox) {
    TypeCode("Q1");
    QStringList messages;
    NextModal refusal([&](QWidget& dialog) {
        messages << MessageText(dialog);
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    TypeCode("ZZZ");
    Settle();
    EXPECT_EQ(messages, QStringList{"Invalid Query Code"});
    EXPECT_EQ(view->CodeBox().currentText(), "Q1");
    EXPECT_EQ(Grid().rowCount(), 1) << "Q1's line stays";
    EXPECT_EQ(view->focusWidget(), &view->CodeBox()) << "the box keeps the focus";
}

// The keys reach the model: Esc gives back the stored description, Enter in
// REL appends a stored empty line, F4 deletes the current line after its
// question.
TEST_P(QueryEditorWindowTest, KeysGoToTheModel) {
    TypeCode("Q1");
    QTest::keyClicks(&view->DescriptionBox(), " and more");
    QTest::keyClick(&view->DescriptionBox(), Qt::Key_Escape);
    Settle();
    EXPECT_TRUE(view->isVisible()) << "Esc does not close the editor";
    EXPECT_EQ(view->DescriptionBox().text(), "Women");

    ClickCell(0, 6);
    QTest::keyClick(&Grid(), Qt::Key_Return);
    Settle();
    ASSERT_EQ(Grid().rowCount(), 2);
    EXPECT_EQ(Stored("Q1").size(), 2u);
    EXPECT_EQ(Grid().currentRow(), 1);
    EXPECT_EQ(Grid().currentColumn(), 1) << "the new line's NO";

    QString question;
    NextModal yes([&](QWidget& dialog) {
        question = MessageText(dialog);
        QTest::mouseClick(qobject_cast<QMessageBox*>(&dialog)->button(QMessageBox::Yes), Qt::LeftButton);
    });
    QTest::keyClick(&Grid(), Qt::Key_F4);
    Settle();
    EXPECT_EQ(question, "Are you sure to delete this Line ?");
    EXPECT_EQ(Grid().rowCount(), 1);
    EXPECT_EQ(Stored("Q1").size(), 1u);
}

// Preview shows the listing at 85 % over the editor, titled with the
// description; the editor's Preview button waits until it is closed.
TEST_P(QueryEditorWindowTest, PreviewShowsTheListingAndReturns) {
    TypeCode("Q1");
    QString caption;
    report::PreviewZoom zoom;
    bool titled = false, listsLim = false, listsTan = true, previewEnabled = true, modal = false;
    int pages = 0;
    NextModal preview([&](QWidget& window) {
        auto& shown = *qobject_cast<report::PreviewWindow*>(&window);
        caption = shown.windowTitle();
        zoom = shown.Zoom();
        pages = shown.PageCount();
        modal = shown.isModal();
        titled = shown.FindNext("Query Listing : Women").Valid();
        listsLim = shown.FindNext("LIM BEE").Valid();
        listsTan = shown.FindNext("TAN AH KOW").Valid();
        previewEnabled = Button("btnPreview").isEnabled();
        shown.close();
    });
    Click(Button("btnPreview"));
    ASSERT_TRUE(preview.Ran());
    EXPECT_EQ(caption, "Query Report");
    EXPECT_EQ(zoom, report::PreviewZoom::Percent(85));
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(titled);
    EXPECT_TRUE(listsLim);
    EXPECT_FALSE(listsTan) << "only the women";
    EXPECT_FALSE(previewEnabled) << "disabled while the preview is up";
    EXPECT_TRUE(Button("btnPreview").isEnabled());
    EXPECT_TRUE(view->isVisible());
}

// Closing asks what to do with the query; "Use Query" makes it the run's
// selection, the other choice leaves the session alone. The Close button and
// the title bar's close box go the same way.
TEST_P(QueryEditorWindowTest, ClosingAsksWhatToDoWithTheQuery) {
    struct Case {
        const char* name;
        bool closeButton;
        int choice;  // 0 "Use Query", 1 "Current Query remain unchanged."
        const char* queryCode;
    };
    const Case cases[] = {
        {"Close button, use the query", true, 0, "Q1"},
        {"title bar, keep the current query", false, 1, "ALL"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        session.QueryCode = "ALL";
        session.QueryWhere = " ";
        view = std::make_unique<query::TFormQueryView>(*editor);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        TypeCode("Q1");

        QString question;
        QStringList choices;
        NextModal answer([&](QWidget& dialog) {
            question = dialog.windowTitle();
            auto& table = Child<QTableView>(dialog, "PickListTable");
            for (int row = 0; row < table.model()->rowCount(); ++row)
                choices << table.model()->index(row, 0).data().toString();
            PickRow(dialog, k.choice);
        });
        if (k.closeButton)
            Click(Button("btnClose"));
        else
            view->close();
        Settle();
        ASSERT_TRUE(answer.Ran());
        EXPECT_EQ(question, "What to do with this query ?");
        EXPECT_EQ(choices, (QStringList{"Use Query", "Current Query remain unchanged."}));
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(session.QueryCode, k.queryCode);
        if (k.choice == 0) {
            EXPECT_NE(session.QueryWhere.find("EMPLOYEE.SEX"), std::string::npos) << session.QueryWhere;
            EXPECT_EQ(session.QueryDescription, "Women");
            EXPECT_EQ(main->StatusText(2), "Query: Q1");
        } else {
            EXPECT_EQ(session.QueryWhere, " ");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, QueryEditorWindowTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
