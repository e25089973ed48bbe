#include "db/SqliteConnection_p.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/BulkInserter.h"
#include "db/CursorImpl_p.h"
#include "util/Text.h"

namespace db {

namespace {

const char* kEncryptedSchema = "enc";
constexpr int kBusyTimeoutMs = 10000;
constexpr int kLockTryMs = 250;

// close_v2 also copes with a statement still open, finishing the close when
// that statement goes.
struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// True when nothing but blanks, comments and semicolons is left.
bool OnlyBlanksAndComments(std::string_view rest) {
    size_t i = 0;
    while (i < rest.size()) {
        if (std::isspace(static_cast<unsigned char>(rest[i])) || rest[i] == ';') {
            ++i;
        } else if (rest.substr(i, 2) == "--") {
            i = rest.find('\n', i);
            if (i == std::string_view::npos) return true;
        } else if (rest.substr(i, 2) == "/*") {
            i = rest.find("*/", i + 2);
            if (i == std::string_view::npos) return true;
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

class SqliteStmt {
public:
    SqliteStmt(sqlite3* db, const std::string& engineSql, const std::string& moduleText) {
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, engineSql.c_str(), static_cast<int>(engineSql.size()), &stmt_, &tail) != SQLITE_OK) {
            std::string msg = sqlite3_errmsg(db);
            int code = sqlite3_extended_errcode(db);
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw DbError(msg, moduleText, std::to_string(code));
        }
        // SQLite prepares the first statement only; a second one after a ";"
        // (say, in a host fragment) would silently never run.
        const char* end = engineSql.c_str() + engineSql.size();
        if (tail && !OnlyBlanksAndComments(std::string_view(tail, static_cast<size_t>(end - tail)))) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw DbError("text after the end of the statement: only one statement can run at a time", moduleText);
        }
    }
    // Takes over a statement prepared before (from the statement cache).
    explicit SqliteStmt(sqlite3_stmt* prepared) : stmt_(prepared) {}
    ~SqliteStmt() { sqlite3_finalize(stmt_); }
    sqlite3_stmt* release() { return std::exchange(stmt_, nullptr); }
    SqliteStmt(const SqliteStmt&) = delete;
    SqliteStmt& operator=(const SqliteStmt&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// A double as PostgreSQL prints float8: the shortest text that reads back as
// the same value, in exponent form below 1e-4 and from 1e15 on. SQLite's own
// text ("1.0", 15 digits) would make the same payslip print differently by engine.
std::string Float8Text(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d < 0 ? "-Infinity" : "Infinity";
    char buf[64];
    auto sci = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string_view text(buf, static_cast<size_t>(sci.ptr - buf));
    // The exponent ends where to_chars stopped: buf holds no terminating NUL.
    const char* e = text.data() + text.find('e') + 1;
    const bool negative = *e == '-';
    if (*e == '+' || *e == '-') ++e;
    int exponent = 0;
    std::from_chars(e, sci.ptr, exponent);
    if (negative) exponent = -exponent;
    if (exponent < -4 || exponent >= 15) return std::string(text);
    auto fixed = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    return std::string(buf, fixed.ptr);
}

void Bind(sqlite3_stmt* stmt, const std::vector<const Param*>& values) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (size_t i = 0; i < values.size(); ++i) {
        const Param& p = *values[i];
        int at = static_cast<int>(i + 1);
        if (!p.text) {
            sqlite3_bind_null(stmt, at);
        } else if (p.blob) {
            sqlite3_bind_blob(stmt, at, p.text->data(), static_cast<int>(p.text->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_text(stmt, at, p.text->data(), static_cast<int>(p.text->size()), SQLITE_TRANSIENT);
        }
    }
}

// Queries of the same text come back once per employee while a report
// prints; preparing each again costs more than running it. Statements of
// finished cursors wait here, reset, for the next query of their text; the
// connection finalizes them before it closes.
class StatementCache {
public:
    struct Entry {
        TranslatedSql sql;
        std::vector<sqlite3_stmt*> idle;
    };
    ~StatementCache() { Close(); }

    // The translation of a module text, kept with its idle statements.
    Entry& EntryFor(const std::string& moduleText, const SqlDialect& dialect) {
        auto found = entries_.find(moduleText);
        if (found != entries_.end()) return found->second;
        if (entries_.size() >= kMaxTexts) Clear();
        return entries_.emplace(moduleText, Entry{dialect.Translate(moduleText), {}}).first->second;
    }
    sqlite3_stmt* Take(Entry& entry) {
        if (entry.idle.empty()) return nullptr;
        sqlite3_stmt* stmt = entry.idle.back();
        entry.idle.pop_back();
        return stmt;
    }
    void Return(const std::string& moduleText, sqlite3_stmt* stmt) {
        auto found = closed_ ? entries_.end() : entries_.find(moduleText);
        if (found == entries_.end() || found->second.idle.size() >= kMaxIdlePerText) {
            sqlite3_finalize(stmt);
            return;
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        found->second.idle.push_back(stmt);
    }
    void Close() {
        Clear();
        closed_ = true;
    }

private:
    void Clear() {
        for (auto& [text, entry] : entries_)
            for (sqlite3_stmt* stmt : entry.idle) sqlite3_finalize(stmt);
        entries_.clear();
    }
    static constexpr std::size_t kMaxTexts = 256;
    static constexpr std::size_t kMaxIdlePerText = 4;
    std::unordered_map<std::string, Entry> entries_;
    bool closed_ = false;
};

class SqliteCursor : public Cursor::Impl {
public:
    SqliteCursor(std::unique_ptr<SqliteStmt> stmt, sqlite3* db, std::shared_ptr<StatementCache> cache = {})
        : stmt_(std::move(stmt)), db_(db), cache_(std::move(cache)) {}
    ~SqliteCursor() override {
        if (cache_ && stmt_) cache_->Return(statement, stmt_->release());
    }
    bool Next() override {
        int rc = sqlite3_step(stmt_->get());
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw DbError(sqlite3_errmsg(db_), statement, std::to_string(sqlite3_extended_errcode(db_)));
    }
    int ColumnCount() const override { return sqlite3_column_count(stmt_->get()); }
    std::string ColumnName(int i) const override { return sqlite3_column_name(stmt_->get(), i); }
    bool IsNull(int i) const override { return sqlite3_column_type(stmt_->get(), i) == SQLITE_NULL; }
    std::string Text(int i) const override {
        if (sqlite3_column_type(stmt_->get(), i) == SQLITE_FLOAT)
            return Float8Text(sqlite3_column_double(stmt_->get(), i));
        const unsigned char* t = sqlite3_column_text(stmt_->get(), i);
        if (!t) return {};
        return std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(stmt_->get(), i));
    }
    std::string Blob(int i) const override {
        const void* b = sqlite3_column_blob(stmt_->get(), i);
        if (!b) return {};
        return std::string(static_cast<const char*>(b), sqlite3_column_bytes(stmt_->get(), i));
    }

private:
    std::unique_ptr<SqliteStmt> stmt_;
    sqlite3* db_;
    std::shared_ptr<StatementCache> cache_;
};

class SqliteConnection;

class SqlitePrepared : public PreparedStatement::Impl {
public:
    SqlitePrepared(sqlite3* db, TranslatedSql sql, std::string moduleText)
        : db_(db), sql_(std::move(sql)), stmt_(db, sql_.text, moduleText) {
        text = std::move(moduleText);
    }
    void Execute(const Params& params) override {
        Bind(stmt_.get(), OrderParams(sql_, params, text));
        int rc = sqlite3_step(stmt_.get());
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw DbError(sqlite3_errmsg(db_), text, std::to_string(sqlite3_extended_errcode(db_)));
        sqlite3_reset(stmt_.get());
    }

private:
    sqlite3* db_;
    TranslatedSql sql_;
    SqliteStmt stmt_;
};

class SqliteConnection : public Connection {
public:
    SqliteConnection(const ConnectOptions& options, PathKind kind)
        : Connection(kind, options.connectPath, Engine::SQLite) {
        tcp_ = options.tcpip;  // the embedded engine has no transport; kept for reporting
        namespace fs = std::filesystem;
        fs::path mainFile = options.connectPath;
        fs::path encFile;
        if (kind == PathKind::FreeTableFolder) {
            fs::path folder = options.connectPath;
            if (options.create) {
                std::error_code ec;
                fs::create_directories(folder, ec);
            }
            mainFile = folder / "tables.db";
            encFile = folder / "encrypted.db";
        }
        int flags = SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0);
        sqlite3* opened = nullptr;
        int rc = sqlite3_open_v2(mainFile.c_str(), &opened, flags, nullptr);
        handle_.reset(opened);  // a failed open still hands back a handle to close
        db_ = opened;
        if (rc != SQLITE_OK)
            throw ConnectError((db_ ? sqlite3_errmsg(db_) : "out of memory") + std::string(": ") + mainFile.string());
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        try {
            ExecuteRaw("PRAGMA foreign_keys = OFF");
            // This SQLCipher build keeps temporary sort data in memory, so a
            // report's ORDER BY would hold the whole run. A plain database file
            // sorts on disk; a folder keeps its encrypted tables' decrypted rows
            // out of temporary files.
            if (kind == PathKind::SqliteFile) ExecuteRaw("PRAGMA temp_store = FILE");
            // Checks the file really is a database before anything else reads it.
            ExecuteRaw("SELECT count(*) FROM sqlite_master");
            UseWriteAheadLog("main");
            if (kind == PathKind::FreeTableFolder) {
                AttachEncrypted(encFile, options);
                UseWriteAheadLog(kEncryptedSchema);
            }
        } catch (const DbError& e) {
            // The table password goes in bound, so no engine message holds it.
            throw ConnectError(e.what(), e.statement(), e.code());
        }
    }

    std::int64_t Execute(std::string_view sql, const Params& params) override {
        ObserveStatement(sql, params);
        std::string moduleText(sql);
        TranslatedSql t = dialect_.Translate(sql);
        SqliteStmt stmt(db_, t.text, moduleText);
        Bind(stmt.get(), OrderParams(t, params, moduleText));
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) throw DbError(sqlite3_errmsg(db_), moduleText, std::to_string(sqlite3_extended_errcode(db_)));
        return sqlite3_changes(db_);
    }

    Cursor Query(std::string_view sql, const Params& params) override {
        ObserveStatement(sql, params);
        std::string moduleText(sql);
        StatementCache::Entry& entry = statements_.cache->EntryFor(moduleText, dialect_);
        sqlite3_stmt* idle = statements_.cache->Take(entry);
        auto stmt = idle ? std::make_unique<SqliteStmt>(idle) : std::make_unique<SqliteStmt>(db_, entry.sql.text, moduleText);
        Bind(stmt->get(), OrderParams(entry.sql, params, moduleText));
        auto impl = std::make_unique<SqliteCursor>(std::move(stmt), db_, statements_.cache);
        impl->statement = moduleText;
        return Cursor(std::move(impl));
    }

    PreparedStatement Prepare(std::string_view sql) override {
        return PreparedStatement(std::make_unique<SqlitePrepared>(db_, dialect_.Translate(sql), std::string(sql)));
    }

    void ExecuteRaw(std::string_view engineSql) override {
        std::string s(engineSql);
        char* err = nullptr;
        if (sqlite3_exec(db_, s.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : sqlite3_errmsg(db_);
            sqlite3_free(err);
            throw DbError(msg, s, std::to_string(sqlite3_extended_errcode(db_)));
        }
    }

    bool TryBeginWrite(std::string_view, std::string_view) override {
        // A short wait per try, so that the caller can say it waits and stays stoppable.
        sqlite3_busy_timeout(db_, kLockTryMs);
        const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        if (rc == SQLITE_BUSY) return false;
        if (rc != SQLITE_OK)
            throw DbError(sqlite3_errmsg(db_), "BEGIN IMMEDIATE", std::to_string(sqlite3_extended_errcode(db_)));
        TransactionStarted();
        return true;
    }

    bool TableExists(std::string_view table) override {
        return InAnySchema("type='table' AND upper(name)=?1", NormalizeTableName(table));
    }

    std::vector<std::string> TableColumns(std::string_view table) override {
        std::string name = NormalizeTableName(table);
        for (char c : name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) throw DbError("Invalid table name: " + name);
        std::vector<std::string> cols;
        std::string sql = "PRAGMA table_info(\"" + name + "\")";
        SqliteStmt stmt(db_, sql, sql);
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            cols.push_back(util::ToUpperAscii(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1))));
        }
        if (rc != SQLITE_DONE) throw StepError(sql);
        return cols;
    }

    std::unique_ptr<BulkInserter::Impl> NewBulkInserter(std::string_view table,
                                                        std::vector<std::string> columns) override {
        const std::string name = NormalizeTableName(table);
        std::string sql = "INSERT INTO " + dialect_.QuoteIdentifier(name) + " (";
        for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + dialect_.QuoteIdentifier(columns[i]);
        sql += ") VALUES ";
        // A table with a trigger makes every INSERT keep a statement journal of
        // each page it touches, and in the encrypted file each of those pages
        // is encrypted once more: rows go in many to a statement there.
        size_t rowsPerInsert = 1;
        if (!columns.empty() && HasTrigger(name)) {
            const auto bound = static_cast<size_t>(sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
            rowsPerInsert = std::clamp<size_t>(bound / columns.size(), 1, kRowsPerInsert);
        }
        return std::make_unique<SqliteBulk>(*this, std::move(sql), columns.size(), rowsPerInsert);
    }

private:
    DbError StepError(const std::string& sql) const {
        return DbError(sqlite3_errmsg(db_), sql, std::to_string(sqlite3_extended_errcode(db_)));
    }

    static constexpr size_t kRowsPerInsert = 64;

    bool HasTrigger(const std::string& table) {
        return InAnySchema("type='trigger' AND upper(tbl_name)=upper(?1)", table);
    }

    // Whether the catalogue of the main file, or of a folder's encrypted file,
    // has a row meeting `condition` with ?1 bound to `value`.
    bool InAnySchema(const std::string& condition, const std::string& value) {
        for (const char* schema : {"main", kEncryptedSchema}) {
            if (std::string(schema) == kEncryptedSchema && pathKind_ != PathKind::FreeTableFolder) continue;
            const std::string sql = std::string("SELECT 1 FROM ") + schema + ".sqlite_master WHERE " + condition;
            SqliteStmt stmt(db_, sql, sql);
            sqlite3_bind_text(stmt.get(), 1, value.c_str(), -1, SQLITE_TRANSIENT);
            const int rc = sqlite3_step(stmt.get());
            if (rc == SQLITE_ROW) return true;
            if (rc != SQLITE_DONE) throw StepError(sql);
        }
        return false;
    }

    // The rows go in under a savepoint, so abandoned work is undone whether or
    // not the caller holds a transaction. With several rows to a statement the
    // last few wait for Finish.
    class SqliteBulk : public BulkInserter::Impl {
    public:
        SqliteBulk(SqliteConnection& c, std::string insertInto, size_t columns, size_t rowsPerInsert)
            : c_(c), db_(c.db_), insertInto_(std::move(insertInto)), columns_(columns), rowsPerInsert_(rowsPerInsert),
              shown_(Sql(1)), full_(db_, Sql(rowsPerInsert), shown_) {
            pending_.reserve(rowsPerInsert_ > 1 ? rowsPerInsert_ * columns_ : 0);
        }
        void Add(const std::vector<std::optional<std::string>>& values) override {
            if (!started_) {
                c_.ExecuteRaw("SAVEPOINT bulk_insert");
                started_ = true;
            }
            if (rowsPerInsert_ == 1) {
                Run(full_, values.begin(), 1);
                return;
            }
            pending_.insert(pending_.end(), values.begin(), values.end());
            if (pending_.size() == rowsPerInsert_ * columns_) {
                Run(full_, pending_.begin(), rowsPerInsert_);
                pending_.clear();
            }
        }
        void Finish() override {
            if (!started_) return;
            if (!pending_.empty()) {
                const size_t rows = pending_.size() / columns_;
                SqliteStmt tail(db_, Sql(rows), shown_);
                Run(tail, pending_.begin(), rows);
                pending_.clear();
            }
            c_.ExecuteRaw("RELEASE bulk_insert");
            started_ = false;
        }
        void Abort() noexcept override {
            if (!started_) return;
            started_ = false;
            pending_.clear();
            sqlite3_reset(full_.get());
            sqlite3_exec(db_, "ROLLBACK TO bulk_insert; RELEASE bulk_insert", nullptr, nullptr, nullptr);
        }

    private:
        std::string Sql(size_t rows) const {
            std::string sql = insertInto_;
            int at = 0;
            for (size_t r = 0; r < rows; ++r) {
                sql += r ? ", (" : "(";
                for (size_t i = 0; i < columns_; ++i) sql += (i ? ", ?" : "?") + std::to_string(++at);
                sql += ")";
            }
            return sql;
        }

        using Values = std::vector<std::optional<std::string>>;
        void Run(const SqliteStmt& stmt, Values::const_iterator values, size_t rows) {
            sqlite3_stmt* s = stmt.get();
            sqlite3_reset(s);
            const int count = static_cast<int>(rows * columns_);
            for (int at = 1; at <= count; ++at, ++values) {
                if (*values) sqlite3_bind_text(s, at, (*values)->data(), static_cast<int>((*values)->size()), SQLITE_TRANSIENT);
                else sqlite3_bind_null(s, at);
            }
            if (sqlite3_step(s) != SQLITE_DONE)
                throw DbError(sqlite3_errmsg(db_), shown_, std::to_string(sqlite3_extended_errcode(db_)));
        }

        SqliteConnection& c_;
        sqlite3* db_;
        std::string insertInto_;
        size_t columns_;
        size_t rowsPerInsert_;
        std::string shown_;  // one row's statement, for messages
        SqliteStmt full_;
        Values pending_;
        bool started_ = false;
    };

    // Readers and the one writer do not block each other, so that a clerk's
    // long preview never makes another clerk's build fail at its commit. The
    // mode stays with the file; a database another process holds open in the
    // old mode keeps it until it is free.
    void UseWriteAheadLog(const std::string& schema) {
        const std::string query = "PRAGMA " + schema + ".journal_mode";
        {
            SqliteStmt stmt(db_, query, query);
            if (sqlite3_step(stmt.get()) == SQLITE_ROW &&
                util::ToLowerAscii(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0))) == "wal")
                return;
        }
        const std::string set = query + " = WAL";
        const int rc = sqlite3_exec(db_, set.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY)
            throw DbError(sqlite3_errmsg(db_), set, std::to_string(sqlite3_extended_errcode(db_)));
    }

    void AttachEncrypted(const std::filesystem::path& encFile, const ConnectOptions& options) {
        if (!options.create && !std::filesystem::exists(encFile))
            throw DbError("unable to open database file: " + encFile.string());
        ExecuteRaw("PRAGMA cipher_default_kdf_iter = 256000");
        // The key goes in as a bound value, never as statement text.
        const char* sql = "ATTACH DATABASE ?1 AS enc KEY ?2";
        SqliteStmt stmt(db_, sql, sql);
        std::string file = encFile.string();
        sqlite3_bind_text(stmt.get(), 1, file.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt.get(), 2, options.tablePassword.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt.get()) != SQLITE_DONE) throw DbError(sqlite3_errmsg(db_), sql);
        // SQLCipher reports a wrong key only on the first read.
        ExecuteRaw("SELECT count(*) FROM enc.sqlite_master");
    }

    std::unique_ptr<sqlite3, SqliteCloser> handle_;
    sqlite3* db_ = nullptr;  // handle_'s, for the engine calls
    // Destroyed before handle_ closes the database; cursors that outlive the
    // connection hold it too and then finalize their statements themselves.
    struct CacheCloser {
        std::shared_ptr<StatementCache> cache = std::make_shared<StatementCache>();
        ~CacheCloser() { cache->Close(); }
    } statements_;
};

}  // namespace

std::unique_ptr<Connection> OpenSqlite(const ConnectOptions& options, PathKind kind) {
    return std::make_unique<SqliteConnection>(options, kind);
}

}  // namespace db
