#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/TSessionContext.h"
#include "run/RunParameters.h"
#include "util/Money.h"

namespace db {
class Connection;
}

namespace report {

class ReportLayout;
class RowView;

// The current-period and year-to-date totals of the run's employees, read by
// the two grouped statements once per run into maps, so that printing looks
// them up instead of querying per employee.
class PayslipTotals {
public:
    PayslipTotals(const host::TSessionContext& session, const run::RunParameters& parameters);

    // Runs both statements (and drops what was read before).
    void Open(db::Connection& connection);
    // Reads the current-period statement again with the same text and parameters.
    void ReopenCurrent(db::Connection& connection);

    // The text of one total for the employee of `empNo` (matched ignoring
    // case): selector "C" the current period, anything else the year to date.
    // "#,###0.00"; an employee without a row prints "0.00". A field that the
    // statement does not give throws std::out_of_range ("no field NAME in the
    // totals").
    std::string TotalText(std::string_view empNo, std::string_view field, std::string_view selector) const;

    // The working-days caption and figure; both empty without the working-days
    // option or without a current-period row.
    std::string WorkingDaysCaption(std::string_view empNo) const;
    std::string WorkingDaysText(std::string_view empNo) const;

    // The current-period value of a field, nullopt without a row (the bank
    // distribution compares its accounts against NETT_WAGE).
    std::optional<util::Money> Current(std::string_view empNo, std::string_view field) const;

    // Puts the text routines of the net pay, gross wage and working-days
    // elements on the payslip layout (std::out_of_range when one is missing).
    // The totals must outlive the layout's use of them.
    void AttachTo(ReportLayout& layout) const;

private:
    struct Table {
        std::vector<std::string> fields;                                  // upper case
        std::unordered_map<std::string, std::vector<util::Money>> rows;  // upper-case EMPCODE
        int FieldIndex(std::string_view field) const;
        const std::vector<util::Money>* Find(std::string_view empNo) const;
    };
    friend struct TotalsLoader;

    const host::TSessionContext& session_;
    const run::RunParameters& parameters_;
    Table current_;
    Table yearToDate_;
};

}  // namespace report
