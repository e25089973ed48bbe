/*
 * Loads, for one session year, each pay group's January START_DATE and December END_DATE from
 * PGRP_TRX, then judges employee rows against them one at a time. Accept hides nothing until Open
 * has run.
 */
#include "query/YearEmploymentFilter.h"

#include "db/Connection.h"

namespace query {

void YearEmploymentFilter::Open(db::Connection& connection, const std::string& year) {
    // Emptied first so that reopening for another year keeps no pay group from the previous one.
    start_.clear();
    end_.clear();
    db::Cursor rows = connection.Query(
        "SELECT PAY_GROUP,PERIOD,START_DATE,END_DATE FROM PGRP_TRX WHERE PERIOD=:FIRST OR PERIOD=:LAST",
        {db::Param::Text("FIRST", year + "01"), db::Param::Text("LAST", year + "12")});
    while (rows.Next()) {
        // Only the two periods are queried, so any row that is not January is taken as December.
        const bool january = rows.Text("PERIOD") == year + "01";
        const auto date = util::ParseIsoDate(rows.Text(january ? "START_DATE" : "END_DATE"));
        // An unparsable or empty date leaves that pay group without an entry, so Accept skips that
        // comparison.
        if (!date) continue;
        (january ? start_ : end_)[rows.Text("PAY_GROUP")] = *date;
    }
    on_ = true;
}

bool YearEmploymentFilter::Accept(const std::string& payGroup, const std::string& lastPaymentDate,
                                  const std::string& hiredDate) const {
    if (!on_) return true;
    if (auto start = start_.find(payGroup); start != start_.end()) {
        const auto last = util::ParseIsoDate(lastPaymentDate);
        if (last && *last < start->second) return false;
    }
    if (auto end = end_.find(payGroup); end != end_.end()) {
        const auto hired = util::ParseIsoDate(hiredDate);
        if (hired && *hired > end->second) return false;
    }
    return true;
}

}  // namespace query
