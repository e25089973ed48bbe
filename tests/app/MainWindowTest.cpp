// The main window as the user meets it: real clicks on its buttons and menu,
// the dialogs it opens answered as a user would, on a small demo employer of
// every engine.
#include "app/TFormMainView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/DesktopSession.h"
#include "demo/DemoGenerator.h"
#include "host/Session.h"
#include "query/QueryTranslation.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/QtUserInterface.h"
#include "ui/ScriptedUserInterface.h"

namespace {

using testing::ElementsAre;
using testing::StartsWith;

// Answers every modal window that opens while it lives, in order, and keeps
// a line for each: "box: TEXT" for a message box, "window: NAME" for any
// other. A message box gets OK; another window goes to the handler given
// for its name, else it is closed without a choice.
class ModalAnswers {
public:
    using Handler = std::function<void(QWidget& window)>;

    // A zero interval fires the timer on every turn of the event loop, including the nested loop a
    // modal window runs. So the object must exist before the click that opens a window, and
    // destroying it stops the polling; each test scopes one to the clicks it answers.
    ModalAnswers() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }

    void On(const QString& name, Handler handler) { handlers_.emplace_back(name, std::move(handler)); }
    const std::vector<std::string>& Seen() const { return seen_; }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        // Marking the window stops later polls from answering it a second time or recording a
        // second line. Those polls may come while the window is still visible and closing.
        if (modal == nullptr || !modal->isVisible() || modal->property("answered").toBool()) return;
        modal->setProperty("answered", true);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen_.push_back("box: " + box->text().toStdString());
            // The text is recorded before the click, while the box is still open; the first of its
            // buttons is the one pressed.
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
            return;
        }
        seen_.push_back("window: " + modal->objectName().toStdString());
        // Handlers are tried in the order they were added, and the first whose name matches the
        // window's object name gets it. The handler itself must close the window.
        for (auto& [name, handler] : handlers_) {
            if (name == modal->objectName()) return handler(*modal);
        }
        // Rejecting ends the dialog's exec with no choice made; a modal that is not a QDialog and
        // has no handler is only recorded.
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    }

    QTimer timer_;
    std::vector<std::pair<QString, Handler>> handlers_;
    std::vector<std::string> seen_;
};

// Selects the pick list's row whose first column is code and clicks OK.
ModalAnswers::Handler PickCode(const QString& code) {
    // The code is captured by value because the handler runs later, from the timer. Every row
    // whose first column matches is selected in turn; when none matches, OK is still clicked with
    // nothing chosen.
    return [code](QWidget& dialog) {
        auto* table = dialog.findChild<QTableView*>("PickListTable");
        ASSERT_NE(table, nullptr);
        const QAbstractItemModel* rows = table->model();
        for (int r = 0; r < rows->rowCount(); ++r) {
            if (rows->index(r, 0).data().toString() == code) table->selectRow(r);
        }
        QTest::mouseClick(dialog.findChild<QPushButton*>("PickListOk"), Qt::LeftButton);
    };
}

ModalAnswers::Handler ClickCancel() {
    // Presses the pick list's own Cancel button rather than rejecting the dialog, so the path a
    // user takes is the one exercised.
    return [](QWidget& dialog) { QTest::mouseClick(dialog.findChild<QPushButton*>("PickListCancel"), Qt::LeftButton); };
}

class MainWindowTest : public testing::TestWithParam<testsupport::EngineCase> {
protected:
    // Writes four demo employees in period 202405 through the fixture's own connection, which
    // stays open so tests can change the database under the window. The temp dir holds the
    // start-up files that StartupFor points at.
    void SetUp() override {
        connection_ = GetParam().Create();
        demo::DemoOptions demo;
        demo.employees = 4;
        demo.period = "202405";
        demo::GenerateDemo(*connection_, demo);
        dir_ = testsupport::MakeTempDir("mainwin");
    }

    host::StartupOptions Startup() const {
        return testsupport::StartupFor(GetParam(), dir_);
    }

    host::HostArguments Arguments(const std::string& user = "ADMIN") const {
        host::HostArguments a;
        a.UserId = user;
        a.Period = 202405;
        // Marker fragments, so tests can check that they come through unchanged into the session
        // context.
        a.AccessFilter = " AND 1=1";
        a.ExtraFilter = " AND 2=2";
        a.ConnectPath = GetParam().ConnectPath();
        return a;
    }

    // Start-up through a scripted interface (its own messages are the host
    // session tests' concern), then the main window shown.
    void Open(const std::string& user = "ADMIN") {
        // The window keeps a reference to the session, so the session is made first and outlives
        // it (see TearDown). The Qt interface gets the window as its parent before the window is
        // shown.
        session_ = host::StartSession(Arguments(user), Startup(), startupUi_);
        view_ = std::make_unique<app::TFormMainView>(*session_, qt_);
        qt_.SetParent(view_.get());
        view_->show();
        // Clicks sent before the window is exposed could miss it, so the test stops here if the
        // window never shows.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    }

    QToolButton& Button(const char* name) {
        auto* button = view_->findChild<QToolButton*>(name);
        // Throws instead of using ASSERT because gtest's fatal assertions only compile in
        // functions returning void, and this one returns a reference.
        if (button == nullptr) throw std::runtime_error(std::string("no button ") + name);
        return *button;
    }

    void ClickMenuEntry(const char* name) {
        QMenu& menu = view_->QueryMenu();
        auto* action = menu.findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        // The entry is hit by a real click at the centre of its geometry. That geometry only means
        // something once the menu is open, so callers click QueryGntor first.
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    }

    void TearDown() override {
        // The interface drops its parent before the window is destroyed, and the window goes
        // before the session it refers to. Resetting empty pointers does nothing, so tests also
        // call this to start over with a fresh window.
        qt_.SetParent(nullptr);
        view_.reset();
        session_.reset();
    }

    std::unique_ptr<db::Connection> connection_;
    std::string dir_;
    ui::ScriptedUserInterface startupUi_;
    ui::QtUserInterface qt_;
    std::unique_ptr<host::Session> session_;
    std::unique_ptr<app::TFormMainView> view_;
};

TEST_P(MainWindowTest, PayslipOpensTheRunDialogAfterTheDiagnosticMessages) {
    struct Case {
        std::string user;
        std::vector<std::string> seen;
    };
    const std::vector<Case> cases = {
        {"ADMIN", {"window: RptParamPaySlip"}},
        // One message as each object is made, before the dialog shows.
        {"ZURUREDE", {"box: DM_PaySlip", "box: RptParamPaySlip", "window: RptParamPaySlip"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // Each case needs a window opened for its own user; on the first pass there is nothing to
        // tear down.
        TearDown();
        Open(c.user);
        // Made after Open, so only what the click opens is recorded. The click returns once those
        // modal windows have been answered and closed, so Seen is complete on the next check.
        ModalAnswers answers;
        QTest::mouseClick(&Button("Updateitem"), Qt::LeftButton);
        EXPECT_EQ(answers.Seen(), c.seen);
        EXPECT_TRUE(view_->isVisible());
    }
}

TEST_P(MainWindowTest, EscDoesNotEndTheSession) {
    Open();
    QTest::keyClick(view_.get(), Qt::Key_Escape);
    EXPECT_TRUE(view_->isVisible());
}

TEST_P(MainWindowTest, QueryButtonOpensItsMenu32PixelsAboveTheButtonsLowerEdge) {
    Open();
    QToolButton& query = Button("QueryGntor");
    QTest::mouseClick(&query, Qt::LeftButton);
    QMenu& menu = view_->QueryMenu();
    ASSERT_TRUE(menu.isVisible());
    // Worked example: a button at (10, 40) with height 48 in the window puts the menu's corner at
    // window point (10, 56). That is 32 pixels above the button's lower edge at 88, then mapped to
    // the screen.
    EXPECT_EQ(menu.pos(), view_->mapToGlobal(QPoint(query.x(), query.y() + query.height() - 32)));
    std::vector<std::string> entries;
    for (QAction* a : menu.actions()) entries.push_back(a->objectName().toStdString() + " " + a->text().toStdString());
    EXPECT_THAT(entries, ElementsAre("QueryExpert1 Query Expert", "Query Query Selection"));
    // Closed so the open menu does not carry over into teardown.
    menu.hide();
}

TEST_P(MainWindowTest, QuerySelectionChangesTheQueryOnlyWhenOneIsPicked) {
    struct Case {
        const char* name;
        ModalAnswers::Handler answer;
        bool picked;
    };
    const std::vector<Case> cases = {
        {"Cancel", ClickCancel(), false},
        {"SALES and OK", PickCode("SALES"), true},
    };
    Open();
    // A copy, because context() is read again after each case for comparison.
    const host::TSessionContext before = session_->context();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalAnswers answers;
        answers.On("PickListDialog", c.answer);
        QTest::mouseClick(&Button("QueryGntor"), Qt::LeftButton);
        ClickMenuEntry("Query");
        // Each pass opens the pick list and nothing else. The Cancel case runs first, so it is
        // compared against the untouched start-up state.
        EXPECT_EQ(answers.Seen(), std::vector<std::string>{"window: PickListDialog"});

        const host::TSessionContext& now = session_->context();
        if (c.picked) {
            EXPECT_EQ(view_->StatusPanelText(2), "Query : SALES");
            EXPECT_EQ(now.QueryCode, "SALES");
            // The expected condition is built directly on the same database for the same code and
            // period, so the window must store exactly what the query module produces.
            EXPECT_EQ(now.QueryWhere, query::BuildQueryCondition(*connection_, "SALES", "202405"));
            EXPECT_EQ(now.QueryDescription, "Sales & Marketing Staff");
        } else {
            EXPECT_EQ(view_->StatusPanelText(2), "Query : ALL");
            EXPECT_EQ(now.QueryCode, before.QueryCode);
            EXPECT_EQ(now.QueryWhere, before.QueryWhere);
            EXPECT_EQ(now.QueryDescription, before.QueryDescription);
        }
        // The host's own fragments are never the selection's to change.
        EXPECT_EQ(now.AccessFilter, " AND 1=1");
        EXPECT_EQ(now.ExtraFilter, " AND 2=2");
    }
}

TEST_P(MainWindowTest, GenerateButtonShowsOnlyWithTheSiteSetting) {
    struct Case {
        const char* name;
        const char* parameter;  // of the BATCH_PAYSLIP row; null: no row
        bool shown;
    };
    const std::vector<Case> cases = {
        {"no BATCH_PAYSLIP row", nullptr, false},
        {"BATCH_PAYSLIP YES", "YES", true},
        {"BATCH_PAYSLIP NO", "NO", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is reopened after the CUSTOM change, so the button's visibility is read from
        // a freshly opened window. Deleting first leaves each case with at most one BATCH_PAYSLIP
        // row.
        TearDown();
        connection_->Execute("DELETE FROM CUSTOM WHERE PROGRAM = :PROGRAM", {db::Param::Text("PROGRAM", "BATCH_PAYSLIP")});
        if (c.parameter != nullptr) {
            testsupport::PayrollFixture f(*connection_);
            f.Row("CUSTOM", {{"PROGRAM", "BATCH_PAYSLIP"}, {"PARAMETER", c.parameter}});
            f.Write();
        }
        Open();
        EXPECT_EQ(Button("btnGenerate").isVisible(), c.shown);
        // It has no action: a click changes nothing and opens nothing.
        if (c.shown) {
            ModalAnswers answers;
            QTest::mouseClick(&Button("btnGenerate"), Qt::LeftButton);
            // A short wait lets anything the click queued run before the check that nothing
            // opened.
            QTest::qWait(20);
            EXPECT_TRUE(answers.Seen().empty());
        }
    }
}

TEST_P(MainWindowTest, QueryExpertOpensTheEditorUnderItsProgressWindow) {
    Open();
    ModalAnswers answers;
    QTest::mouseClick(&Button("QueryGntor"), Qt::LeftButton);
    ClickMenuEntry("QueryExpert1");
    EXPECT_EQ(answers.Seen(), std::vector<std::string>{"window: FormQuery"});
    // The editor's opening steps showed the progress window and closed it.
    EXPECT_FALSE(qt_.Progress().Visible());
    EXPECT_EQ(view_->StatusPanelText(2), "Query : ALL");
}

TEST_P(MainWindowTest, FailureInsideAnActionIsOneErrorBoxAndTheWindowStaysOpen) {
    struct Case {
        const char* action;
        const char* droppedTable;  // one the action opens first
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"Payslip", "EMP_LVTX", [this] { QTest::mouseClick(&Button("Updateitem"), Qt::LeftButton); }},
        {"Query Expert", "LIST",
         [this] {
             QTest::mouseClick(&Button("QueryGntor"), Qt::LeftButton);
             ClickMenuEntry("QueryExpert1");
         }},
    };
    Open();
    const host::TSessionContext before = session_->context();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The tables stay dropped and both cases run on the one window, so the second action runs
        // after the first has already failed in it.
        connection_->Execute(std::string("DROP TABLE ") + c.droppedTable);
        ModalAnswers answers;
        c.run();
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_THAT(answers.Seen()[0], StartsWith("box: "));
        // The engine's own text, which names the table in its own letter case.
        EXPECT_NE(QString::fromStdString(answers.Seen()[0]).indexOf(c.droppedTable, 0, Qt::CaseInsensitive), -1)
            << answers.Seen()[0];
        EXPECT_TRUE(view_->isVisible());
        EXPECT_FALSE(qt_.Progress().Visible());
        // A failed action leaves the query selection as it was.
        EXPECT_EQ(session_->context().QueryCode, before.QueryCode);
        EXPECT_EQ(session_->context().QueryWhere, before.QueryWhere);
        EXPECT_EQ(view_->StatusPanelText(2), "Query : ALL");
    }
    // The window still works.
    ModalAnswers answers;
    // After both failures, a query can still be picked and it shows in the status panel.
    answers.On("PickListDialog", PickCode("SALES"));
    QTest::mouseClick(&Button("QueryGntor"), Qt::LeftButton);
    ClickMenuEntry("Query");
    EXPECT_EQ(view_->StatusPanelText(2), "Query : SALES");
}

TEST_P(MainWindowTest, DesktopSessionShowsTheMainWindowUntilItCloses) {
    struct Case {
        std::string user;
        std::uintptr_t hostWindow;
        std::vector<testing::Matcher<const std::string&>> seen;
    };
    const std::vector<Case> cases = {
        {"ADMIN", 0, {"window: FormMain"}},
        // Offscreen there is no native host window to own the main window;
        // the id is then left alone.
        {"ZURUREDE", 0x1234567, {StartsWith("box: PATH "), StartsWith("box: DLL QUERY : "), "window: FormMain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        host::HostArguments arguments = Arguments(c.user);
        arguments.HostWindow = c.hostWindow;
        ModalAnswers answers;
        // Here the main window shows as a modal FormMain. The answers record it and, having no
        // handler for it, end it like any unhandled window; the session then returns 0.
        EXPECT_EQ(app::RunDesktopSession(arguments, Startup()), 0);
        EXPECT_THAT(answers.Seen(), ElementsAreArray(c.seen));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MainWindowTest, testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

// Start-up fails on a database path inside a folder that does not exist. The result is exit code
// 1, a single DBPATH box and no FormMain line.
TEST(DesktopSessionStartup, FailedConnectionIsOneDbpathBoxAndNoWindow) {
    const std::string dir = testsupport::MakeTempDir("mainwin-host");
    host::StartupOptions startup;
    startup.hostDir = dir + "/";
    host::HostArguments arguments;
    arguments.UserId = "ZURUREDE";  // would be told of every step taken
    arguments.Period = 202405;
    arguments.ConnectPath = dir + "/missing/payroll.db";
    ModalAnswers answers;
    EXPECT_EQ(app::RunDesktopSession(arguments, startup), 1);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_THAT(answers.Seen()[0], StartsWith("box: DBPATH : "));
}

}  // namespace
