#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/Connection.h"

namespace worktable::testing {

using Values = std::vector<std::pair<std::string, std::string>>;

// Plain INSERTs of the rows a build scenario needs; every value is bound as text.
class PayrollSeed {
public:
    explicit PayrollSeed(db::Connection& c) : c_(c) {}

    void Insert(const std::string& table, const Values& values);

    // EMPLOYEE and the user's EMPSERV row.
    void Employee(const std::string& empNo, const std::string& payType, const Values& extra = {},
                  const std::string& userId = "ADMIN");
    // A P_HTRX row of period 202405 with non-zero amounts; `values` override or add columns.
    void Payroll(const std::string& empNo, const std::string& cycle, const Values& values = {});
    // A detail row of period 202405: PERIOD, CYCLE and EMPCODE plus `values`.
    void Detail(const std::string& table, const std::string& empNo, const std::string& cycle, const Values& values);
    void Allowance(const std::string& code, const std::string& desc, const Values& extra = {});

private:
    db::Connection& c_;
};

// One PAYSLIP row as the tests compare it: the columns' texts, NULL as "".
struct StoredLine {
    std::map<std::string, std::string> col;
    const std::string& operator[](const std::string& name) const;
    double Number(const std::string& name) const;
};

// The user's lines of an employee in PRTLINE order (equal codes by ID).
std::vector<StoredLine> LinesOf(db::Connection& c, const std::string& empNo, const std::string& userId = "ADMIN");
std::vector<std::string> CodesOf(const std::vector<StoredLine>& lines);
int CountRows(db::Connection& c, const std::string& where, const db::Params& params = {});

}  // namespace worktable::testing
