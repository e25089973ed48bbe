#pragma once

#include <string>

#include "util/Date.h"

namespace util {

// The calendar picker as a model. Each opening is a new object, so it always
// starts on today's date; only a double click on a day picks it, any other way
// of closing leaves DatePicked false and the caller changes nothing.
class TFormCalendar {
public:
    static constexpr const char* kCaption = "Calendar";

    TFormCalendar();  // today, on the local clock
    explicit TFormCalendar(const Date& today);

    // Show step: nothing is picked yet.
    void Show();

    // The calendar's current date (wwDBMonthCalendar1) and browsing it.
    const Date& CalendarDate() const { return date_; }
    void SetCalendarDate(const Date& date);
    // Moves by whole months, keeping the day where the month has it, else its last day.
    void MoveMonths(int months);

    // Double click on a day: picks it and closes the window.
    void DoubleClick(const Date& day);
    // The close box, Esc or any other way out.
    void Close();

    bool DatePicked() const { return datePicked_; }
    bool IsOpen() const { return open_; }

private:
    Date date_;
    bool datePicked_ = false;
    bool open_ = false;
};

// ISO 8601 week number (1..53) of a date, as the calendar's week column shows it.
int IsoWeekNumber(const Date& date);

}  // namespace util
