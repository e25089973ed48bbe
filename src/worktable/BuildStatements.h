#pragma once

#include <string>
#include <vector>

#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "run/RunParameters.h"

namespace worktable {

// Statement texts of the build, joined line by line. The run's From, To,
// period and user go in as the parameters of SelectionParams(), never as text.
class BuildStatements {
public:
    BuildStatements(const host::TSessionContext& session, const run::RunParameters& params);

    // The one parenthesised alternative of the run's cycle codes on `table`
    // (P_HTRX or P_DTRXAW), closed by its "  )" line.
    static std::vector<std::string> CycleGroup(const run::RunParameters& params, const std::string& table);
    // The range condition of the sort chosen; empty when no sort is chosen.
    static std::string RangeCondition(int sortIndex);

    // The payroll rows of the run, in employee order.
    std::string Selection() const;
    const db::Params& SelectionParams() const { return params_; }
    // The number of rows the selection gives (the progress total).
    std::string SelectionCount() const;

    // The allowance-code deductions of every selected employee, one statement
    // for the run, in employee order.
    std::string Deductions() const;

    // The rows of one detail table that belong to a selected payroll row, in
    // the selection's order, then by `tieOrder` within a payroll row.
    std::string Detail(const std::string& table, const std::string& columns, const std::string& tieOrder) const;

    // The casual summary of the run period (casual mode).
    std::string CasualSummary() const;

private:
    // The selection's conditions from "WHERE" to the host fragments.
    std::vector<std::string> Conditions() const;
    static std::string Join(const std::vector<std::string>& lines);

    const host::TSessionContext& session_;
    const run::RunParameters& run_;
    db::Params params_;
};

}  // namespace worktable
