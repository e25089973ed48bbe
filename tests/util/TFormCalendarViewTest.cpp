/*
 * Drives the Qt calendar dialog with real mouse and key events and checks which ways of leaving it
 * return a picked date. Each modal test gives NextModal a callback that receives the dialog while
 * PickDate's modal loop is running. The callback acts on the dialog through the helpers below and
 * records state into captured locals. PickDate's result and driver.Ran() are checked only after
 * the dialog has closed. The helpers find the day grid and the next-month button inside
 * QCalendarWidget by type and object name, and find a day cell by its displayed text.
 */
#include "util/TFormCalendarView.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "support/ModalDialogs.h"
#include "util/Date.h"
#include "util/WindowImage.h"

namespace util {
namespace {

using testsupport::NextModal;

QDate ToQDate(const Date& date) { return QDate(date.year, date.month, date.day); }

// Throws rather than returning null, so a callback handed some other modal widget fails with a
// message instead of dereferencing a null pointer.
TFormCalendarView& AsCalendarWindow(QWidget& dialog) {
    auto* window = qobject_cast<TFormCalendarView*>(&dialog);
    if (window == nullptr) throw std::runtime_error("the modal dialog is no calendar window");
    return *window;
}

QAbstractItemView& DayGrid(TFormCalendarView& window) {
    // Takes the first QAbstractItemView child of the calendar widget and dereferences it without a
    // check, so the calendar must contain such a view.
    return *window.Calendar()->findChild<QAbstractItemView*>();
}

// The cell of day 15 of the month on display: the grid shows at most two weeks
// of the neighbouring months, so a 15 is always the month's own.
QModelIndex DayFifteen(QAbstractItemView& grid) {
    const QAbstractItemModel& model = *grid.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(row, column);
            if (index.data().toString() == "15") return index;
        }
    }
    // Returned when no cell in the model reads "15".
    return {};
}

void DoubleClickCell(QAbstractItemView& grid, const QModelIndex& index) {
    // Press and release, then the double-click press, as the system delivers
    // a double click (QTest sends only the last for a widget).
    const QPoint centre = grid.visualRect(index).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre);
}

void ClickNextMonth(TFormCalendarView& window) {
    // Finds the next-month tool button by its object name inside QCalendarWidget. A click on it
    // moves the shown month by one.
    QTest::mouseClick(window.Calendar()->findChild<QToolButton*>("qt_calendar_nextmonth"), Qt::LeftButton);
}

Date NextMonth15(const Date& today) {
    // The day is fixed at 15 to match the cell DayFifteen clicks. For example, today 2024-12-10
    // gives 2025-01-15, and 2024-05-31 gives 2024-06-15.
    return today.month == 12 ? Date{today.year + 1, 1, 15} : Date{today.year, today.month + 1, 15};
}

TEST(TFormCalendarView, WindowAsDesigned) {
    TFormCalendarView window(Date{2024, 2, 29}, nullptr);
    EXPECT_EQ(window.windowTitle(), "Calendar");
    EXPECT_EQ(window.size(), QSize(300, 250));
    // Differing minimum and maximum sizes are taken to mean the user can resize the window.
    EXPECT_NE(window.minimumSize(), window.maximumSize()) << "the window is resizable";
    QCalendarWidget* calendar = window.findChild<QCalendarWidget*>("wwDBMonthCalendar1");
    ASSERT_EQ(calendar, window.Calendar());
    EXPECT_EQ(calendar->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 2, 29));
    EXPECT_EQ(window.Model().CalendarDate(), (Date{2024, 2, 29}));

    window.show();
    // Geometry is compared after show(), once the layout has placed the calendar. The resize below
    // then needs processEvents before the layout follows.
    EXPECT_EQ(calendar->geometry(), window.rect()) << "the calendar fills the window";
    window.resize(420, 360);
    QApplication::processEvents();
    EXPECT_EQ(calendar->geometry(), window.rect());
}

TEST(TFormCalendarView, DoubleClickOnADayPicksItAndCloses) {
    const Date today = Today();
    std::optional<Date> browsed;
    // Runs inside PickDate's modal loop and captures by reference, so browsed is already set when
    // PickDate returns.
    NextModal driver([&](QWidget& dialog) {
        TFormCalendarView& window = AsCalendarWindow(dialog);
        ClickNextMonth(window);
        browsed = window.Model().CalendarDate();
        QAbstractItemView& grid = DayGrid(window);
        DoubleClickCell(grid, DayFifteen(grid));
    });
    // The callback clicked next month once and then double-clicked the 15, so the only acceptable
    // result is next month's 15th.
    const std::optional<Date> picked = TFormCalendarView::PickDate(nullptr);
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(picked, NextMonth15(today));
    ASSERT_TRUE(browsed.has_value());
    // Only the month is compared, because the day the calendar lands on after browsing depends on
    // today's day and on the length of the next month.
    EXPECT_EQ(browsed->month, NextMonth15(today).month) << "browsing takes the calendar's date along";
}

TEST(TFormCalendarView, EveryOtherWayOutPicksNothing) {
    struct Case {
        const char* name;
        std::function<void(TFormCalendarView&)> leave;
    };
    const std::vector<Case> cases = {
        {"close box after browsing to another month",
         [](TFormCalendarView& w) {
             ClickNextMonth(w);
             ClickNextMonth(w);
             w.close();
         }},
        {"a single click on a day, then the close box",
         [](TFormCalendarView& w) {
             QAbstractItemView& grid = DayGrid(w);
             QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(DayFifteen(grid)).center());
             w.close();
         }},
        {"Esc", [](TFormCalendarView& w) { QTest::keyClick(&DayGrid(w), Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts true, so a callback that never runs cannot let the EXPECT_FALSE below pass by
        // default.
        bool datePicked = true;
        NextModal driver([&](QWidget& dialog) {
            TFormCalendarView& window = AsCalendarWindow(dialog);
            c.leave(window);
            datePicked = window.Model().DatePicked();
        });
        EXPECT_EQ(TFormCalendarView::PickDate(nullptr), std::nullopt);
        EXPECT_TRUE(driver.Ran());
        EXPECT_FALSE(datePicked);
    }
}

TEST(TFormCalendarView, EnterDoesNotPick) {
    bool stayedOpen = false;
    NextModal driver([&](QWidget& dialog) {
        TFormCalendarView& window = AsCalendarWindow(dialog);
        QTest::keyClick(&DayGrid(window), Qt::Key_Return);
        // Read while the dialog is still open. The close that follows is what lets PickDate
        // return.
        stayedOpen = window.isVisible() && !window.Model().DatePicked();
        window.close();
    });
    EXPECT_EQ(TFormCalendarView::PickDate(nullptr), std::nullopt);
    ASSERT_TRUE(driver.Ran());
    EXPECT_TRUE(stayedOpen);
}

TEST(TFormCalendarView, EachOpeningStartsOnToday) {
    const QDate today = ToQDate(Today());
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        QDate shown;
        NextModal driver([&](QWidget& dialog) {
            TFormCalendarView& window = AsCalendarWindow(dialog);
            // Read before any browsing, so it records the date this opening started on.
            shown = window.Calendar()->selectedDate();
            // Browsing away must not carry over to the next opening.
            ClickNextMonth(window);
            // The Right arrow moves the selection a day on, which is a second way of changing the
            // date besides the month button.
            QTest::keyClick(&DayGrid(window), Qt::Key_Right);
            window.close();
        });
        // The result is ignored here; only the date each opening starts on is checked.
        TFormCalendarView::PickDate(nullptr);
        ASSERT_TRUE(driver.Ran());
        EXPECT_EQ(shown, today);
    }
}

TEST(TFormCalendarView, RendersToAnImage) {
    const char* configured = std::getenv("PAYSLIP_SCREENSHOT_DIR");
    // A set, non-empty PAYSLIP_SCREENSHOT_DIR chooses the folder. Otherwise the image goes to a
    // payslip-ui-screens folder under the system temp directory.
    const std::filesystem::path dir = configured != nullptr && *configured != '\0'
                                          ? std::filesystem::path(configured)
                                          : std::filesystem::temp_directory_path() / "payslip-ui-screens";
    std::filesystem::create_directories(dir);
    TFormCalendarView window(Date{2024, 2, 14}, nullptr);
    window.show();
    SaveWindowImage(window, (dir / "TFormCalendar.png").string());
    // Only checks that a non-empty file was written, not what the image shows.
    EXPECT_GT(std::filesystem::file_size(dir / "TFormCalendar.png"), 0u);
}

}  // namespace
}  // namespace util
