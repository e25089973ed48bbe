/*
 * Puts a TFormCalendar in a Qt dialog around a QCalendarWidget and keeps the two in step.
 * Selection changes and month browsing are written into the model, and after a month move the
 * widget's selection is set back from the model. The dialog's show, close and done handlers drive
 * the model's Show and Close. An event filter flags a double click on the days grid so that only
 * that click, and not any other activation, reaches DoubleClick and accepts the dialog. PickDate
 * runs a fresh dialog modally and reads the outcome from its model afterwards.
 */
#include "util/TFormCalendarView.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace util {

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 250;

QDate ToQDate(const Date& date) { return QDate(date.year, date.month, date.day); }
Date FromQDate(const QDate& date) { return Date{date.year(), date.month(), date.day()}; }

}  // namespace

TFormCalendarView::TFormCalendarView(QWidget* parent) : TFormCalendarView(Today(), parent) {}

TFormCalendarView::TFormCalendarView(const Date& today, QWidget* parent)
    : QDialog(parent), model_(today), calendar_(new QCalendarWidget(this)) {
    setObjectName("TFormCalendar");
    setWindowTitle(QString::fromUtf8(TFormCalendar::kCaption));
    setSizeGripEnabled(true);
    resize(kWidth, kHeight);

    calendar_->setObjectName("wwDBMonthCalendar1");
    calendar_->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    calendar_->setGridVisible(false);
    // The widget starts on the model's date, so both begin on the same day.
    calendar_->setSelectedDate(ToQDate(model_.CalendarDate()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(calendar_);

    connect(calendar_, &QCalendarWidget::selectionChanged, this,
            [this] { model_.SetCalendarDate(FromQDate(calendar_->selectedDate())); });
    // Browsing to another month takes the date along, as the model's calendar
    // does, so that view and model never disagree.
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        const Date& date = model_.CalendarDate();
        // For example, with the model on 2024-01-31 and the page turned to 2024-03, months is 0*12
        // + 2 = 2, and the model clamps to 2024-03-31.
        const int months = (year - date.year) * 12 + (month - date.month);
        // This is zero when the model already lies in the shown month, so a page change the model
        // has already followed does not move it a second time.
        if (months == 0) return;
        model_.MoveMonths(months);
        calendar_->setSelectedDate(ToQDate(model_.CalendarDate()));
    });
    // The calendar reports a double click and Enter alike; only the double
    // click picks, so it is told apart while it is being delivered.
    connect(calendar_, &QCalendarWidget::activated, this, [this](QDate date) {
        // doubleClicking_ is true only while eventFilter re-sends a double click to the grid, so
        // any other activation returns here.
        if (!doubleClicking_ || !date.isValid()) return;
        model_.DoubleClick(FromQDate(date));
        accept();
    });
    // If no item view is found, days_ stays null and the filter never flags anything, so no day
    // can be picked.
    if (auto* view = calendar_->findChild<QAbstractItemView*>()) {
        days_ = view->viewport();
        days_->installEventFilter(this);
    }
}

std::optional<Date> TFormCalendarView::PickDate(QWidget* parent) {
    // The window lives on the stack, so its model is read after exec returns and before the window
    // is destroyed.
    TFormCalendarView window(parent);
    window.exec();
    if (!window.Model().DatePicked()) return std::nullopt;
    return window.Model().CalendarDate();
}

void TFormCalendarView::showEvent(QShowEvent* event) {
    model_.Show();
    CentreOnScreen();
    QDialog::showEvent(event);
}

void TFormCalendarView::closeEvent(QCloseEvent* event) {
    model_.Close();
    QDialog::closeEvent(event);
}

void TFormCalendarView::done(int result) {
    // accept and reject end the dialog through done without a closeEvent, so the model is closed
    // here. After a double click, DoubleClick has already closed it.
    if (!model_.DatePicked()) model_.Close();
    QDialog::done(result);
}

bool TFormCalendarView::eventFilter(QObject* watched, QEvent* event) {
    // Anything other than a double click on the grid is passed on. So is the re-sent double click
    // itself, which is recognised by the flag already being set.
    if (watched != days_ || event->type() != QEvent::MouseButtonDblClick || doubleClicking_) {
        return QDialog::eventFilter(watched, event);
    }
    doubleClicking_ = true;
    // The same event is delivered again with the flag raised, so the calendar's own handling emits
    // activated while the lambda can see the flag. Returning true keeps the original delivery from
    // running a second time.
    QCoreApplication::sendEvent(days_, event);
    doubleClicking_ = false;
    return true;
}

void TFormCalendarView::CentreOnScreen() {
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // For example, an available area centred on (960, 520) and a 300×250 window give a top-left
    // corner of (810, 395).
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

}  // namespace util
