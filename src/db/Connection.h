#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/BulkInserter.h"
#include "db/DbError.h"
#include "db/ServerTimeouts.h"
#include "db/SqlDialect.h"

namespace util {
class Money;
}

namespace db {

// What a connect path names; decides the engine and the table-password rule.
enum class PathKind { PostgresUri, SqliteFile, FreeTableFolder };

PathKind ClassifyConnectPath(std::string_view connectPath);

struct ConnectOptions {
    std::string connectPath;
    std::string user;           // fixed database user; a user named in a URI wins
    std::string password;       // never printed
    std::string tablePassword;  // key of a free-table folder's encrypted.db; never printed
    bool tcpip = false;         // the settings file's CommunicationType=TCPIP
    // Only `payslip db init` sets this: a missing file or folder is created
    // instead of being reported as a bad connect path.
    bool create = false;
    // PostgreSQL only; values the URI names itself (connect_timeout=...) win.
    ServerTimeouts timeouts;
};

// A parameter value. Values are bound as text (the engine converts where a
// column is not text); a null optional binds SQL NULL; blobs carry bytes.
struct Param {
    std::string name;  // without the colon, matched case-insensitively
    std::optional<std::string> text;
    bool blob = false;

    static Param Text(std::string name, std::string value) { return {std::move(name), std::move(value), false}; }
    static Param Null(std::string name) { return {std::move(name), std::nullopt, false}; }
    static Param Blob(std::string name, std::string bytes) { return {std::move(name), std::move(bytes), true}; }
};
using Params = std::vector<Param>;

class Connection;

// A forward-only cursor over the rows of one SELECT. Columns are found by name
// in any letter case. Rows are streamed from the engine, so memory does not grow
// with the size of the result.
class Cursor {
public:
    Cursor(Cursor&&) noexcept;
    Cursor& operator=(Cursor&&) noexcept;
    ~Cursor();

    bool Next();  // false at the end

    int ColumnCount() const;
    std::string ColumnName(int i) const;  // as the engine reports it (lower case on PostgreSQL)
    int ColumnIndex(std::string_view name) const;  // -1 when absent
    bool HasColumn(std::string_view name) const { return ColumnIndex(name) >= 0; }

    bool IsNull(std::string_view name) const;
    bool IsNull(int i) const;
    // Text of a value; empty for NULL. Dates come as YYYY-MM-DD on both engines.
    std::string Text(std::string_view name) const;
    std::string Text(int i) const;
    // Numbers read 0 for NULL or empty text; other text that is not a number
    // is a DbError naming the column and the statement.
    double Double(std::string_view name) const;
    std::int64_t Int(std::string_view name) const;  // a fraction truncates
    util::Money Money(std::string_view name) const;  // rounded to 4 decimals
    util::Money Money(int i) const;
    bool Bool(std::string_view name) const;  // true for 1, t, true, T, Y (logical columns)
    std::string Blob(std::string_view name) const;
    // A literal 0 would otherwise convert to a null name.
    double Double(int) const = delete;
    std::int64_t Int(int) const = delete;
    bool Bool(int) const = delete;
    std::string Blob(int) const = delete;

    class Impl;
    explicit Cursor(std::unique_ptr<Impl> impl);

private:
    int Require(std::string_view name) const;
    DbError NotANumber(int i, const std::string& text, const char* what) const;
    std::unique_ptr<Impl> impl_;
};

// A statement prepared once and run many times with new parameter values;
// the bulk writers use it.
class PreparedStatement {
public:
    PreparedStatement(PreparedStatement&&) noexcept;
    PreparedStatement& operator=(PreparedStatement&&) noexcept;
    ~PreparedStatement();

    void Execute(const Params& params);
    const std::string& Text() const;

    class Impl;
    explicit PreparedStatement(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

// One connection to the payroll database. Statements are written in the
// module's dialect and translated by SqlDialect; errors carry the module's text.
class Connection {
public:
    static std::unique_ptr<Connection> Open(const ConnectOptions& options);
    virtual ~Connection();

    Engine engine() const { return dialect_.engine(); }
    PathKind pathKind() const { return pathKind_; }
    const std::string& connectPath() const { return connectPath_; }
    // True for a PostgreSQL server or a single database file; false for a
    // folder of free tables, where the module supplies the table password.
    bool IsDictionaryConnection() const { return pathKind_ != PathKind::FreeTableFolder; }
    bool UsesTcp() const { return tcp_; }

    // INSERT, UPDATE, DELETE, DDL. Returns the number of rows changed.
    virtual std::int64_t Execute(std::string_view sql, const Params& params = {}) = 0;
    virtual Cursor Query(std::string_view sql, const Params& params = {}) = 0;
    // Like Query, for results too large to hold: the rows come from the server
    // in batches (SQLite streams every query anyway). The cursor must not
    // outlive the connection.
    virtual Cursor QueryStream(std::string_view sql, const Params& params = {}) { return Query(sql, params); }
    virtual PreparedStatement Prepare(std::string_view sql) = 0;
    // Runs statement text with no parameters and no translation (schema work).
    virtual void ExecuteRaw(std::string_view engineSql) = 0;

    void Begin();
    void Commit();
    void Rollback();
    // Starts a transaction that holds the write lock of `resource` for `key`
    // (one user's rows of a work table), so that two writers of the same rows
    // run one after the other instead of interleaving. Returns false, with no
    // transaction started, when another connection holds that lock now; the
    // caller decides how to wait. SQLite locks the whole database for writing
    // from the start (readers go on); PostgreSQL takes a transaction-scoped
    // lock on the key and lets other keys write at the same time.
    virtual bool TryBeginWrite(std::string_view resource, std::string_view key) = 0;
    bool InTransaction() const { return inTransaction_; }
    // Changes whenever a transaction starts or ends.
    unsigned TransactionGeneration() const { return transactionGeneration_; }

    // True when a table of that name (any case, with or without .ADT) exists.
    virtual bool TableExists(std::string_view table) = 0;
    // Column names of a table in stored order, upper case.
    virtual std::vector<std::string> TableColumns(std::string_view table) = 0;

    // Engine part of BulkInserter; use that class.
    virtual std::unique_ptr<BulkInserter::Impl> NewBulkInserter(std::string_view table,
                                                                std::vector<std::string> columns) = 0;

    // Opens a table without reading a row, so that a missing table fails with
    // the engine's own message at the point where the host would open it.
    void CheckTableOpens(std::string_view table);

    // The keyed lookup of one site setting; empty when no row matches.
    std::string ReadCustomSetting(const std::string& module, const std::string& parameter);

    const SqlDialect& dialect() const { return dialect_; }

    // Sees every statement the module sends (Execute, Query, QueryStream, and
    // a prepared statement at its first run), in the module's dialect with its
    // parameters, before translation, so that tests can collect what the code
    // really sends. One observer per process; an empty function removes it.
    using StatementObserver = std::function<void(const std::string& moduleSql, const Params& params)>;
    static void SetStatementObserver(StatementObserver observer);

protected:
    Connection(PathKind kind, std::string connectPath, Engine engine);
    // For engines that start a transaction with their own statement.
    void TransactionStarted() {
        inTransaction_ = true;
        ++transactionGeneration_;
    }
    PathKind pathKind_;
    std::string connectPath_;
    SqlDialect dialect_;
    bool tcp_ = false;
    bool inTransaction_ = false;
    unsigned transactionGeneration_ = 0;
};

// Commits on Commit(), rolls back when destroyed without it.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(c) { c_.Begin(); }
    ~Transaction() {
        if (!done_) {
            try {
                c_.Rollback();
            } catch (...) {
            }
        }
    }
    void Commit() {
        c_.Commit();
        done_ = true;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& c_;
    bool done_ = false;
};

// A transaction holding the write lock of one resource and key
// (Connection::TryBeginWrite), rolled back when destroyed without Commit().
// While another connection holds the lock, Begin calls `waiting` between
// tries, every 100 ms, and gives up with no transaction when it returns false.
class WriteTransaction {
public:
    explicit WriteTransaction(Connection& c) : c_(c) {}
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    bool Begin(std::string_view resource, std::string_view key, const std::function<bool()>& waiting);
    void Commit();

private:
    Connection& c_;
    bool open_ = false;
};

}  // namespace db
