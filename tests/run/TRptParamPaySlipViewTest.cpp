/*
 * Drives the payslip parameter dialog through its Qt view over a TRptParamPaySlip model, once per
 * available database engine. Each test seeds a 2024 PAYPARA1 row and two employees, then opens a
 * fresh model and view with either the real Qt interface or a scripted one, and RecordingActions
 * in place of the run actions. Controls are reached by object name and driven with QTest clicks
 * and keys. Tests then check captions, the model's parameters, the recorded action calls and what
 * PAYPARA1 holds afterwards. MessageBoxes answers modal boxes as they appear, and NextModal
 * handles the pick-list dialog.
 */
#include "run/TRptParamPaySlipView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "RunTestSupport.h"
#include "run/TRptParamPaySlip.h"
#include "support/ModalDialogs.h"
#include "support/PayrollFixture.h"
#include "ui/QtUserInterface.h"
#include "ui/ScriptedUserInterface.h"
#include "util/WindowImage.h"

namespace {

using runtest::RecordingActions;
using Calls = std::vector<std::string>;

// Answers every message box that comes up while it lives and keeps its text,
// so that a test sees how many boxes an action showed, not only the first.
class MessageBoxes {
public:
    // A zero-interval timer fires on each pass of the event loop, including the nested loop a
    // modal box runs, so every box shown while this object lives is answered; answerYes picks Yes,
    // otherwise No, and a box with neither gets Ok.
    explicit MessageBoxes(bool answerYes = false) {
        QObject::connect(&timer_, &QTimer::timeout, [this, answerYes] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Other modal windows, such as the pick list, are left alone so their own handlers can
            // act on them.
            if (box == nullptr || !box->isVisible()) return;
            texts.push_back(box->text().toStdString());
            QAbstractButton* answer = box->button(answerYes ? QMessageBox::Yes : QMessageBox::No);
            if (answer == nullptr) answer = box->button(QMessageBox::Ok);
            answer->click();
        });
        timer_.start(0);
    }
    // Box texts in the order the boxes appeared.
    std::vector<std::string> texts;

private:
    // Destroying the QTimer stops it, so boxes are answered only inside the scope that holds this
    // object.
    QTimer timer_;
};

// Parameterised by engine: every test below runs once against each engine's fresh database.
class RunDialogViewTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    void SetUp() override {
        c = GetParam().Create();
        testsupport::PayrollFixture f(*c);
        // Sort 0 and both leave flags "F" are the state the first test expects the dialog to open
        // in: employee-number sort with the leave boxes unchecked.
        f.Company("2024", "ACME").Set("PAYSLIP_SORT", 0).Set("PAYSLIP_ANLV_FLAG", "F").Set("PAYSLIP_SKLV_FLAG", "F");
        // Their company codes are the only COM codes the fixture writes.
        f.Employee("0001").Name("ALAN").Set("COMPANY_CODE", "CO1");
        // 0001 and 0999 are the first and last by number, ALAN and ZED by name, CO1 and CO2 by
        // company code; the sort cases expect exactly these range values.
        f.Employee("0999").Name("ZED").Set("COMPANY_CODE", "CO2");
        f.Write();
    }

    void TearDown() override {
        // The view is built on a reference to the model, so it is destroyed first.
        view.reset();
        model.reset();
    }

    // The dialog as the main window opens it: the model, then the window
    // shown (which runs the model's show step).
    run::TRptParamPaySlipView& Open(ui::UserInterface& with, bool waitActive = true) {
        // Dropping the old view before the model is replaced keeps it from outliving the model it
        // refers to.
        view.reset();
        // Recomputed from the session so that a case's changes to CompanyMode, CustomId1,
        // CustomId2 or SiteKey reach the new dialog.
        session.Site = host::SiteProfile::From(session);
        model = std::make_unique<run::TRptParamPaySlip>(*c, session, with, actions);
        view = std::make_unique<run::TRptParamPaySlipView>(*model);
        view->show();
        // Skipped for a show that is expected to fail and close, where the window may never become
        // active.
        if (waitActive) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        }
        return *view;
    }
    run::TRptParamPaySlipView& Open() { return Open(qtUi); }

    template <class W = QWidget>
    W& Child(const char* name) {
        W* child = view->findChild<W*>(name);
        // Throwing with the name makes a missing control fail the test with that name rather than
        // a null dereference.
        if (child == nullptr) throw std::runtime_error(std::string("no control ") + name);
        return *child;
    }
    void Click(const char* name) { QTest::mouseClick(&Child<QAbstractButton>(name), Qt::LeftButton); }
    void ShowPage(const char* name) {
        auto& pages = Child<QTabWidget>("PageControl1");
        // Switching the tab makes that page's controls visible, so clicks and focus reach them.
        pages.setCurrentWidget(&Child(name));
    }

    std::string Stored(const char* column) {
        // Reads the 2024 row's column as text, so a numeric sort stored as 1 compares as "1".
        db::Cursor cur = c->Query(std::string("SELECT ") + column + " FROM PAYPARA1 WHERE \"YEAR\"='2024'");
        cur.Next();
        return cur.Text(column);
    }

    std::unique_ptr<db::Connection> c;
    host::TSessionContext session = testsupport::StandardSession();
    // Shows real dialogs; the scripted interface instead returns values queued by the test, such
    // as a chosen folder.
    ui::QtUserInterface qtUi;
    ui::ScriptedUserInterface scripted;
    RecordingActions actions;
    std::unique_ptr<run::TRptParamPaySlip> model;
    std::unique_ptr<run::TRptParamPaySlipView> view;
};

// The caption a control shows, whatever kind of control it is.
QString CaptionOf(QWidget& w) {
    if (auto* b = qobject_cast<QAbstractButton*>(&w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(&w)) return g->title();
    if (auto* l = qobject_cast<QLabel*>(&w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(&w)) return e->text();
    if (auto* x = qobject_cast<QComboBox*>(&w)) return x->currentText();
    return {};
}

struct ControlCase {
    const char* name;
    const char* caption;  // as Qt holds it: "&&" shows one ampersand
    bool shown;           // not hidden by the dialog (the other page may still cover it)
};

TEST_P(RunDialogViewTest, EveryControlHasItsNameCaptionAndVisibility) {
    const ControlCase controls[] = {
        {"RadioGroup1", "Select Pay Period", true},
        {"RadioGroup1Item0", "Mid Month", true},
        {"RadioGroup1Item3", "Bonus Period ", true},  // trailing blank as the item reads
        {"RadioGroup1Item4", "Mid && End Month", true},
        {"RadioGroup1Item11", "Claim2", true},
        {"BonusBox", "Bonus ", true},
        {"SpecBox", "Special ", true},
        {"CheckBoxCLAIM1", "Claim 1", true},
        {"CheckBoxCLAIM2", "Claim 2", true},
        {"Week1", "Week1", true},
        {"Week5", "Week5", true},
        {"DBRadioGroupSort", "Sort Payslip By :", true},
        {"DBRadioGroupSortItem0", "Employee No", true},
        {"DBRadioGroupSortItem11", "Dept+Sect+Branch", true},
        // Sort 0 from the year's row: the employee range, first and last employee.
        {"FromLabel", "From Employee", true},
        {"ToLabel", "To Employee", true},
        {"wwDBLookupComboDlg1", "0001", true},
        {"wwDBLookupComboDlg2", "0999", true},
        {"wwCheckBoxAnnu", "Print Annual Leave?", true},
        {"wwCheckBoxSick", "Print Sick Leave?", true},
        {"DBRadioGroupMsg", "Payslip Msg from:", true},
        {"DBRadioGroupMsgItem0", "Employee", true},
        {"DBRadioGroupMsgItem1", "Global Setup", true},
        {"wwCheckBoxCategory", "Print Category?", true},
        {"CheckBoxOccp", "Print Occupation?", true},
        {"PrintBankAmount", "Print Bank Payment  Amount?", true},  // two blanks, as the caption reads
        {"CheckBoxBank", "Print Bank details?", true},
        {"CheckBoxYTD", "Print YTD amount?", true},
        {"chkBASIC", "Print Basic Salaries", true},
        {"CheckBoxNETT", "Exclude Net Salaries <= 0?", true},
        {"DBCheckBoxBenefit", "Excludes  Benefits entry ?", true},
        {"chkPassword", "Print Password?", true},
        {"chkWDAY", "Print Working Days?", true},
        {"CheckBoxAddr", "Print Employee's Address?", true},  // shown though nothing reads it
        {"chkDept", "", false},
        {"chkPrd", "", false},
        {"chkEMP", "", false},
        {"wwDBComboBoxFORMAT", "Std format", true},
        {"LabelLocation", "File Location :", true},
        {"btnOutput", "...", true},
        {"GroupBoxStatus", "Process Status", true},
        {"lbl1", "", true},
        {"BitBtn1", "Close", true},
        {"s", "Preview", true},
        {"BitBtn3", "Generate Payslip", true},
        {"BitBtn4", "Clear PaySlip", true},
        {"BitBtn5", "View Payslip Info", true},
    };
    Open();
    EXPECT_EQ(view->windowTitle(), "Payslip Parameter 03/03/2016");
    EXPECT_EQ(Child<QTabWidget>("PageControl1").currentWidget()->objectName(), "Parameter");
    EXPECT_EQ(Child<QTabWidget>("PageControl1").tabText(0), "Parameter");
    for (const ControlCase& k : controls) {
        SCOPED_TRACE(k.name);
        QWidget& w = Child(k.name);
        EXPECT_EQ(CaptionOf(w).toStdString(), k.caption);
        // isHidden is true only for a control the dialog hid itself, so a control on the page not
        // shown still counts as shown.
        EXPECT_EQ(!w.isHidden(), k.shown);
    }
    // Only the TREMONDA site sees the output folder.
    EXPECT_TRUE(Child("Panel3").isHidden());
    // The unbound defaults and the year's bound options.
    const std::pair<const char*, bool> checks[] = {
        {"PrintBankAmount", true}, {"CheckBoxBank", true},   {"CheckBoxYTD", true},    {"chkBASIC", true},
        {"CheckBoxNETT", false},   {"chkPassword", false},   {"BonusBox", false},      {"Week3", false},
        {"wwCheckBoxAnnu", false}, {"wwCheckBoxSick", false}, {"RadioGroup1Item1", true}, {"DBRadioGroupSortItem0", true},
        {"DBRadioGroupMsgItem0", true}};
    // The year row's sort 0 and message source 0 check their first items, and the pay period opens
    // on item 1.
    for (const auto& [name, checked] : checks) EXPECT_EQ(Child<QAbstractButton>(name).isChecked(), checked) << name;
    // Employee-number width; the name sort widens this field to 142.
    EXPECT_EQ(Child<QLineEdit>("wwDBLookupComboDlg1").width(), 80);
}

TEST_P(RunDialogViewTest, SitesChangeTitleAndOutputFolderPanel) {
    struct Case {
        const char* name;
        std::string companyMode, customId2;
        const char* title;
        bool panel3;
    };
    const Case cases[] = {
        {"plain site", "", "", "Payslip Parameter 03/03/2016", false},
        {"company version", "COID", "", "Payslip Dialog CO version 03/03/2016", false},
        {"document-load site", "", "TREMONDA", "Payslip Parameter 03/03/2016", true},
    };
    // Each case reopens the dialog after changing the session, and Open rebuilds the site from it
    // before the model is made.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        session.CompanyMode = k.companyMode;
        session.CustomId2 = k.customId2;
        Open();
        EXPECT_EQ(view->windowTitle().toStdString(), k.title);
        EXPECT_EQ(!Child("Panel3").isHidden(), k.panel3);
        view->close();
    }
}

// A session cycle "M" selects item 0 at open; item 4 maps to "M,E" and item 11 to "D".
TEST_P(RunDialogViewTest, PayPeriodItemsSetTheCycleCode) {
    session.Cycle = "M";
    Open();
    EXPECT_TRUE(Child<QRadioButton>("RadioGroup1Item0").isChecked());
    EXPECT_EQ(model->Parameters().CycleCode, "M");
    Click("RadioGroup1Item4");  // "Mid & End Month"
    EXPECT_EQ(model->Parameters().CycleCode, "M,E");
    Click("RadioGroup1Item11");
    EXPECT_EQ(model->Parameters().CycleCode, "D");
    // Arrow keys move through the items as clicks do.
    QTest::keyClick(&Child("RadioGroup1Item11"), Qt::Key_Up);
    EXPECT_EQ(model->Parameters().RadioGroup1, 10);
    EXPECT_EQ(model->Parameters().CycleCode, "C");
}

// Cases run in order on one dialog: name sort first, then company code, then back to employee
// number to show that captions, values and the 80 width return.
TEST_P(RunDialogViewTest, SortChangesTheRangeCaptionsAndValues) {
    struct Case {
        const char* item;
        const char* from;
        const char* to;
        const char* fromValue;
        const char* toValue;
        int width;  // the Name sort widens both fields
    };
    const Case cases[] = {
        {"DBRadioGroupSortItem1", "From Employee", "To Employee", "ALAN", "ZED", 142},
        {"DBRadioGroupSortItem9", "From Code", "To Code", "CO1", "CO2", 80},
        {"DBRadioGroupSortItem0", "From Employee", "To Employee", "0001", "0999", 80},
    };
    Open();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.item);
        Click(k.item);
        EXPECT_EQ(Child<QLabel>("FromLabel").text(), k.from);
        EXPECT_EQ(Child<QLabel>("ToLabel").text(), k.to);
        EXPECT_EQ(Child<QLineEdit>("wwDBLookupComboDlg1").text(), k.fromValue);
        EXPECT_EQ(Child<QLineEdit>("wwDBLookupComboDlg2").text(), k.toValue);
        EXPECT_EQ(Child<QLineEdit>("wwDBLookupComboDlg1").width(), k.width);
        // The model's From value follows the field, so a sort change also resets the range held in
        // the parameters.
        EXPECT_EQ(model->Parameters().wwDBLookupComboDlg1, k.fromValue);
    }
}

TEST_P(RunDialogViewTest, RangeFieldsTakeTypedAndPickedValues) {
    Open();
    auto& from = Child<QLineEdit>("wwDBLookupComboDlg1");
    from.selectAll();
    // Selecting first makes the typed text replace "0001"; the model is updated from the
    // keystrokes without leaving the field.
    QTest::keyClicks(&from, "0500");
    EXPECT_EQ(model->Parameters().wwDBLookupComboDlg1, "0500");

    // F2 and Enter on a field, and its button, open the list of the current sort.
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* field;
        int row;
        const char* picked;
    };
    const std::vector<Case> cases = {
        {"F2 on From", [&] { QTest::keyClick(&from, Qt::Key_F2); }, "wwDBLookupComboDlg1", 1, "0999"},
        {"Enter on To", [&] { QTest::keyClick(&Child("wwDBLookupComboDlg2"), Qt::Key_Return); }, "wwDBLookupComboDlg2",
         0, "0001"},
        {"button of From", [&] { Click("wwDBLookupComboDlg1Button"); }, "wwDBLookupComboDlg1", 0, "0001"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Under employee-number sort the list rows are 0001 then 0999, so row 1 picks "0999" and
        // row 0 picks "0001".
        testsupport::NextModal pick([&](QWidget& dialog) {
            EXPECT_EQ(dialog.objectName(), "PickListDialog");
            auto* table = dialog.findChild<QTableView*>("PickListTable");
            table->setCurrentIndex(table->model()->index(k.row, 0));
            QTest::mouseClick(dialog.findChild<QPushButton*>("PickListOk"), Qt::LeftButton);
        });
        k.open();
        EXPECT_TRUE(pick.Ran());
        EXPECT_EQ(Child<QLineEdit>(k.field).text(), k.picked);
    }
    // From ends at "0001" from the button case, which overwrote the "0999" that F2 picked.
    EXPECT_EQ(model->Parameters().wwDBLookupComboDlg1, "0001");
    EXPECT_EQ(model->Parameters().wwDBLookupComboDlg2, "0001");
    EXPECT_TRUE(actions.calls.empty());  // Enter picked; it started no action
}

// Preview and Generate build the lines first, Clear runs only after its confirmation, and View
// runs alone; the dialog stays open after each.
TEST_P(RunDialogViewTest, ButtonsStartTheirActions) {
    struct Case {
        const char* button;
        Calls calls;
    };
    const Case cases[] = {
        {"s", {"BuildPayslipLines", "PrepareAndPreview"}},
        {"BitBtn3", {"BuildPayslipLines", "GeneratePayAdvices"}},
        {"BitBtn4", {"ClearPayAdvices"}},  // after "Delete Pay slip?" answered Yes
        {"BitBtn5", {"ViewPayAdvices"}},
    };
    Open();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button);
        // Cleared per case so each comparison sees only that button's calls.
        actions.calls.clear();
        // Answers Yes, so Clear's delete question goes through to ClearPayAdvices.
        MessageBoxes boxes(true);
        Click(k.button);
        EXPECT_EQ(actions.calls, k.calls);
        EXPECT_TRUE(view->isVisible());
    }
}

// Preview writes the changed sort to PAYPARA1 before building, so the build reads "1"; Generate
// builds while "0" is still stored. Both cases store "1" once the dialog closes.
TEST_P(RunDialogViewTest, PreviewSavesAChangedSortBeforeTheBuildGenerateOnClose) {
    struct Case {
        const char* button;
        std::string storedDuringBuild;
    };
    const Case cases[] = {{"s", "1"}, {"BitBtn3", "0"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button);
        // Each case starts from a stored sort of 0 so the value read during the build comes from
        // this case alone.
        c->Execute("UPDATE PAYPARA1 SET PAYSLIP_SORT=0");
        std::string seen;
        actions.onCall = [&](const std::string& step) {
            // Reads the database while the build is in progress, which is the only moment that
            // shows whether the save came first.
            if (step == "BuildPayslipLines") seen = Stored("PAYSLIP_SORT");
        };
        Open();
        Click("DBRadioGroupSortItem1");
        Click(k.button);
        EXPECT_EQ(seen, k.storedDuringBuild);
        view->close();
        EXPECT_EQ(Stored("PAYSLIP_SORT"), "1");
    }
}

// Esc, the Close button and the title bar all close with Rejected and write the changed print
// options, annual leave from "F" to "T" and message source from 0 to 1.
TEST_P(RunDialogViewTest, EscClosesAndSavesThePrintOptions) {
    struct Case {
        const char* name;
        std::function<void(run::TRptParamPaySlipView&)> close;
    };
    const std::vector<Case> cases = {
        {"Esc", [](run::TRptParamPaySlipView&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"Close button", [this](run::TRptParamPaySlipView&) { Click("BitBtn1"); }},
        {"title bar", [](run::TRptParamPaySlipView& v) { v.close(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->Execute("UPDATE PAYPARA1 SET PAYSLIP_ANLV_FLAG='F',PAYSLIP_MSG=0");
        Open();
        ShowPage("PrintOptions");
        Click("wwCheckBoxAnnu");
        Click("DBRadioGroupMsgItem1");
        // Esc is sent to the focus widget, so focus must be inside the dialog for the key to reach
        // it.
        Child("wwCheckBoxAnnu").setFocus();
        EXPECT_EQ(Stored("PAYSLIP_ANLV_FLAG"), "F");  // not before the close
        k.close(*view);
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(view->result(), QDialog::Rejected);
        EXPECT_EQ(Stored("PAYSLIP_ANLV_FLAG"), "T");
        EXPECT_EQ(Stored("PAYSLIP_MSG"), "1");
    }
}

// F10 asks to delete resigned staff only when CustomId1 or SiteKey is STAFFER_NIMBLEX; a Yes
// answer runs DeleteResignedStaff, and any other site gets neither a question nor a call.
TEST_P(RunDialogViewTest, F10AsksOnlyWhereTheSitePurgesResignedStaff) {
    struct Case {
        const char* name;
        std::string customId1, siteKey;
        std::vector<std::string> asked;
        Calls calls;
    };
    const Case cases[] = {
        {"custom id", "STAFFER_NIMBLEX", "", {"Delete Resigned staff?"}, {"DeleteResignedStaff"}},
        {"site key", "", "STAFFER_NIMBLEX", {"Delete Resigned staff?"}, {"DeleteResignedStaff"}},
        {"other site", "EPAYSLIP", "", {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        session.CustomId1 = k.customId1;
        session.SiteKey = k.siteKey;
        actions.calls.clear();
        Open();
        ShowPage("PrintOptions");
        Child("chkWDAY").setFocus();  // anywhere in the dialog
        MessageBoxes boxes(true);
        QTest::keyClick(&Child("chkWDAY"), Qt::Key_F10);
        // Gives the key handling and the answering timer time to run.
        QTest::qWait(20);
        EXPECT_EQ(boxes.texts, k.asked);
        EXPECT_EQ(actions.calls, k.calls);
        EXPECT_TRUE(view->isVisible());
        view->close();
    }
}

// The hook makes PrepareAndPreview throw after the build has run; the dialog must show that
// exception's text once. The cycle and name-sort choices must survive, and Preview must be enabled
// again.
TEST_P(RunDialogViewTest, AFailingActionShowsOneErrorAndKeepsTheDialog) {
    actions.onCall = [](const std::string& step) {
        if (step == "PrepareAndPreview") throw std::runtime_error("no such table: PAYSLIP");
    };
    Open();
    Click("RadioGroup1Item4");
    Click("DBRadioGroupSortItem1");
    {
        // Scoped so the box answering stops before the next click, which must show no box.
        MessageBoxes boxes;
        Click("s");
        QTest::qWait(20);
        EXPECT_EQ(boxes.texts, std::vector<std::string>{"no such table: PAYSLIP"});
    }
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(model->Parameters().CycleCode, "M,E");
    EXPECT_EQ(Child<QLineEdit>("wwDBLookupComboDlg1").text(), "ALAN");
    EXPECT_TRUE(Child("s").isEnabled());
    // Removed so the next action runs without failing.
    actions.onCall = nullptr;
    actions.calls.clear();
    Click("BitBtn5");
    EXPECT_EQ(actions.calls, Calls{"ViewPayAdvices"});  // usable again
}

TEST_P(RunDialogViewTest, FailuresOutsideTheButtonsAreShownOnce) {
    struct Case {
        const char* name;
        const char* dropped;  // after the show
        std::function<void()> step;
        bool staysOpen;
    };
    // Tables are dropped after the show, so loading works and only the later step fails.
    const std::vector<Case> cases = {
        // The lists stay empty until a sort change succeeds; the dialog stays.
        {"sort change", "CODE", [this] { Click("DBRadioGroupSortItem9"); }, true},
        // The options cannot be saved: the user is told, and a lost database
        // must not keep him in the dialog.
        {"close with a changed option", "PAYPARA1",
         [this] {
             ShowPage("PrintOptions");
             Click("wwCheckBoxSick");
             Click("BitBtn1");
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Gives each case a new connection from the engine and reseeds it, since the previous case
        // left a table dropped.
        TearDown();
        SetUp();  // a database of its own: each case drops a table
        Open();
        c->Execute(std::string("DROP TABLE ") + k.dropped);
        MessageBoxes boxes;
        k.step();
        QTest::qWait(20);
        // Exactly one box: the failure must not be reported twice by the model and the view.
        EXPECT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(view->isVisible(), k.staysOpen);
    }
}

// During the build the hook records whether Preview, Close, Generate and the page control are
// enabled, expecting all four disabled. It then tries Generate, F10 and closing, none of which may
// act.
TEST_P(RunDialogViewTest, WhileAnActionRunsNoSecondOneStartsAndTheDialogStays) {
    std::vector<bool> enabled;
    actions.onCall = [&](const std::string& step) {
        if (step != "BuildPayslipLines") return;
        // Events run during the action, as the progress window lets them.
        for (const char* name : {"s", "BitBtn1", "BitBtn3", "PageControl1"}) enabled.push_back(Child(name).isEnabled());
        QTest::mouseClick(&Child("BitBtn3"), Qt::LeftButton);
        QTest::keyClick(view.get(), Qt::Key_F10);
        view->close();
        QApplication::processEvents();
    };
    // Makes F10 a purge request, so an F10 that got through would add DeleteResignedStaff to the
    // calls.
    session.CustomId1 = "STAFFER_NIMBLEX";
    Open();
    Click("s");
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(actions.calls, (Calls{"BuildPayslipLines", "PrepareAndPreview"}));
    EXPECT_TRUE(view->isVisible());
    // The controls come back once the action ends.
    EXPECT_TRUE(Child("BitBtn3").isEnabled());
}

TEST_P(RunDialogViewTest, ActionsRefreshLocationAndProcessStatus) {
    session.CustomId2 = "TREMONDA";
    // The scripted interface answers the folder request from its queue instead of showing a folder
    // dialog.
    Open(scripted);
    scripted.QueueFolder("C:\\OUT");
    Click("btnOutput");
    // The chosen folder is stored with a trailing backslash, so "C:\OUT" shows as "C:\OUT\".
    EXPECT_EQ(Child<QLineEdit>("wwDbEdtLocation").text(), "C:\\OUT\\");
    scripted.QueueFolder(std::nullopt);  // cancelled: the field keeps its folder
    Click("btnOutput");
    EXPECT_EQ(Child<QLineEdit>("wwDbEdtLocation").text(), "C:\\OUT\\");

    actions.onCall = [&](const std::string& step) {
        // Set during the action, so the label can only match if the dialog reads ProcessStatus
        // after the action returns.
        if (step == "GeneratePayAdvices") actions.processStatus = "Upload Employeee : 0999 Success.";
    };
    Click("BitBtn3");
    EXPECT_EQ(Child<QLabel>("lbl1").text(), "Upload Employeee : 0999 Success.");
}

TEST_P(RunDialogViewTest, AShowThatFailsShowsTheErrorAndCloses) {
    // Dropping the row table before Open makes the show step fail.
    c->Execute("DROP TABLE PAYPARA1");
    MessageBoxes boxes;
    // No wait for activation, since the window closes after the error.
    Open(qtUi, false);
    QTest::qWait(50);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_FALSE(view->isVisible());
}

// Renders every page to PNG files when PAYSLIP_SCREENSHOT_DIR names a folder,
// so that the layout can be looked at.
TEST_P(RunDialogViewTest, Screenshots) {
    const char* dir = std::getenv("PAYSLIP_SCREENSHOT_DIR");
    // An unset or empty variable skips the test rather than failing it.
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "PAYSLIP_SCREENSHOT_DIR not set";
    std::filesystem::create_directories(dir);
    session.CustomId2 = "TREMONDA";
    actions.processStatus = "Upload Employeee : 0999 Success.";
    Open();
    auto& pages = Child<QTabWidget>("PageControl1");
    // One image per tab, named after the tab page's object name.
    for (int i = 0; i < pages.count(); ++i) {
        pages.setCurrentIndex(i);
        util::SaveWindowImage(*view, (std::filesystem::path(dir) / ("RunDialog_" + pages.widget(i)->objectName() +
                                                                   ".png").toStdString())
                                         .string());
    }
    // The name sort changes the range captions and widths, so that layout gets its own image.
    Click("DBRadioGroupSortItem1");
    pages.setCurrentIndex(0);
    util::SaveWindowImage(*view, (std::filesystem::path(dir) / "RunDialog_NameSort.png").string());
}

// One instance per engine AvailableEngines reports, named by EngineName in the test output.
INSTANTIATE_TEST_SUITE_P(Engines, RunDialogViewTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
