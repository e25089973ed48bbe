#include "db/Connection.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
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
    if (std::filesystem::is_directory(p, ec)) return PathKind::FreeTableFolder;
    if (std::filesystem::exists(p, ec)) return PathKind::SqliteFile;
    // Not there yet (db init): a trailing slash or a last part without an
    // extension names a folder.
    if (!path.empty() && path.back() == '/') return PathKind::FreeTableFolder;
    return p.filename().has_extension() ? PathKind::SqliteFile : PathKind::FreeTableFolder;
}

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

double Cursor::Double(std::string_view name) const {
    std::string t = Text(name);
    if (t.empty()) return 0.0;
    return std::strtod(t.c_str(), nullptr);
}

std::int64_t Cursor::Int(std::string_view name) const {
    std::string t = Text(name);
    if (t.empty()) return 0;
    if (t.find_first_of(".eE") != std::string::npos) return static_cast<std::int64_t>(std::strtod(t.c_str(), nullptr));
    return std::strtoll(t.c_str(), nullptr, 10);
}

util::Money Cursor::Money(std::string_view name) const { return Money(Require(name)); }

util::Money Cursor::Money(int i) const {
    std::string t = Text(i);
    if (t.empty()) return util::Money();
    // SQLite may hand back a double in exponent form; Money parses decimals only.
    if (t.find_first_of("eE") != std::string::npos) return util::Money::FromDouble(std::strtod(t.c_str(), nullptr));
    return util::Money::Parse(t);
}

bool Cursor::Bool(std::string_view name) const {
    std::string t = util::ToUpperAscii(Text(name));
    return t == "1" || t == "T" || t == "TRUE" || t == "Y" || t == "YES";
}

PreparedStatement::PreparedStatement(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PreparedStatement::PreparedStatement(PreparedStatement&&) noexcept = default;
PreparedStatement& PreparedStatement::operator=(PreparedStatement&&) noexcept = default;
PreparedStatement::~PreparedStatement() = default;
void PreparedStatement::Execute(const Params& params) { impl_->Execute(params); }
const std::string& PreparedStatement::Text() const { return impl_->text; }

Connection::Connection(PathKind kind, std::string connectPath, Engine engine)
    : pathKind_(kind), connectPath_(std::move(connectPath)), dialect_(engine) {}
Connection::~Connection() = default;

std::unique_ptr<Connection> Connection::Open(const ConnectOptions& options) {
    if (options.connectPath.empty()) throw ConnectError("No connect path given");
    PathKind kind = ClassifyConnectPath(options.connectPath);
    if (kind == PathKind::PostgresUri) return OpenPostgres(options);
    return OpenSqlite(options, kind);
}

// Both engines speak the same transaction statements.
void Connection::Begin() {
    ExecuteRaw("BEGIN");
    TransactionStarted();
}

void Connection::Commit() {
    ExecuteRaw("COMMIT");
    inTransaction_ = false;
    ++transactionGeneration_;
}

void Connection::Rollback() {
    inTransaction_ = false;
    ++transactionGeneration_;
    ExecuteRaw("ROLLBACK");
}

void Connection::CheckTableOpens(std::string_view table) {
    for (char c : table)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'))
            throw DbError("Invalid table name: " + std::string(table));
    Query("SELECT * FROM " + std::string(table) + " WHERE 1=0").Next();
}

std::string Connection::ReadCustomSetting(const std::string& module, const std::string& parameter) {
    Cursor c = Query("select PARAMETER_VALUE from  CUSTOM\nwhere MODULE=:MODULE AND parameter=:PARAMETER",
                     {Param::Text("MODULE", module), Param::Text("PARAMETER", parameter)});
    return c.Next() ? c.Text("PARAMETER_VALUE") : std::string();
}

}  // namespace db
