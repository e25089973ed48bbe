/*
 * Builds the employee batches: the window's list of codes that starts with the code asked for, and
 * the fixed-size IN condition that reads one batch in a single statement.
 */
#include "report/prepare/EmployeeBatch.h"

namespace report {

std::vector<std::string> EmployeeWindow::BatchFrom(const std::string& first) const {
    std::vector<std::string> codes{first};
    if (!source_) return codes;
    for (std::string& code : source_(kEmployeeBatch)) {
        // The size check runs before each candidate, so the source may return more codes than fit.
        // Duplicates of `first` or of earlier codes are dropped, and print order is kept.
        if (codes.size() == kEmployeeBatch) break;
        bool seen = false;
        for (const std::string& have : codes) seen = seen || have == code;
        if (!seen) codes.push_back(std::move(code));
    }
    return codes;
}

BatchCondition EmployeeInList(const std::string& column, const std::vector<std::string>& codes,
                              const std::string& prefix) {
    BatchCondition condition;
    condition.sql = column + " IN (";
    // Slots past the batch are bound to the first code. For example, 3 codes bind :EMPBATCH3 to
    // :EMPBATCH63 to codes[0], and the IN list still matches only those 3 employees.
    const std::string padding = codes.empty() ? std::string() : codes.front();
    for (std::size_t i = 0; i < kEmployeeBatch; ++i) {
        const std::string name = prefix + std::to_string(i);
        condition.sql += (i ? ",:" : ":") + name;
        condition.params.push_back(db::Param::Text(name, i < codes.size() ? codes[i] : padding));
    }
    condition.sql += ")";
    return condition;
}

}  // namespace report
