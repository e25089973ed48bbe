/*
 * Opens the engine that a connect path names and holds the engine-neutral parts of a connection:
 * parameter ordering, cursor reads by column name, transaction flags and the write-lock wait.
 * Cursor and PreparedStatement forward to engine Impl objects; Cursor adds a name index built on
 * first use, and strict number parsing, so damaged text becomes a DbError instead of a zero.
 * Module statements reach the single process-wide observer. Begin, Commit and Rollback keep
 * inTransaction_ and the generation counter in step.
 */
#include "db/Connection.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <filesystem>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "db/CursorImpl_p.h"
#include "db/SqliteConnection_p.h"
#include "db/PgConnection_p.h"
#include "util/Money.h"
#include "util/Text.h"

namespace db {
namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && util::ToUpperAscii(s.substr(0, prefix.size())) == util::ToUpperAscii(prefix);
}

}  // namespace

PathKind ClassifyConnectPath(std::string_view path) {
    if (StartsWithNoCase(path, "postgresql://") || StartsWithNoCase(path, "postgres://")) return PathKind::PostgresUri;
    std::error_code ec;
    std::filesystem::path p{std::string(path)};
    // The error_code overloads make an unreadable path count as absent instead of throwing.
    if (std::filesystem::is_directory(p, ec)) return PathKind::FreeTableFolder;
    if (std::filesystem::exists(p, ec)) return PathKind::SqliteFile;
    // Not there yet (db init): a trailing slash or a last part without an
    // extension names a folder.
    if (!path.empty() && path.back() == '/') return PathKind::FreeTableFolder;
    return p.filename().has_extension() ? PathKind::SqliteFile : PathKind::FreeTableFolder;
}

// Returns pointers into params in the order of sql.parameters, which are compared as upper case. A
// name used twice in the statement gets the same Param twice. Among duplicate params, both paths
// take the first. The pointers live only as long as params.
std::vector<const Param*> OrderParams(const TranslatedSql& sql, const Params& params, const std::string& moduleText) {
    std::vector<const Param*> ordered;
    ordered.reserve(sql.parameters.size());
    if (params.size() <= 8) {
        for (const std::string& name : sql.parameters) {
            const Param* found = nullptr;
            for (const Param& p : params) {
                if (util::ToUpperAscii(p.name) == name) {
                    found = &p;
                    break;
                }
            }
            if (!found) throw DbError("Parameter " + name + " not found", moduleText);
            ordered.push_back(found);
        }
        return ordered;
    }
    std::unordered_map<std::string, const Param*> byName;
    for (const Param& p : params) byName.emplace(util::ToUpperAscii(p.name), &p);
    for (const std::string& name : sql.parameters) {
        auto it = byName.find(name);
        if (it == byName.end()) throw DbError("Parameter " + name + " not found", moduleText);
        ordered.push_back(it->second);
    }
    return ordered;
}

int Cursor::Impl::Index(std::string_view name) {
    if (!mapped_) {
        // The map is built once, on the first lookup; emplace keeps the first column, so of "id"
        // and "ID" the lower index wins.
        for (int i = 0; i < ColumnCount(); ++i) byName_.emplace(util::ToUpperAscii(ColumnName(i)), i);
        mapped_ = true;
    }
    auto it = byName_.find(util::ToUpperAscii(name));
    return it == byName_.end() ? -1 : it->second;
}

Cursor::Cursor(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Cursor::Cursor(Cursor&&) noexcept = default;
Cursor& Cursor::operator=(Cursor&&) noexcept = default;
Cursor::~Cursor() = default;

bool Cursor::Next() { return impl_->Next(); }
int Cursor::ColumnCount() const { return impl_->ColumnCount(); }
std::string Cursor::ColumnName(int i) const { return impl_->ColumnName(i); }
int Cursor::ColumnIndex(std::string_view name) const { return impl_->Index(name); }

int Cursor::Require(std::string_view name) const {
    int i = impl_->Index(name);
    if (i < 0) throw DbError("Column not found: " + std::string(name), impl_->statement);
    return i;
}

bool Cursor::IsNull(std::string_view name) const { return impl_->IsNull(Require(name)); }
bool Cursor::IsNull(int i) const { return impl_->IsNull(i); }
std::string Cursor::Text(std::string_view name) const { return impl_->Text(Require(name)); }
std::string Cursor::Text(int i) const { return impl_->Text(i); }
std::string Cursor::Blob(std::string_view name) const { return impl_->Blob(Require(name)); }

namespace {

// Blanks around a number are tolerated; SQLite hands back text columns as typed.
std::string_view TrimBlanks(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

template <class Number>
bool ParseWhole(std::string_view t, Number& out) {
    // from_chars rejects a leading '+', so one is dropped here; the whole remaining text must
    // parse, so "12a" fails.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && end == t.data() + t.size() && !t.empty();
}

}  // namespace

DbError Cursor::NotANumber(int i, const std::string& text, const char* what) const {
    return DbError("Column " + impl_->ColumnName(i) + " holds \"" + text + "\", which is not " + what,
                   impl_->statement);
}

// Empty text and NULL read as 0; any other text must be a number in full, so
// that a damaged value stops the work instead of printing as 0.
double Cursor::Double(std::string_view name) const {
    int i = Require(name);
    std::string t = Text(i);
    std::string_view v = TrimBlanks(t);
    if (v.empty()) return 0.0;
    double d = 0;
    // Examples: " 12.5 " gives 12.5, NULL or "" gives 0, and "12a" throws naming the column.
    if (!ParseWhole(v, d)) throw NotANumber(i, t, "a number");
    return d;
}

std::int64_t Cursor::Int(std::string_view name) const {
    int i = Require(name);
    std::string t = Text(i);
    std::string_view v = TrimBlanks(t);
    if (v.empty()) return 0;
    std::int64_t n = 0;
    if (ParseWhole(v, n)) return n;
    // A whole number stored in a REAL column, or a fraction, truncates as before.
    double d = 0;
    // "42.0" fails the integer parse and gives 42, and "-3.7" truncates to -3. The bound keeps the
    // cast inside the int64 range, and it also rejects "inf" and "nan", which from_chars accepts
    // for double.
    if (!ParseWhole(v, d) || !(d > -9.2e18 && d < 9.2e18)) throw NotANumber(i, t, "a whole number");
    return static_cast<std::int64_t>(d);
}

util::Money Cursor::Money(std::string_view name) const { return Money(Require(name)); }

util::Money Cursor::Money(int i) const {
    std::string t = Text(i);
    if (TrimBlanks(t).empty()) return util::Money();
    try {
        // SQLite may hand back a double in exponent form; Money parses decimals only.
        if (t.find_first_of("eE") != std::string::npos) {
            double d = 0;
            if (!ParseWhole(TrimBlanks(t), d)) throw NotANumber(i, t, "an amount");
            return util::Money::FromDouble(d);
        }
        return util::Money::Parse(t);
    } catch (const std::invalid_argument&) {
        throw NotANumber(i, t, "an amount");
    } catch (const std::overflow_error&) {
        throw DbError("Column " + impl_->ColumnName(i) + " holds \"" + t + "\", which is out of the amount range",
                      impl_->statement);
    }
}

bool Cursor::Bool(std::string_view name) const {
    std::string t = util::ToUpperAscii(Text(name));
    // Any other text, including NULL and empty, is false; "yes" and "t" count because of the
    // upper-casing.
    return t == "1" || t == "T" || t == "TRUE" || t == "Y" || t == "YES";
}

PreparedStatement::PreparedStatement(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PreparedStatement::PreparedStatement(PreparedStatement&&) noexcept = default;
PreparedStatement& PreparedStatement::operator=(PreparedStatement&&) noexcept = default;
PreparedStatement::~PreparedStatement() = default;
void PreparedStatement::Execute(const Params& params) {
    // The flag lives in the Impl, so a statement run a thousand times is observed once, with its
    // first parameters.
    if (!impl_->observed) {
        impl_->observed = true;
        ObserveStatement(impl_->text, params);
    }
    impl_->Execute(params);
}

namespace {
// Checked without the lock first: a run without an observer pays one load.
std::atomic<bool> gHasObserver{false};
std::mutex gObserverMutex;
Connection::StatementObserver gObserver;
}  // namespace

void Connection::SetStatementObserver(StatementObserver observer) {
    std::lock_guard lock(gObserverMutex);
    gObserver = std::move(observer);
    // An empty function clears the flag, so later statements skip the lock.
    gHasObserver = static_cast<bool>(gObserver);
}

void ObserveStatement(std::string_view moduleSql, const Params& params) {
    if (!gHasObserver.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(gObserverMutex);
    // The observer runs under the lock, so it must not set an observer itself.
    if (gObserver) gObserver(std::string(moduleSql), params);
}
const std::string& PreparedStatement::Text() const { return impl_->text; }

Connection::Connection(PathKind kind, std::string connectPath, Engine engine)
    : pathKind_(kind), connectPath_(std::move(connectPath)), dialect_(engine) {}
Connection::~Connection() = default;

std::unique_ptr<Connection> Connection::Open(const ConnectOptions& options) {
    if (options.connectPath.empty()) throw ConnectError("No connect path given");
    PathKind kind = ClassifyConnectPath(options.connectPath);
    // PostgreSQL errors pass through unchanged; only SQLite's go through ScrubSecrets below.
    if (kind == PathKind::PostgresUri) return OpenPostgres(options);
    try {
        return OpenSqlite(options, kind);
    } catch (const DbError& e) {
        // SQLite's messages name the file, and a mistyped URI is a file name
        // that can hold a password.
        throw ConnectError(ScrubSecrets(e.what(), options), e.statement(), e.code());
    }
}

// Both engines speak the same transaction statements.
void Connection::Begin() {
    ExecuteRaw("BEGIN");
    // The flags change only after BEGIN succeeded, so a failing BEGIN leaves them as they were.
    TransactionStarted();
}

void Connection::Commit() {
    ExecuteRaw("COMMIT");
    // If COMMIT throws, the flags still show the transaction.
    inTransaction_ = false;
    ++transactionGeneration_;
}

void Connection::Rollback() {
    // The flags are cleared before ROLLBACK, so a throwing ROLLBACK still leaves the connection
    // out of a transaction. From generation 0, Begin then Rollback ends at 2.
    inTransaction_ = false;
    ++transactionGeneration_;
    ExecuteRaw("ROLLBACK");
}

void Connection::CheckTableOpens(std::string_view table) {
    // The name is pasted into the statement text, so only letters, digits, '_' and '.' pass.
    for (char c : table)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'))
            throw DbError("Invalid table name: " + std::string(table));
    // WHERE 1=0 returns no row; Next only forces the engine to open the table.
    Query("SELECT * FROM " + std::string(table) + " WHERE 1=0").Next();
}

std::string Connection::ReadCustomSetting(const std::string& module, const std::string& parameter) {
    Cursor c = Query("select PARAMETER_VALUE from  CUSTOM\nwhere MODULE=:MODULE AND parameter=:PARAMETER",
                     {Param::Text("MODULE", module), Param::Text("PARAMETER", parameter)});
    // Only the first matching row is read; a NULL value reads as empty, like no row at all.
    return c.Next() ? c.Text("PARAMETER_VALUE") : std::string();
}

WriteTransaction::~WriteTransaction() {
    // Rolls back only between a successful Begin and Commit; a failed or never-called Begin leaves
    // nothing to undo.
    if (!open_) return;
    try {
        c_.Rollback();
    } catch (...) {
        // Unwinding already; the engine drops the transaction with the connection.
    }
}

bool WriteTransaction::Begin(std::string_view resource, std::string_view key, const std::function<bool()>& waiting) {
    while (!c_.TryBeginWrite(resource, key)) {
        // waiting runs once after each failed try, before the 100 ms sleep; a first try that
        // succeeds never calls it.
        if (!waiting()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    open_ = true;
    return true;
}

void WriteTransaction::Commit() {
    c_.Commit();
    // open_ is cleared only after the commit returns, so a throwing commit is rolled back by the
    // destructor.
    open_ = false;
}

}  // namespace db
