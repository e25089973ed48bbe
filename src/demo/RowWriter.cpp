/*
 * Buffers generated rows per table as optional text values and writes them in bulk. A TableSink
 * checks its columns against the database schema on its first row, then checks every later row
 * against them, keeping values flat in column order. RowWriter hands out one sink per table name
 * and numbers id columns with its own counters. Flush writes every sink inside one transaction,
 * and FinishIdentities moves PostgreSQL serial sequences past the ids handed out.
 */
#include "demo/RowWriter.h"

#include <cstring>
#include <stdexcept>

#include "db/BulkInserter.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "util/Text.h"

namespace demo {

TableSink::TableSink(std::string table) : table_(std::move(table)) {}
TableSink::TableSink(TableSink&&) noexcept = default;
TableSink::~TableSink() = default;

// Matches column names without regard to case, and the last matching schema column wins. names_
// keeps the caller's pointers for the fast check in Add; columns_ keeps the schema spelling used
// for the insert.
void TableSink::Learn(const Field* fields, std::size_t count) {
    const db::TableDef* def = db::FindTable(table_);
    if (!def) throw std::logic_error("demo data: table " + table_ + " is not in the schema");
    for (std::size_t i = 0; i < count; ++i) {
        const Field& f = fields[i];
        const db::ColumnDef* found = nullptr;
        for (const db::ColumnDef& c : def->columns)
            if (util::EqualsIgnoreCase(c.name, f.column)) found = &c;
        if (!found) throw std::logic_error("demo data: column " + table_ + "." + f.column + " is not in the schema");
        names_.push_back(f.column);
        columns_.push_back(found->name);
        defs_.push_back(found);
    }
}

void TableSink::Add(const Field* fields, std::size_t count) {
    // The first row added fixes the table's columns.
    if (names_.empty()) Learn(fields, count);
    if (count != names_.size())
        throw std::logic_error("demo data: rows of " + table_ + " name different columns");
    for (std::size_t i = 0; i < count; ++i) {
        const Field& f = fields[i];
        // Pointers are compared first, so string literals shared between rows skip strcmp.
        if (f.column != names_[i] && std::strcmp(f.column, names_[i]) != 0)
            throw std::logic_error("demo data: rows of " + table_ + " name different columns");
        const std::optional<std::string>& v = f.value.text();
        if (v) {
            const db::ColumnDef& c = *defs_[i];
            // Length is counted in characters, not bytes; a value with no text skips both checks.
            if (c.type == db::ColumnType::Text && c.size > 0 && util::CharCount(*v) > static_cast<std::size_t>(c.size))
                throw std::logic_error("demo data: \"" + *v + "\" is too long for " + table_ + "." + c.name);
            bool integral = c.type == db::ColumnType::Int16 || c.type == db::ColumnType::Int32 ||
                            c.type == db::ColumnType::AutoInc || c.type == db::ColumnType::Logical;
            if (integral && v->find('.') != std::string::npos)
                throw std::logic_error("demo data: \"" + *v + "\" is not a whole number for " + table_ + "." + c.name);
        }
        values_.push_back(v);
    }
}

void TableSink::WriteTo(db::Connection& connection) {
    std::size_t rows = buffered();
    if (rows == 0) return;
    // values_ is flat, so each run of columns_.size() values makes one row; values are moved out
    // and the buffer cleared once written.
    db::BulkInserter insert(connection, table_, columns_);
    std::vector<std::optional<std::string>> row(columns_.size());
    std::size_t at = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        for (auto& v : row) v = std::move(values_[at++]);
        insert.Add(row);
    }
    insert.Finish();
    written_ += static_cast<long long>(rows);
    values_.clear();
}

RowWriter::RowWriter(db::Connection& connection) : connection_(connection) {}
RowWriter::~RowWriter() = default;

TableSink& RowWriter::Table(const std::string& name) {
    auto it = byName_.find(name);
    if (it != byName_.end()) return *it->second;
    // Sinks are held by unique_ptr, so references already handed out stay valid as the vector
    // grows.
    sinks_.push_back(std::make_unique<TableSink>(name));
    byName_[name] = sinks_.back().get();
    return *sinks_.back();
}

void RowWriter::Flush() {
    if (Buffered() == 0) return;
    // Rows of every table go in one transaction, and Commit is reached only after all sinks are
    // written.
    db::Transaction tx(connection_);
    for (auto& s : sinks_) s->WriteTo(connection_);
    tx.Commit();
}

std::size_t RowWriter::Buffered() const {
    std::size_t n = 0;
    for (const auto& s : sinks_) n += s->buffered();
    return n;
}

long long RowWriter::NextId(const std::string& table, const std::string& column) {
    // Counters start at zero, so the first id of each table and column is 1.
    return ++ids_[{table, column}];
}

void RowWriter::FinishIdentities() {
    if (connection_.engine() != db::Engine::PostgreSQL) return;  // SQLite numbers from the rows themselves
    const db::SqlDialect& d = connection_.dialect();
    for (const auto& [key, last] : ids_) {
        std::string table = d.TableName(key.first);
        std::string column = util::ToLowerAscii(key.second);
        // Sets each sequence to the last id handed out, so the next value the sequence gives
        // follows these ids.
        connection_.ExecuteRaw("SELECT setval(pg_get_serial_sequence('" + table + "', '" + column + "'), " +
                               std::to_string(last) + ")");
    }
}

std::map<std::string, long long> RowWriter::RowsPerTable() const {
    std::map<std::string, long long> out;
    // Counts rows written, not rows still buffered.
    for (const auto& s : sinks_) out[s->table()] = s->written();
    return out;
}

long long RowWriter::TotalRows() const {
    long long n = 0;
    for (const auto& s : sinks_) n += s->written();
    return n;
}

}  // namespace demo
