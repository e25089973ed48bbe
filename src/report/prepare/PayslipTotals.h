#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/Connection.h"
#include "report/prepare/EmployeeBatch.h"
#include "host/TSessionContext.h"
#include "run/RunParameters.h"
#include "util/Money.h"

namespace report {

class ReportLayout;
class RowView;

// The current-period and year-to-date totals of the run's employees, read by
// the two grouped statements narrowed to a batch of employees: the one being
// printed and those printed next (see UseWindow). Only that batch is kept:
// holding every employee's would grow with the run.
class PayslipTotals {
public:
    PayslipTotals(const host::TSessionContext& session, const run::RunParameters& parameters);

    // Readies both statements on the connection (and drops what was read
    // before). The connection must outlive the lookups.
    void Open(db::Connection& connection);
    // Drops the current-period rows read so far, so that they are read again.
    void ReopenCurrent(db::Connection& connection);
    // The employees printed next, read with the one asked for; without a
    // window each employee is read alone. The window must outlive the totals.
    void UseWindow(const EmployeeWindow* window);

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
        std::vector<std::string> fields;  // upper case
        std::string statement;            // narrowed to a batch of employees
        std::string statementIgnoringCase;  // narrowed to :EMPCODE
        db::Params params;
        db::Connection* connection = nullptr;
        const EmployeeWindow* window = nullptr;
        mutable EmployeeBatchCache<std::vector<util::Money>> batch;
        // The last employee looked up and its row (none when it has no row).
        mutable std::optional<std::string> empNo;
        mutable std::optional<std::vector<util::Money>> row;
        int FieldIndex(std::string_view field) const;
        const std::vector<util::Money>* Find(std::string_view empNo) const;
        std::vector<util::Money> Values(db::Cursor& rows) const;
        void ReadBatch(const std::vector<std::string>& codes,
                       std::unordered_map<std::string, std::vector<util::Money>>& values) const;
        std::optional<std::vector<util::Money>> ReadIgnoringCase(const std::string& empNo) const;
    };
    friend struct TotalsLoader;

    const host::TSessionContext& session_;
    const run::RunParameters& parameters_;
    Table current_;
    Table yearToDate_;
};

}  // namespace report
