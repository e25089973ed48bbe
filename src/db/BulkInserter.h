#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Connection;

// Appends many rows to one table as fast as the engine allows: a reused
// prepared INSERT on SQLite, COPY on PostgreSQL. Values are texts as the
// statements bind them (dates YYYY-MM-DD, logicals 1/0); nullopt is NULL.
// Between the first Add and Finish the connection runs no other statement.
// Rows count only once Finish returns: an inserter destroyed before that (an
// exception on the way, a forgotten Finish) undoes its rows.
class BulkInserter {
public:
    BulkInserter(Connection& connection, std::string_view table, std::vector<std::string> columns);
    ~BulkInserter();
    BulkInserter(const BulkInserter&) = delete;
    BulkInserter& operator=(const BulkInserter&) = delete;

    void Add(const std::vector<std::optional<std::string>>& values);
    // Sends what is buffered and ends the insert; errors surface here at the latest.
    void Finish();
    long long rows() const { return rows_; }

    class Impl {
    public:
        virtual ~Impl() = default;
        virtual void Add(const std::vector<std::optional<std::string>>& values) = 0;
        virtual void Finish() = 0;
        // Undoes what was added since the first Add; leaves the connection usable.
        virtual void Abort() noexcept = 0;
    };

private:
    std::unique_ptr<Impl> impl_;
    size_t columnCount_;
    long long rows_ = 0;
    bool finished_ = false;
};

}  // namespace db
