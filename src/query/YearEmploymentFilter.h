#pragma once

#include <map>
#include <optional>
#include <string>

#include "util/Date.h"

namespace db {
class Connection;
}

namespace query {

// Hides employees who left before the session year or joined after it: an
// employee is dropped when LAST_PAYMENT_DATE is set and earlier than the start
// of his pay group's January period, or when HIRED_DATE is later than the end
// of its December period.
//
// Only the pay groups' calendar rows of those two periods are held (one map
// entry per pay group), so memory does not depend on the number of employees;
// the employee rows are judged one at a time as they stream by.
//
// A pay group without a January row (or with an empty START_DATE) skips the
// first comparison; without a December row (or an empty END_DATE) it skips the
// second. An employee is never hidden on a date the calendar does not give.
// While the filter is off (not opened, or switched off) every row passes.
class YearEmploymentFilter {
public:
    // Reads PGRP_TRX for periods year + "01" and year + "12" and switches on.
    void Open(db::Connection& connection, const std::string& year);
    void SwitchOff() { on_ = false; }
    bool IsOn() const { return on_; }

    // Dates as the database gives them: "YYYY-MM-DD" or empty.
    bool Accept(const std::string& payGroup, const std::string& lastPaymentDate, const std::string& hiredDate) const;

private:
    std::map<std::string, util::Date> start_;
    std::map<std::string, util::Date> end_;
    bool on_ = false;
};

}  // namespace query
