#pragma once

#include <string>
#include <vector>

#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "run/RunParameters.h"

namespace report {

// The two grouped statements over the payroll history headers that the
// payslip's totals read, one row per EMPCODE. Lines are joined with "\n". The
// other-payroll site (OtherPayrollMerge) reads OP_HTRX under the alias P_HTRX.

// The cycle condition of the run, from its opening "(" line to its closing
// ")": Mid & End Month gives E and M, any other choice its own cycle; the
// claim, bonus, special and week options add theirs in the order C, D, B, S,
// 1..5 (a cycle may then appear twice, which changes no sum). Throws
// std::invalid_argument ("Unknown cycle \"X\"") for a cycle code that is not
// one of the run dialog's.
std::vector<std::string> CycleConditionLines(const run::RunParameters& parameters);

// Current period, the run's cycles: PAYDAY, NETT_WAGE, GROSS_WAGE, CPF_WAGE,
// MSO, TOTAL_CPF, SDF, CPFEMPEE, FWL, CPFEMPER. Parameter PERIOD.
std::string CurrentTotalsStatement(const host::TSessionContext& session, const run::RunParameters& parameters);
db::Params CurrentTotalsParams(const host::TSessionContext& session);

// January of the period's year to the period, every cycle: NETT_WAGE,
// GROSS_WAGE, CPF_WAGE, TOTAL_CPF, SDF, CPFEMPEE, FWL, CPFEMPER. Parameters
// PERIOD1 and PERIOD2.
std::string YearToDateTotalsStatement(const host::TSessionContext& session);
db::Params YearToDateTotalsParams(const host::TSessionContext& session);

// One of the statements above narrowed to one employee (parameter EMPCODE),
// so that a run never holds every employee's totals. Matched exactly, which
// the indexes serve; or, with ignoringCase, against the upper-case code.
std::string TotalsOfEmployeeStatement(const std::string& groupedStatement, bool ignoringCase = false);
// The same narrowed by a condition on EMPCODE (a batch of employees).
std::string TotalsOfEmployeesStatement(const std::string& groupedStatement, const std::string& condition);

}  // namespace report
