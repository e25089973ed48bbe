#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/Date.h"
#include "util/Money.h"

namespace db {
class Connection;
struct ColumnDef;
}

namespace demo {

// One value of a row as the bulk insert binds it: text or NULL. Money goes in
// as "1234.5000", dates as YYYY-MM-DD, an absent date as NULL.
class Value {
public:
    Value() = default;
    Value(std::nullopt_t) {}
    Value(std::string text) : text_(std::move(text)) {}
    Value(const char* text) : text_(std::string(text)) {}
    Value(std::string_view text) : text_(std::string(text)) {}
    Value(util::Money amount) : text_(amount.ToString()) {}
    Value(int number) : text_(std::to_string(number)) {}
    Value(long long number) : text_(std::to_string(number)) {}
    Value(const util::Date& date) : text_(util::ToIso(date)) {}
    Value(const std::optional<util::Date>& date) {
        if (date) text_ = util::ToIso(*date);
    }
    static Value Logical(bool b) { return Value(b ? "1" : "0"); }
    // Empty text stays empty text; use this where an empty setting means NULL.
    static Value TextOrNull(const std::string& text) { return text.empty() ? Value() : Value(text); }

    std::optional<std::string>& text() { return text_; }
    const std::optional<std::string>& text() const { return text_; }

private:
    std::optional<std::string> text_;
};

struct Field {
    const char* column;
    Value value;
};

// Rows of one table waiting to be written. The first row fixes the column
// list; every later row must name the same columns in the same order. Columns
// are checked against the schema's table definition, and texts against their
// declared width, so a wrong name or an overlong value fails on SQLite too,
// not only on a server that enforces widths.
class TableSink {
public:
    explicit TableSink(std::string table);
    TableSink(TableSink&&) noexcept;
    ~TableSink();

    void Add(std::initializer_list<Field> fields) { Add(fields.begin(), fields.size()); }
    void Add(const std::vector<Field>& fields) { Add(fields.data(), fields.size()); }

    const std::string& table() const { return table_; }
    const std::vector<std::string>& columns() const { return columns_; }
    std::size_t buffered() const { return columns_.empty() ? 0 : values_.size() / columns_.size(); }
    long long written() const { return written_; }

    // Writes the buffered rows with one bulk insert and clears the buffer.
    void WriteTo(db::Connection& connection);

private:
    void Add(const Field* fields, std::size_t count);
    void Learn(const Field* fields, std::size_t count);

    std::string table_;
    std::vector<const char*> names_;  // as the first row gave them
    std::vector<std::string> columns_;
    std::vector<const db::ColumnDef*> defs_;
    std::vector<std::optional<std::string>> values_;  // row-major
    long long written_ = 0;
};

// Buffers rows for many tables and writes them in one transaction per
// Flush, one bulk insert per table. Memory is what one Flush holds, so a
// generator flushes every few hundred employees. On PostgreSQL the bulk
// insert is a COPY, which owns the connection until it ends: Flush runs the
// tables one after the other, never two at once.
class RowWriter {
public:
    explicit RowWriter(db::Connection& connection);
    ~RowWriter();

    TableSink& Table(const std::string& name);
    void Flush();
    std::size_t Buffered() const;

    // Numbers for an autoinc column, assigned here so that bulk rows do not
    // need the engine's per-row numbering; FinishIdentities tells PostgreSQL's
    // identity sequences where the numbers ended.
    long long NextId(const std::string& table, const std::string& column);
    void FinishIdentities();

    std::map<std::string, long long> RowsPerTable() const;
    long long TotalRows() const;

    db::Connection& connection() { return connection_; }

private:
    db::Connection& connection_;
    std::vector<std::unique_ptr<TableSink>> sinks_;  // in first-use order
    std::map<std::string, TableSink*> byName_;
    std::map<std::pair<std::string, std::string>, long long> ids_;
};

}  // namespace demo
