#pragma once

#include <string>
#include <vector>

#include "db/Connection.h"
#include "host/TSessionContext.h"

namespace report {

// The report rows: the user's PAYSLIP lines joined with EMPLOYEE and the
// user's EMPSERV rows, one row per line, in the sort order's order and by
// PRTLINE within an employee. Lines are joined with "\n".
//
// Sorts whose key ends with the employee's name get EMPLOYEE."EMP_NO" as a
// further key, so that two employees with equal keys and names never have
// their lines interleaved (each employee prints as one page group).
//
// At a RowsOfSiteMailbox site only the rows of the site's mailbox are
// printed; the mailbox goes in as the parameter SITEMAILBOX.
//
// Throws std::out_of_range ("Unknown sort order N") for a sort outside 0..11.
std::string ReportRowsStatement(const host::TSessionContext& session, int sortIndex);

// USERID := the session's user; SITEMAILBOX (upper-cased) at a RowsOfSiteMailbox site.
db::Params ReportRowsParams(const host::TSessionContext& session, const std::string& siteMailbox);

// The same rows read employee by employee, for engines that would otherwise
// hold the whole run in memory to sort it (SQLite): first the employees in the
// sort order, then one employee's lines (parameter EMPNO) by PRTLINE. The
// employees statement groups by employee and orders by columns that depend on
// the employee alone, which SQLite accepts.
std::string ReportEmployeesStatement(const host::TSessionContext& session, int sortIndex);
std::string ReportRowsOfEmployeeStatement(const host::TSessionContext& session, int sortIndex);

// The ORDER BY line of a sort order, as the statement carries it.
std::string OrderByLine(int sortIndex);

}  // namespace report
