#pragma once

#include <optional>

#include <QDialog>

#include "util/Date.h"
#include "util/TFormCalendar.h"

class QCalendarWidget;

namespace util {

// The calendar picker's window over a TFormCalendar: a month calendar
// (wwDBMonthCalendar1) filling a resizable window. Only a double click on a
// day picks it; Enter, Esc and the close box leave DatePicked false. Qt's
// month calendar gives today no mark of its own, as the window wants.
class TFormCalendarView : public QDialog {
    Q_OBJECT

public:
    explicit TFormCalendarView(QWidget* parent = nullptr);  // starts on today
    TFormCalendarView(const Date& today, QWidget* parent);

    // Opens a new window, modally, starting on today; the picked day, or
    // nullopt when the window was closed any other way.
    static std::optional<Date> PickDate(QWidget* parent);

    const TFormCalendar& Model() const { return model_; }
    QCalendarWidget* Calendar() const { return calendar_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CentreOnScreen();

    TFormCalendar model_;
    QCalendarWidget* calendar_;
    QWidget* days_ = nullptr;  // the calendar's grid of days, watched for double clicks
    bool doubleClicking_ = false;
};

}  // namespace util
