/*
 * Implements the engine-neutral Connection for PostgreSQL over libpq: the constructor opens and
 * configures the session, and every statement's module text is translated by dialect_, bound
 * through BoundValues and checked by Check, which throws DbError with the module's text and a
 * scrubbed message. Statements sent a second time are prepared on the server and kept in known_ by
 * their module text until a definition change or a full cache makes ForgetStatements deallocate
 * them. PgCursor holds a whole result, PgStreamCursor reads a server cursor in batches, and PgBulk
 * streams rows through COPY. Each of these keeps a reference to its PgConnection, which must
 * outlive it.
 */
#include "db/PgConnection_p.h"

#include <libpq-fe.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>

#include "db/BulkInserter.h"
#include "db/CursorImpl_p.h"
#include "util/Text.h"

namespace db {
namespace {

// Lets Result release a PGresult with PQclear however its scope ends, including when Check throws.
struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Closes the session with PQfinish when conn_ is reset or destroyed.
struct ConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};

// libpq messages may run over several lines; a message box line takes one.
std::string TrimTrailingNewline(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    // Trailing newlines and spaces are gone by now; each inner newline and the tabs or spaces
    // after it become one space, so "a\n\tb\n" gives "a b".
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n') {
            while (i + 1 < s.size() && (s[i + 1] == '\t' || s[i + 1] == ' ')) ++i;
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

// Values laid out for PQexecParams: text or binary per parameter.
struct BoundValues {
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;

    // One entry per parameter in the given order, which must be the $n order OrderParams produced;
    // the three vectors always have the same length.
    BoundValues(const std::vector<const Param*>& params, const std::string& moduleText) {
        for (const Param* p : params) {
            // libpq reads a text value up to its first NUL, so the server
            // would store or compare a shorter value than the one given.
            if (p->text && !p->blob && p->text->find('\0') != std::string::npos)
                throw DbError("The value of parameter " + p->name + " holds a NUL character, which the server cannot store",
                              moduleText);
            // The pointers point into the Params' own strings, so those must outlive the call; a
            // parameter with no text is sent as a null pointer, which libpq sends as SQL NULL.
            values.push_back(p->text ? p->text->c_str() : nullptr);
            lengths.push_back(p->text ? static_cast<int>(p->text->size()) : 0);
            // Format 1 sends a blob's bytes as they are with their length, so a NUL inside a blob
            // passes the check above; everything else goes as text.
            formats.push_back(p->blob ? 1 : 0);
        }
    }
    int count() const { return static_cast<int>(values.size()); }
};

// Holds a whole result fetched at once; row_ starts at -1, so the first Next moves to row 0.
class PgCursor : public Cursor::Impl {
public:
    explicit PgCursor(Result r) : result_(std::move(r)), rows_(PQntuples(result_.get())) {}
    // With 3 rows, Next returns true for rows 0, 1 and 2 and false when row_ reaches 3.
    bool Next() override { return ++row_ < rows_; }
    int ColumnCount() const override { return PQnfields(result_.get()); }
    std::string ColumnName(int i) const override { return PQfname(result_.get(), i); }
    bool IsNull(int i) const override { return PQgetisnull(result_.get(), row_, i); }
    std::string Text(int i) const override {
        return std::string(PQgetvalue(result_.get(), row_, i), PQgetlength(result_.get(), row_, i));
    }
    std::string Blob(int i) const override {
        // bytea comes as hex text ("\x...") in text format.
        std::string t = Text(i);
        // Only text that starts with "\x" is unescaped; any other value comes back unchanged.
        if (t.size() < 2 || t[0] != '\\' || t[1] != 'x') return t;
        size_t n = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(t.c_str()), &n);
        std::string out(reinterpret_cast<const char*>(raw), n);
        // PQunescapeBytea allocates its output, so it is copied into the string before being
        // freed.
        PQfreemem(raw);
        return out;
    }

private:
    Result result_;
    int rows_;
    int row_ = -1;
};

class PgConnection;

// A statement prepared explicitly through Prepare: prepared once in its constructor under a "ps"
// name and then executed by that name.
class PgPrepared : public PreparedStatement::Impl {
public:
    PgPrepared(PgConnection& c, TranslatedSql sql, std::string moduleText);
    void Execute(const Params& params) override;

private:
    PgConnection& c_;
    TranslatedSql sql_;
    std::string name_;
};

// One counter for every server-side name this file makes ("pk", "ps" and "pcur"), so each name
// gets its own number.
std::atomic<int> g_statementCounter{0};

class PgConnection : public Connection {
public:
    explicit PgConnection(const ConnectOptions& options)
        : Connection(PathKind::PostgresUri, options.connectPath, Engine::PostgreSQL), options_(options) {
        // The URI's own user, password and waits win over the settings: keywords
        // given after the expanded URI override it, so ours go first.
        std::vector<const char*> keys;
        std::vector<const char*> values;
        // An empty user or password is left out, so libpq falls back to its own defaults or the
        // URI's.
        if (!options.user.empty()) {
            keys.push_back("user");
            values.push_back(options.user.c_str());
        }
        if (!options.password.empty()) {
            keys.push_back("password");
            values.push_back(options.password.c_str());
        }
        // With tcpip set and no host in the URI, the session goes over TCP to localhost rather
        // than to libpq's default host.
        if (options.tcpip && !UriNamesHost(options.connectPath)) {
            keys.push_back("host");
            values.push_back("localhost");
        }
        const ServerTimeouts& t = options.timeouts;
        const std::string waits[] = {std::to_string(t.connectSeconds), std::to_string(t.keepaliveIdleSeconds),
                                     std::to_string(t.keepaliveIntervalSeconds), std::to_string(t.keepaliveCount)};
        const char* waitKeys[] = {"connect_timeout", "keepalives_idle", "keepalives_interval", "keepalives_count"};
        // waits and waitKeys pair up by index; the strings in waits must stay alive until
        // PQconnectdbParams returns.
        for (int i = 0; i < 4; ++i) {
            keys.push_back(waitKeys[i]);
            values.push_back(waits[i].c_str());
        }
        keys.push_back("keepalives");
        values.push_back("1");
        // The whole connect path is passed as dbname; the final 1 given to PQconnectdbParams makes
        // libpq expand a URI there into its parts.
        keys.push_back("dbname");
        values.push_back(options.connectPath.c_str());
        keys.push_back("application_name");
        values.push_back("payslip");
        // PQconnectdbParams reads both arrays up to this null pair.
        keys.push_back(nullptr);
        values.push_back(nullptr);
        conn_.reset(PQconnectdbParams(keys.data(), values.data(), 1));
        if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) {
            // A null conn_ means libpq could not allocate one; the message goes through
            // ScrubSecrets so no password from the options appears in it.
            std::string msg = conn_ ? TrimTrailingNewline(PQerrorMessage(conn_.get())) : "out of memory";
            throw ConnectError(ScrubSecrets(msg, options));
        }
        const char* host = PQhost(conn_.get());
        // A host starting with '/' is a socket directory, and an empty host is not TCP either.
        tcp_ = host && host[0] != '/' && host[0] != '\0';
        try {
            // extra_float_digits 1 prints doubles in their shortest exact form,
            // whatever the server's own default; SQLite doubles read the same.
            // Standard strings keep a backslash literal inside '...', so that
            // doubling the quote is all a literal needs, as on SQLite.
            ExecuteRaw("SET DateStyle TO ISO, YMD; SET client_encoding TO 'UTF8'; SET client_min_messages TO WARNING; "
                       "SET extra_float_digits TO 1; SET standard_conforming_strings TO on");
        } catch (const DbError& e) {
            // A failure while setting up the session is reported as a connect failure, keeping its
            // message, statement and code.
            throw ConnectError(e.what(), e.statement(), e.code());
        }
    }

    // Sends one statement with parameters and asks for text results (the final 0); params must
    // already be in $n order.
    Result Run(const std::string& engineSql, const std::vector<const Param*>& params, const std::string& moduleText) {
        BoundValues b(params, moduleText);
        Result r(PQexecParams(conn_.get(), engineSql.c_str(), b.count(), nullptr, b.values.data(), b.lengths.data(),
                              b.formats.data(), 0));
        Check(r.get(), moduleText);
        return r;
    }

    void Check(PGresult* r, const std::string& moduleText) {
        // A null result counts as a fatal error, and its message then comes from the connection.
        ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        // Only these two statuses pass; any other, COPY_IN included, throws, which is why PgBulk
        // tests for COPY_IN before calling Check.
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return;
        // The primary message alone: the full text quotes the translated
        // statement, and errors show the module's own text instead.
        const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        std::string msg =
            TrimTrailingNewline(primary ? primary : r ? PQresultErrorMessage(r) : PQerrorMessage(conn_.get()));
        // The SQLSTATE becomes the DbError's code, empty when the result carries none.
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        throw DbError(ScrubSecrets(msg, options_), moduleText, state ? state : "");
    }

    std::int64_t Execute(std::string_view sql, const Params& params) override {
        ObserveStatement(sql, params);
        Result r = RunStatement(sql, params);
        // PQcmdTuples gives the affected row count as text, such as "3" for a three-row UPDATE,
        // and an empty string for commands that report none, which returns 0.
        const char* n = PQcmdTuples(r.get());
        return n && *n ? std::strtoll(n, nullptr, 10) : 0;
    }

    Cursor Query(std::string_view sql, const Params& params) override {
        ObserveStatement(sql, params);
        // The whole result is fetched here; statement is set afterwards for the cursor's own error
        // texts.
        auto impl = std::make_unique<PgCursor>(RunStatement(sql, params));
        impl->statement = std::string(sql);
        return Cursor(std::move(impl));
    }

    Cursor QueryStream(std::string_view sql, const Params& params) override;

    PreparedStatement Prepare(std::string_view sql) override {
        // The text is translated once; PgPrepared's constructor prepares it on the server and
        // throws from here if the server rejects it.
        return PreparedStatement(std::make_unique<PgPrepared>(*this, dialect_.Translate(sql), std::string(sql)));
    }

    void ExecuteRaw(std::string_view engineSql) override {
        // Runs the text untranslated and without parameters; PQexec takes several ';'-separated
        // statements, as the constructor's settings use.
        if (ChangesDefinitions(engineSql)) ForgetStatements();
        std::string s(engineSql);
        Result r(PQexec(conn_.get(), s.c_str()));
        Check(r.get(), s);
    }

    bool TryBeginWrite(std::string_view resource, std::string_view key) override {
        // On success the transaction stays open and holds the lock until it ends; when the lock is
        // refused or anything throws, the transaction is rolled back.
        Begin();
        try {
            Param r = Param::Text("R", std::string(resource));
            Param k = Param::Text("K", std::string(key));
            // The rows locked live in the session's schema; another schema's
            // rows of the same name are other rows.
            Result got = Run("SELECT pg_try_advisory_xact_lock(hashtext(current_schema() || '.' || $1), hashtext($2))",
                             {&r, &k}, "SELECT pg_try_advisory_xact_lock(...)");
            // The boolean comes back as text, where 't' means the lock was granted.
            if (PQgetvalue(got.get(), 0, 0)[0] == 't') return true;
        } catch (...) {
            Rollback();
            throw;
        }
        Rollback();
        return false;
    }

    bool TableExists(std::string_view table) override {
        // to_regclass gives NULL for a name that names no table, so the query returns no rows and
        // the list is empty.
        return !TableColumns(table).empty();
    }

    std::vector<std::string> TableColumns(std::string_view table) override {
        std::string name = dialect_.TableName(table);
        Param p = Param::Text("T", name);
        // quote_ident keeps the name exactly as dialect_.TableName returns it, case included.
        Result r = Run(
            "SELECT a.attname FROM pg_attribute a WHERE a.attrelid = to_regclass(quote_ident($1)) "
            "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
            {&p}, "table columns");
        std::vector<std::string> cols;
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            // Column names are upper-cased so callers get one form whatever case the server
            // stores.
            cols.push_back(util::ToUpperAscii(PQgetvalue(r.get(), i, 0)));
        }
        return cols;
    }

    // Gives PgPrepared, PgStreamCursor's callers and PgBulk the handle without handing over
    // ownership.
    PGconn* raw() { return conn_.get(); }

    std::unique_ptr<BulkInserter::Impl> NewBulkInserter(std::string_view table,
                                                        std::vector<std::string> columns) override;

private:
    static bool UriNamesHost(const std::string& uri) {
        char* err = nullptr;
        // A URI libpq cannot parse counts as naming no host; its error text is freed unread.
        PQconninfoOption* opts = PQconninfoParse(uri.c_str(), &err);
        if (err) PQfreemem(err);
        if (!opts) return false;
        bool named = false;
        // libpq ends the option array with a null keyword; a host or hostaddr counts only with a
        // non-empty value.
        for (PQconninfoOption* o = opts; o->keyword; ++o) {
            if ((std::strcmp(o->keyword, "host") == 0 || std::strcmp(o->keyword, "hostaddr") == 0) && o->val &&
                *o->val)
                named = true;
        }
        PQconninfoFree(opts);
        return named;
    }

    // Statements are kept by their module text. One the module sends a second
    // time (typically once per employee) is prepared, so that the server
    // parses and plans it once instead of on every call.
    struct KnownStatement {
        TranslatedSql sql;
        std::string name;  // the prepared statement's; empty until prepared
        int uses = 0;
    };
    // When the cache is full every entry is forgotten at once, not only the oldest.
    static constexpr std::size_t kKnownStatements = 256;

    // Skips leading white space and takes up to 8 letters upper-cased, so "  select*" gives
    // "SELECT" while text opening with a comment gives "" and is not cached.
    static std::string FirstWord(std::string_view sql) {
        std::size_t i = 0;
        while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
        std::string word;
        for (; i < sql.size() && word.size() < 8 && std::isalpha(static_cast<unsigned char>(sql[i])); ++i)
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
        return word;
    }
    static bool IsCacheable(std::string_view sql) {
        const std::string w = FirstWord(sql);
        return w == "SELECT" || w == "INSERT" || w == "UPDATE" || w == "DELETE" || w == "WITH";
    }
    static bool ChangesDefinitions(std::string_view sql) {
        const std::string w = FirstWord(sql);
        return w == "CREATE" || w == "ALTER" || w == "DROP";
    }

    // Non-cacheable text is translated and run directly; cacheable text is looked up in known_ by
    // its exact module text, so texts differing only in spacing are separate entries.
    Result RunStatement(std::string_view sql, const Params& params) {
        std::string moduleText(sql);
        if (!IsCacheable(sql)) {
            // Definitions change what prepared statements would read.
            if (ChangesDefinitions(sql)) ForgetStatements();
            TranslatedSql t = dialect_.Translate(sql);
            return Run(t.text, OrderParams(t, params, moduleText), moduleText);
        }
        auto it = known_.find(moduleText);
        if (it == known_.end()) {
            // Forgetting deallocates the prepared entries before the new one is added, keeping
            // known_ at most kKnownStatements entries.
            if (known_.size() >= kKnownStatements) ForgetStatements();
            it = known_.emplace(moduleText, KnownStatement{dialect_.Translate(sql), {}, 0}).first;
        }
        KnownStatement& k = it->second;
        const std::vector<const Param*> ordered = OrderParams(k.sql, params, moduleText);
        // The first use runs unprepared and the second prepares "pkN", so uses goes 1 then 2;
        // nothing is prepared inside an aborted transaction, which would refuse PQprepare. If
        // preparing fails, name stays empty and a later call tries again.
        if (k.name.empty() && ++k.uses >= 2 && !InFailedTransaction()) {
            std::string name = "pk" + std::to_string(++g_statementCounter);
            Result prepared(PQprepare(conn_.get(), name.c_str(), k.sql.text.c_str(), 0, nullptr));
            Check(prepared.get(), moduleText);
            k.name = std::move(name);
        }
        if (k.name.empty()) return Run(k.sql.text, ordered, moduleText);
        BoundValues b(ordered, moduleText);
        Result r(PQexecPrepared(conn_.get(), k.name.c_str(), b.count(), b.values.data(), b.lengths.data(),
                                b.formats.data(), 0));
        // After erase, k and it are no longer valid, and the statement's next call starts again at
        // uses 0.
        if (PlanOutdated(r.get())) {
            // A table changed its columns since the statement was prepared.
            // The server keeps the old one; it is never used again.
            known_.erase(it);
            // Outside a transaction the statement is rerun unprepared; inside one the error has
            // aborted the transaction, so Check throws it.
            if (!InTransaction()) return Run(dialect_.Translate(sql).text, ordered, moduleText);
        }
        Check(r.get(), moduleText);
        return r;
    }

    // Reads the server's report of a stale cached plan from SQLSTATE 0A000 together with "cached
    // plan" in its primary message.
    static bool PlanOutdated(PGresult* r) {
        if (!r || PQresultStatus(r) != PGRES_FATAL_ERROR) return false;
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
        return state && std::strcmp(state, "0A000") == 0 && primary && std::strstr(primary, "cached plan");
    }

    bool InFailedTransaction() const { return PQtransactionStatus(conn_.get()) == PQTRANS_INERROR; }

    // Clears the cache and deallocates every prepared entry in one multi-statement command; that
    // command's result is not checked, so its failure raises nothing.
    void ForgetStatements() {
        if (known_.empty()) return;
        std::string names;
        for (const auto& [text, k] : known_)
            if (!k.name.empty()) names += "DEALLOCATE " + k.name + ";";
        known_.clear();
        // An aborted transaction refuses every command; those statements then
        // stay on the server until the connection ends.
        if (names.empty() || InFailedTransaction()) return;
        Result r(PQexec(conn_.get(), names.c_str()));
    }

    // Kept so Check can scrub the user, password and connect path out of every message.
    ConnectOptions options_;
    std::unique_ptr<PGconn, ConnDeleter> conn_;
    std::unordered_map<std::string, KnownStatement> known_;
};

// Prepared once here; a rejected statement throws from the constructor, so no PgPrepared exists
// without a server-side statement.
PgPrepared::PgPrepared(PgConnection& c, TranslatedSql sql, std::string moduleText)
    : c_(c), sql_(std::move(sql)), name_("ps" + std::to_string(++g_statementCounter)) {
    text = std::move(moduleText);
    Result r(PQprepare(c_.raw(), name_.c_str(), sql_.text.c_str(), 0, nullptr));
    c_.Check(r.get(), text);
}

void PgPrepared::Execute(const Params& params) {
    // The parameters are put in $n order on each call, so every name the statement uses must be
    // set every time.
    BoundValues b(OrderParams(sql_, params, text), text);
    Result r(PQexecPrepared(c_.raw(), name_.c_str(), b.count(), b.values.data(), b.lengths.data(), b.formats.data(), 0));
    c_.Check(r.get(), text);
}

// A server-side cursor read in batches, so a large result never sits whole in
// client memory. Inside a transaction the cursor lives until it ends; outside
// one it is declared WITH HOLD, which the server keeps until CLOSE.
class PgStreamCursor : public Cursor::Impl {
public:
    // Rows per FETCH; a batch shorter than this shows the server has no more rows.
    static constexpr int kBatch = 2000;

    // hold_ and generation_ are fixed at construction: whether a transaction was open, and which
    // one.
    PgStreamCursor(PgConnection& c, const TranslatedSql& sql, const std::vector<const Param*>& params,
                   const std::string& moduleText)
        : c_(c), name_("pcur" + std::to_string(++g_statementCounter)), hold_(!c.InTransaction()),
          generation_(c.TransactionGeneration()) {
        statement = moduleText;
        c_.Run("DECLARE " + name_ + " NO SCROLL CURSOR " + (hold_ ? "WITH HOLD " : "") + "FOR " + sql.text, params,
               moduleText);
        // The first batch is fetched at once, so errors in the query throw here rather than at the
        // first Next.
        Fetch();
    }
    ~PgStreamCursor() override {
        // A cursor of an ended transaction is gone already; closing it inside a
        // newer transaction would abort that one.
        if (!hold_ && generation_ != c_.TransactionGeneration()) return;
        try {
            // A destructor must not throw, so a failed CLOSE is ignored.
            c_.ExecuteRaw("CLOSE " + name_);
        } catch (...) {
        }
    }
    bool Next() override {
        if (++row_ < rows_) return true;
        // With 4500 rows the batches are 2000, 2000 and 500, and after the 500 Next returns false
        // without another FETCH; with exactly 2000 rows a second FETCH returns 0 rows and Next
        // returns false.
        if (rows_ < kBatch) return false;
        Fetch();
        return ++row_ < rows_;
    }
    // Column details come from the current batch, which every FETCH replaces.
    int ColumnCount() const override { return PQnfields(batch_.get()); }
    std::string ColumnName(int i) const override { return PQfname(batch_.get(), i); }
    bool IsNull(int i) const override { return PQgetisnull(batch_.get(), row_, i); }
    std::string Text(int i) const override {
        return std::string(PQgetvalue(batch_.get(), row_, i), PQgetlength(batch_.get(), row_, i));
    }

private:
    void Fetch() {
        // The FETCH has no parameters; its errors carry the module's text.
        batch_ = c_.Run("FETCH FORWARD " + std::to_string(kBatch) + " FROM " + name_, {}, statement);
        rows_ = PQntuples(batch_.get());
        row_ = -1;
    }
    PgConnection& c_;
    std::string name_;
    bool hold_;
    unsigned generation_;
    Result batch_;
    int rows_ = 0;
    int row_ = -1;
};

// Streamed queries bypass known_ and are translated afresh on each call.
Cursor PgConnection::QueryStream(std::string_view sql, const Params& params) {
    ObserveStatement(sql, params);
    std::string moduleText(sql);
    TranslatedSql t = dialect_.Translate(sql);
    return Cursor(std::make_unique<PgStreamCursor>(*this, t, OrderParams(t, params, moduleText), moduleText));
}

// COPY in text format: tab-separated, \\N for NULL, backslash escapes.
class PgBulk : public BulkInserter::Impl {
public:
    PgBulk(PgConnection& c, std::string sql) : c_(c), sql_(std::move(sql)) {}
    void Add(const std::vector<std::optional<std::string>>& values) override {
        // COPY starts only with the first row, so Finish or Abort without any Add sends nothing.
        if (!started_) {
            Result r(PQexec(c_.raw(), sql_.c_str()));
            // A status other than COPY_IN goes through Check, which throws for a failed result.
            if (PQresultStatus(r.get()) != PGRES_COPY_IN) c_.Check(r.get(), sql_);
            started_ = true;
        }
        for (size_t i = 0; i < values.size(); ++i) {
            if (i) buffer_ += '\t';
            if (!values[i]) {
                buffer_ += "\\N";
                continue;
            }
            // Escapes follow COPY's text format, so a value "a\tb" is sent as a backslash and 't'
            // in place of the tab, and a NULL as \N.
            for (char ch : *values[i]) {
                switch (ch) {
                    case '\\': buffer_ += "\\\\"; break;
                    case '\t': buffer_ += "\\t"; break;
                    case '\n': buffer_ += "\\n"; break;
                    case '\r': buffer_ += "\\r"; break;
                    default: buffer_ += ch;
                }
            }
        }
        buffer_ += '\n';
        // Data goes out once the buffer passes 1 << 20 = 1048576 bytes, keeping memory bounded on
        // large inserts.
        if (buffer_.size() > (1 << 20)) Send();
    }
    // started_ is reset before anything can throw, so an Abort after a failed Finish does nothing.
    void Finish() override {
        if (!started_) return;
        Send();
        started_ = false;
        if (PQputCopyEnd(c_.raw(), nullptr) != 1) throw DbError(TrimTrailingNewline(PQerrorMessage(c_.raw())), sql_);
        // The first result after the COPY ends is its outcome; Drain reads any others so the
        // connection can take the next command.
        Result r(PQgetResult(c_.raw()));
        Drain();
        c_.Check(r.get(), sql_);
    }
    // Ending the COPY with an error message makes the server reject every row
    // sent so far; inside a transaction that transaction fails, as it should.
    void Abort() noexcept override {
        if (!started_) return;
        started_ = false;
        buffer_.clear();
        // Any failure here is not reported, since Abort must not throw.
        PQputCopyEnd(c_.raw(), "aborted");
        Drain();
    }

private:
    void Send() {
        if (buffer_.empty()) return;
        // PQputCopyData returns 1 once the data is queued; anything else throws with the
        // connection's message.
        if (PQputCopyData(c_.raw(), buffer_.data(), static_cast<int>(buffer_.size())) != 1)
            throw DbError(TrimTrailingNewline(PQerrorMessage(c_.raw())), sql_);
        buffer_.clear();
    }
    // Reads the results up to the end of the command; stops at a COPY state,
    // which would hand back the same result forever on a broken connection.
    void Drain() {
        // A null result means the command has finished.
        while (PGresult* r = PQgetResult(c_.raw())) {
            ExecStatusType st = PQresultStatus(r);
            PQclear(r);
            if (st == PGRES_COPY_IN || st == PGRES_COPY_OUT || st == PGRES_COPY_BOTH) break;
        }
    }
    PgConnection& c_;
    std::string sql_;
    std::string buffer_;
    bool started_ = false;
};

std::unique_ptr<BulkInserter::Impl> PgConnection::NewBulkInserter(std::string_view table,
                                                                  std::vector<std::string> columns) {
    // The columns' order here fixes the order in which each Add's values must come.
    std::string sql = "COPY " + dialect_.QuoteIdentifier(NormalizeTableName(table)) + " (";
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + dialect_.QuoteIdentifier(columns[i]);
    sql += ") FROM STDIN";
    return std::make_unique<PgBulk>(*this, sql);
}

}  // namespace

// Failure to connect or set up the session throws ConnectError from the constructor, so no
// Connection is returned then.
std::unique_ptr<Connection> OpenPostgres(const ConnectOptions& options) {
    return std::make_unique<PgConnection>(options);
}

}  // namespace db
