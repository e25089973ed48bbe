#pragma once

#include <cstdint>
#include <optional>
#include <vector>
#include <string>

namespace tool {

struct DbInitJob {
    std::string db;
    std::optional<std::string> hostDir;
    int demoEmployees = 0;  // 0: schema only
    std::optional<std::string> period;  // YYYYMM of the demo's last payroll month; none: current month
    std::uint64_t seed = 1;
    std::vector<std::string> users = {"ADMIN", "HR2"};
    std::string demoSite;  // "", currency-split, medical-transfer
    std::string publishDb;  // connect path of a publishing database to create; empty: none
};

struct DbInitResult {
    int tables = 0;         // tables the module uses
    int tablesCreated = 0;  // of those, the ones that were not there before
    long long demoRows = 0;
    int publishingTablesCreated = 0;
    double seconds = 0;
};

// Creates the database the connect path names (file, folder or server
// database) with every table the module reads or writes. Returns the number
// of tables and, with a demo employer, the rows written.
DbInitResult RunDbInit(const DbInitJob& job);

}  // namespace tool
