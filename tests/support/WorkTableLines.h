#pragma once

#include <map>
#include <string>
#include <vector>

#include "db/Connection.h"

namespace testsupport {

// One PAYSLIP row as the tests compare it: the columns' texts, NULL as "".
struct StoredLine {
    std::map<std::string, std::string> col;
    // "" for a column the row does not have.
    const std::string& operator[](const std::string& name) const;
    double Number(const std::string& name) const;
};

// The user's lines of an employee in PRTLINE order (equal codes by ID).
std::vector<StoredLine> LinesOf(db::Connection& c, const std::string& empNo, const std::string& userId = "ADMIN");
std::vector<std::string> CodesOf(const std::vector<StoredLine>& lines);
// PAYSLIP rows matching `where`, a condition in the module's dialect.
int CountLines(db::Connection& c, const std::string& where, const db::Params& params = {});

}  // namespace testsupport
