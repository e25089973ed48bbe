#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace demo {

struct DemoOptions {
    int employees = 0;
    std::string period;  // YYYYMM: payroll results run from January of its year to this month
    std::uint64_t seed = 1;
    std::vector<std::string> users = {"ADMIN", "HR2"};  // EMPSERV users; the first sees everyone
    // "" a standard site; "currency-split": a site that pays some foreign staff
    // partly at home and partly here; "medical-transfer": a site whose payslip
    // run pays the period's medical claims through the other payroll.
    std::string site;
    // When set, the demo is a publishing site whose pay advices are uploaded
    // to the database at this connect path (which the caller creates).
    std::string publishDb;
};

struct DemoReport {
    long long rows = 0;
    std::map<std::string, long long> rowsPerTable;
};

// Fills an empty payroll database (the schema must exist) with a synthetic
// Singapore employer of options.employees employees: the company set-up,
// employees, bank accounts, leave ledgers, claims and the payroll results of
// every month from January to the period. The same options give the same
// data on every engine.
//
// Rows are written employee by employee in bulk, a few hundred employees per
// transaction, so memory does not grow with the number of employees.
// progress is called after each transaction with the employees written so far;
// returning false stops after that transaction (the rows written stay, the
// report counts them).
//
// Throws std::invalid_argument for a bad period, employee count or user list,
// and the database's errors as they come.
DemoReport GenerateDemo(db::Connection& connection, const DemoOptions& options,
                        std::function<bool(int done, int total)> progress = {});

}  // namespace demo
