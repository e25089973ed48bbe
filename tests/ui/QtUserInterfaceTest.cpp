/*
 * Drives the real Qt dialogs of the desktop interface from inside tests. Each test arms a
 * NextModal with a callback that receives the next modal dialog, reads what it shows and answers
 * with simulated clicks or keys. It then calls the interface method that opens the dialog and
 * checks both the result and that the callback ran. The cases cover questions, messages, text
 * input, folder choice, the pick-list table and the non-modal progress window. That includes Esc
 * raising the stop question inside StepProgress, which window dialogs are parented to, and
 * rendering each window to an image.
 */
#include "ui/QtUserInterface.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "support/ModalDialogs.h"
#include "ui/TFormMsg.h"
#include "util/WindowImage.h"

namespace ui {
namespace {

using testsupport::NextModal;

QMessageBox& AsMessageBox(QWidget& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    // qobject_cast gives null for any other dialog; throwing turns that into a clear failure
    // instead of a null dereference.
    if (box == nullptr) throw std::runtime_error("the modal dialog is no message box");
    return *box;
}

// Presses a key where the keyboard focus of the dialog is, as a user would.
void PressKey(QWidget& dialog, Qt::Key key) {
    // Falls back to the dialog itself when no child has the focus.
    QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
    QTest::keyClick(target, key);
}

TEST(QtUserInterface, QuestionShowsTheTextAndGivesTheButtonPressed) {
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"Yes clicked", [](QMessageBox& b) { QTest::mouseClick(b.button(QMessageBox::Yes), Qt::LeftButton); }, true},
        {"No clicked", [](QMessageBox& b) { QTest::mouseClick(b.button(QMessageBox::No), Qt::LeftButton); }, false},
        // Esc is No; so is Enter, because a slip of the key must not confirm a deletion.
        {"Esc", [](QMessageBox& b) { PressKey(b, Qt::Key_Escape); }, false},
        {"Enter on the default button", [](QMessageBox& b) { PressKey(b, Qt::Key_Return); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtUserInterface ui;
        QString shown;
        // The callback runs while AskYesNo is blocked in the modal dialog; shown is captured by
        // reference to carry the text out.
        NextModal driver([&](QWidget& dialog) {
            QMessageBox& box = AsMessageBox(dialog);
            shown = box.text();
            c.answer(box);
        });
        EXPECT_EQ(ui.AskYesNo("Delete Resignee data ?"), c.expected);
        // Without this check, a dialog that never opened could still pass on the return value
        // alone.
        EXPECT_TRUE(driver.Ran());
        EXPECT_EQ(shown, "Delete Resignee data ?");
    }
}

TEST(QtUserInterface, MessagesShowTheirExactText) {
    QtUserInterface ui;
    std::vector<std::pair<QMessageBox::Icon, QString>> shown;
    auto record = [&](QWidget& dialog) {
        QMessageBox& box = AsMessageBox(dialog);
        shown.emplace_back(box.icon(), box.text());
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    };
    {
        NextModal driver(record);
        ui.ShowMessage("Payslip generated : 3");
        EXPECT_TRUE(driver.Ran());
    }
    {
        NextModal driver(record);
        ui.ShowError("DBPATH : no such table: EMPLOYEE");
        EXPECT_TRUE(driver.Ran());
    }
    ASSERT_EQ(shown.size(), 2u);
    // Messages use the Information icon and errors the Critical one; both are closed with OK.
    EXPECT_EQ(shown[0], std::make_pair(QMessageBox::Information, QString("Payslip generated : 3")));
    EXPECT_EQ(shown[1], std::make_pair(QMessageBox::Critical, QString("DBPATH : no such table: EMPLOYEE")));
}

TEST(QtUserInterface, InputBoxGivesTheTypedTextOrNothingWhenCancelled) {
    QtUserInterface ui;
    QString caption, prompt, proposed;
    {
        NextModal driver([&](QWidget& dialog) {
            // A reference dynamic_cast throws std::bad_cast if the dialog is not an input dialog.
            auto& input = dynamic_cast<QInputDialog&>(dialog);
            caption = input.windowTitle();
            prompt = input.labelText();
            auto* edit = input.findChild<QLineEdit*>();
            proposed = edit->text();
            // Selecting first makes the typed text replace the proposed "OLD" instead of being
            // appended to it.
            edit->selectAll();
            QTest::keyClicks(edit, "Q2024");
            QTest::keyClick(edit, Qt::Key_Return);
        });
        EXPECT_EQ(ui.InputBox("Input Box", "Query Code", "OLD"), std::optional<std::string>("Q2024"));
        EXPECT_TRUE(driver.Ran());
    }
    EXPECT_EQ(caption, "Input Box");
    EXPECT_EQ(prompt, "Query Code");
    EXPECT_EQ(proposed, "OLD");
    {
        // Cancel gives nothing, not the text typed before cancelling.
        NextModal driver([](QWidget& dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>(), "typed");
            PressKey(dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(ui.InputBox("Input Box", "Query Code", ""), std::nullopt);
        EXPECT_TRUE(driver.Ran());
    }
    {
        // OK on an untouched box takes the proposed value.
        NextModal driver([](QWidget& dialog) { PressKey(dialog, Qt::Key_Return); });
        EXPECT_EQ(ui.InputBox("Input Box", "Query Code", "KEEP"), std::optional<std::string>("KEEP"));
        EXPECT_TRUE(driver.Ran());
    }
}

TEST(QtUserInterface, FolderPickerGivesTheChosenFolderOrNothing) {
    // The temporary directory exists wherever the tests run, so it makes a folder the dialog can
    // open.
    const std::filesystem::path start = std::filesystem::temp_directory_path();
    QtUserInterface ui;
    {
        NextModal driver([](QWidget& dialog) {
            // Open with nothing changed accepts the starting folder.
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open), Qt::LeftButton);
        });
        const std::optional<std::string> folder = ui.PickFolder("Location", start.string());
        EXPECT_TRUE(driver.Ran());
        ASSERT_TRUE(folder.has_value());
        // equivalent compares the folders on disk, since the returned path may be spelled
        // differently from the one passed in.
        EXPECT_TRUE(std::filesystem::equivalent(*folder, start));
    }
    {
        NextModal driver([](QWidget& dialog) { PressKey(dialog, Qt::Key_Escape); });
        EXPECT_EQ(ui.PickFolder("Location", start.string()), std::nullopt);
        EXPECT_TRUE(driver.Ran());
    }
}

// Each column spec is three tab-separated fields; the header test shows the third becomes the
// column title.
const std::vector<std::string> kEmployeeColumns = {"EMP_NO\t10\tEMP_NO", "EMP_NAME\t40\tEMP_NAME",
                                                   "HIRED_DATE\t10\tHIRED_DATE",
                                                   "TERMINATION_DATE\t10\tTERMINATION_DATE"};
// The third row has the only termination date, read back by the header test.
const std::vector<std::vector<std::string>> kEmployees = {
    {"0001", "ALICE TAN", "01/02/2015", ""},
    {"0002", "BENJAMIN LIM", "15/06/2018", ""},
    {"0003", "CHARLOTTE NG", "03/09/2020", "31/12/2023"},
};

QTableView& PickTable(QWidget& dialog) {
    // The object name is what ties the test to the dialog's table; a missing table throws with a
    // clear message.
    auto* table = dialog.findChild<QTableView*>("PickListTable");
    if (table == nullptr) throw std::runtime_error("no pick list table");
    return *table;
}

void DoubleClickRow(QTableView& table, int row) {
    // Aims at the centre of the row's second cell, a point that lies inside the row.
    const QPoint centre = table.visualRect(table.model()->index(row, 1)).center();
    // A double click as the system delivers it: press and release, then the
    // double-click press (QTest sends only the last for a widget).
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, centre);
}

TEST(QtUserInterface, PickListShowsTheColumnTitlesAndRows) {
    QtUserInterface ui;
    QStringList titles;
    QString caption, cell;
    NextModal driver([&](QWidget& dialog) {
        caption = dialog.windowTitle();
        QTableView& table = PickTable(dialog);
        for (int c = 0; c < table.model()->columnCount(); ++c) {
            titles << table.model()->headerData(c, Qt::Horizontal).toString();
        }
        // Row 2, column 3 is the third employee's termination date.
        cell = table.model()->index(2, 3).data().toString();
        // Esc only closes the dialog; this test ignores the result.
        PressKey(dialog, Qt::Key_Escape);
    });
    ui.PickFromList("From Employee", kEmployeeColumns, kEmployees);
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(caption, "From Employee");
    EXPECT_EQ(titles, QStringList({"EMP_NO", "EMP_NAME", "HIRED_DATE", "TERMINATION_DATE"}));
    EXPECT_EQ(cell, "31/12/2023");
}

TEST(QtUserInterface, PickListAnswers) {
    struct Case {
        const char* name;
        std::function<void(QWidget&)> act;
        std::optional<int> expected;
    };
    const std::vector<Case> cases = {
        {"double click on a row picks it", [](QWidget& d) { DoubleClickRow(PickTable(d), 2); }, 2},
        {"Enter picks the first row, current on opening", [](QWidget& d) { PressKey(d, Qt::Key_Return); }, 0},
        {"a row chosen with the arrow keys, then Enter",
         [](QWidget& d) {
             PressKey(d, Qt::Key_Down);
             PressKey(d, Qt::Key_Return);
         },
         1},
        {"a click on a row, then OK",
         [](QWidget& d) {
             QTableView& table = PickTable(d);
             QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                               table.visualRect(table.model()->index(1, 0)).center());
             // PickListOk and PickListCancel are the object names the dialog gives its buttons.
             QTest::mouseClick(d.findChild<QPushButton*>("PickListOk"), Qt::LeftButton);
         },
         1},
        {"Esc picks nothing, also after choosing a row",
         [](QWidget& d) {
             PressKey(d, Qt::Key_Down);
             PressKey(d, Qt::Key_Escape);
         },
         std::nullopt},
        {"Cancel picks nothing",
         [](QWidget& d) { QTest::mouseClick(d.findChild<QPushButton*>("PickListCancel"), Qt::LeftButton); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtUserInterface ui;
        NextModal driver(c.act);
        EXPECT_EQ(ui.PickFromList("From Employee", kEmployeeColumns, kEmployees), c.expected);
        EXPECT_TRUE(driver.Ran());
    }
}

TEST(QtUserInterface, PickListWithoutRowsGivesNothingOnOk) {
    QtUserInterface ui;
    NextModal driver([](QWidget& d) { QTest::mouseClick(d.findChild<QPushButton*>("PickListOk"), Qt::LeftButton); });
    // With no rows nothing can be current, so OK returns no index.
    EXPECT_EQ(ui.PickFromList("To Code", {"CODE\t10\tCODE", "DESC\t40\tDESCRIPTION"}, {}), std::nullopt);
    EXPECT_TRUE(driver.Ran());
}

// The progress window's widgets, as the user sees them.
struct ProgressView {
    TFormMsg& window;
    QLabel& label;
    QProgressBar& bar;

    // The labels Label1 and ProgressBar1 must exist in the progress window, because the lookups
    // are dereferenced directly.
    explicit ProgressView(QtUserInterface& ui)
        : window(ui.ProgressWindow()),
          label(*window.findChild<QLabel*>("Label1")),
          bar(*window.findChild<QProgressBar*>("ProgressBar1")) {}
};

// Esc as the user types it: queued for the window with the keyboard focus, so
// that it is handled inside the next StepProgress. Activation of a new window
// is itself an event, so it is awaited first.
void QueueEscape(QWidget& window) {
    // An ASSERT in a void helper returns from the helper only, so the caller may still go on after
    // a failure here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, &window) << "the progress window has not got the keyboard focus";
    // postEvent takes ownership of the events and holds them until the event loop runs, which
    // happens inside the next StepProgress.
    QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
}

TEST(QtUserInterface, ProgressWindowShowsTitleTextAndBar) {
    QtUserInterface ui;
    ui.ShowProgress(3, "Opening file wwTableEmp in progress, please wait !");
    ProgressView view(ui);
    EXPECT_TRUE(view.window.isVisible());
    // Non-modal, so the caller's work continues while the window is up.
    EXPECT_FALSE(view.window.isModal());
    EXPECT_EQ(view.window.windowTitle(), "Progress Bar");
    EXPECT_EQ(view.label.text(), "Opening file wwTableEmp in progress, please wait !");
    EXPECT_EQ(view.bar.minimum(), 0);
    EXPECT_EQ(view.bar.maximum(), 3);
    EXPECT_EQ(view.bar.value(), 0);
    // No title-bar buttons and a size the user cannot change.
    EXPECT_FALSE(view.window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(view.window.windowFlags() & Qt::WindowMinMaxButtonsHint);
    // Equal minimum and maximum sizes leave the user nothing to resize.
    EXPECT_EQ(view.window.minimumSize(), view.window.maximumSize());

    EXPECT_TRUE(ui.StepProgress());
    EXPECT_TRUE(ui.StepProgress());
    EXPECT_EQ(view.bar.value(), 2);

    // A second display while visible changes only the text.
    ui.ShowProgress(10, "Opening file wwTableCode in progress, please wait !");
    EXPECT_EQ(view.label.text(), "Opening file wwTableCode in progress, please wait !");
    // The range stays at 3 while visible, as in the progress model.
    EXPECT_EQ(view.bar.maximum(), 3);
    EXPECT_EQ(view.bar.value(), 2);

    ui.CloseProgress();
    EXPECT_FALSE(view.window.isVisible());

    // Shown again, the bar takes the new range and goes on from where it stopped.
    ui.ShowProgress(1, "Building payslip lines");
    EXPECT_TRUE(view.window.isVisible());
    EXPECT_EQ(view.bar.maximum(), 1);
    // Position 2 carried over and clamped to the new maximum of 1.
    EXPECT_EQ(view.bar.value(), 1);
    ui.CloseProgress();
}

TEST(QtUserInterface, ProgressWithAnEmptyRangeIsNoBusyIndicator) {
    QtUserInterface ui;
    ui.ShowProgress(0, "Opening file wwTableCode in progress, please wait !");
    ProgressView view(ui);
    // Qt draws a bar with an empty range as an endless animation.
    EXPECT_LT(view.bar.minimum(), view.bar.maximum());
    EXPECT_TRUE(ui.StepProgress());
    EXPECT_EQ(view.bar.value(), 0);
    ui.CloseProgress();
}

TEST(QtUserInterface, EscOnTheProgressWindowAsksWhetherToStop) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        QtUserInterface ui;
        ui.ShowProgress(5, "Generating pay advices");
        EXPECT_TRUE(ui.StepProgress());

        QString asked;
        // Armed before the Esc is queued, because the question dialog opens inside the coming
        // StepProgress.
        NextModal driver([&](QWidget& dialog) {
            QMessageBox& box = AsMessageBox(dialog);
            asked = box.text();
            QTest::mouseClick(box.button(yes ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
        });
        QueueEscape(ui.ProgressWindow());
        EXPECT_EQ(ui.StepProgress(), !yes);
        EXPECT_TRUE(driver.Ran());
        EXPECT_EQ(asked, "Terminate processing ?");
        // The answer holds for every later step until the window is closed.
        EXPECT_EQ(ui.StepProgress(), !yes);
        EXPECT_TRUE(ui.ProgressWindow().isVisible());
        ui.CloseProgress();
    }
}

TEST(QtUserInterface, CloseAfterAStopStartsTheNextDisplayClean) {
    QtUserInterface ui;
    ui.ShowProgress(5, "Building payslip lines");
    NextModal driver([](QWidget& dialog) {
        QTest::mouseClick(AsMessageBox(dialog).button(QMessageBox::Yes), Qt::LeftButton);
    });
    QueueEscape(ui.ProgressWindow());
    EXPECT_FALSE(ui.StepProgress());
    ASSERT_TRUE(driver.Ran());

    ui.CloseProgress();
    ui.ShowProgress(5, "Generating pay advices");
    // Progress() exposes the model behind the window, so the cleared flag can be checked directly.
    EXPECT_FALSE(ui.Progress().CancelRequested());
    EXPECT_TRUE(ui.StepProgress());
    ui.CloseProgress();
}

TEST(QtUserInterface, ClosingTheProgressWindowByOtherMeansClearsTheStop) {
    QtUserInterface ui;
    ui.ShowProgress(5, "Building payslip lines");
    NextModal driver([](QWidget& dialog) {
        QTest::mouseClick(AsMessageBox(dialog).button(QMessageBox::Yes), Qt::LeftButton);
    });
    QueueEscape(ui.ProgressWindow());
    EXPECT_FALSE(ui.StepProgress());
    ASSERT_TRUE(driver.Ran());

    // Closing the window directly, not through CloseProgress, must still hide the model and clear
    // the stop.
    ui.ProgressWindow().close();  // as the window manager would
    EXPECT_FALSE(ui.Progress().CancelRequested());
    EXPECT_FALSE(ui.Progress().Visible());
    ui.ShowProgress(5, "Generating pay advices");
    EXPECT_TRUE(ui.ProgressWindow().isVisible());
    EXPECT_TRUE(ui.StepProgress());
    ui.CloseProgress();
}

TEST(QtUserInterface, BoxesDuringProgressComeUpAboveTheProgressWindow) {
    QtUserInterface ui;
    ui.ShowProgress(3, "Generating pay advices");
    QWidget* parent = nullptr;
    NextModal driver([&](QWidget& dialog) {
        parent = dialog.parentWidget();
        QTest::mouseClick(AsMessageBox(dialog).button(QMessageBox::Ok), Qt::LeftButton);
    });
    ui.ShowMessage("No password for 0002");
    EXPECT_TRUE(driver.Ran());
    // The message box is parented to the progress window so that it stacks above it.
    EXPECT_EQ(parent, &ui.ProgressWindow());
    ui.CloseProgress();
}

TEST(QtUserInterface, DialogsBelongToTheCallersWindow) {
    // The caller's window lives on the stack past the inner block, so the interface is destroyed
    // first.
    QWidget main;
    main.show();
    {
        QtUserInterface ui(&main);
        QWidget* parent = nullptr;
        NextModal driver([&](QWidget& dialog) {
            parent = dialog.parentWidget();
            PressKey(dialog, Qt::Key_Escape);
        });
        ui.AskYesNo("Delete Resignee data ?");
        EXPECT_TRUE(driver.Ran());
        EXPECT_EQ(parent, &main);
        ui.ShowProgress(1, "x");
        EXPECT_EQ(ui.ProgressWindow().parentWidget(), &main);
        ui.CloseProgress();
    }
    // The interface gone first, the window it created went with it; the
    // caller's window is left alone.
    EXPECT_EQ(main.findChild<TFormMsg*>(), nullptr);
}

// Writes each window to PAYSLIP_SCREENSHOT_DIR (default: a temporary folder)
// for a person to look at; checks only that every image was written.
TEST(QtUserInterface, WindowsRenderToImages) {
    const char* configured = std::getenv("PAYSLIP_SCREENSHOT_DIR");
    // An empty variable counts as unset and falls back to a temporary folder.
    const std::filesystem::path dir = configured != nullptr && *configured != '\0'
                                          ? std::filesystem::path(configured)
                                          : std::filesystem::temp_directory_path() / "payslip-ui-screens";
    std::filesystem::create_directories(dir);
    auto file = [&](const char* name) { return (dir / name).string(); };
    std::vector<std::string> written;
    auto grab = [&](const char* name) {
        // name is copied because the returned callback runs after grab has returned; the other
        // captures refer to locals of the test, which outlive it.
        return [&, name](QWidget& dialog) {
            util::SaveWindowImage(dialog, file(name));
            written.push_back(name);
            // Esc closes each dialog once its image is saved.
            PressKey(dialog, Qt::Key_Escape);
        };
    };

    QtUserInterface ui;
    ui.ShowProgress(10, "Opening file wwTableEmp in progress, please wait !");
    for (int i = 0; i < 4; ++i) ui.StepProgress();
    // The progress window is not modal, so it is saved directly, with no NextModal needed.
    util::SaveWindowImage(ui.ProgressWindow(), file("TFormMsg.png"));
    written.push_back("TFormMsg.png");
    ui.CloseProgress();
    {
        NextModal driver(grab("PickList.png"));
        ui.PickFromList("From Employee", kEmployeeColumns, kEmployees);
    }
    {
        NextModal driver(grab("Question.png"));
        ui.AskYesNo("Terminate processing ?");
    }
    {
        NextModal driver(grab("InputBox.png"));
        ui.InputBox("Input Box", "Query Code", "Q01");
    }
    {
        NextModal driver([&](QWidget& dialog) {
            util::SaveWindowImage(dialog, file("Error.png"));
            written.push_back("Error.png");
            QTest::mouseClick(AsMessageBox(dialog).button(QMessageBox::Ok), Qt::LeftButton);
        });
        ui.ShowError("DBPATH : unable to open database file");
    }
    // Five images: progress window, pick list, question, input box and error.
    EXPECT_EQ(written.size(), 5u);
    for (const std::string& name : written) {
        // A non-empty file is the only check on content; the images are for a person to look at.
        EXPECT_GT(std::filesystem::file_size(dir / name), 0u) << name;
    }
}

}  // namespace
}  // namespace ui
