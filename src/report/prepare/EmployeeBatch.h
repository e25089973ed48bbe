#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/Connection.h"

namespace report {

// Reading one employee's figures at a time costs a statement per employee and
// table, and on a server every statement is a round trip. A batch reads the
// figures of the employee asked for and of the employees printed next in one
// statement, and keeps only that batch, so memory stays flat.
constexpr std::size_t kEmployeeBatch = 64;

// The employees the report prints next, in print order. Without a source a
// batch holds just the employee asked for.
class EmployeeWindow {
public:
    // Up to n employee codes from the report's current position on.
    using Source = std::function<std::vector<std::string>(std::size_t n)>;

    void SetSource(Source source) { source_ = std::move(source); }
    void Reset() { source_ = nullptr; }

    // `first`, then the upcoming employees, each once, at most kEmployeeBatch.
    std::vector<std::string> BatchFrom(const std::string& first) const;

private:
    Source source_;
};

// "column IN (:prefix0,...,:prefixN)" for kEmployeeBatch codes and their
// parameters. Short batches repeat their first code, so every batch runs the
// same statement text and reuses its prepared form.
struct BatchCondition {
    std::string sql;
    db::Params params;
};
BatchCondition EmployeeInList(const std::string& column, const std::vector<std::string>& codes,
                              const std::string& prefix = "EMPBATCH");

// Values of the employees of the last batch read; employees of the batch
// without a value are known to have none.
template <class Value>
class EmployeeBatchCache {
public:
    // load(codes, values) fills values for the codes it finds.
    template <class Load>
    const Value* Find(const std::string& code, const EmployeeWindow* window, Load&& load) {
        if (!batch_.contains(code)) {
            values_.clear();
            batch_.clear();
            std::vector<std::string> codes = window ? window->BatchFrom(code) : std::vector<std::string>{code};
            load(codes, values_);
            batch_.insert(codes.begin(), codes.end());
        }
        auto found = values_.find(code);
        return found == values_.end() ? nullptr : &found->second;
    }
    void Clear() {
        values_.clear();
        batch_.clear();
    }

private:
    std::unordered_set<std::string> batch_;
    std::unordered_map<std::string, Value> values_;
};

}  // namespace report
