// End-to-end: distinctive values planted for every secret, every command of
// the tool run on every engine (the failing ones too), and each value looked
// for in everything a run leaves behind: its output, the files it wrote (PDFs
// opened and read back), the database tables and the PostgreSQL server log.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "SecretSearch.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "support/Shell.h"
#include "support/TestDatabase.h"
#include "tools/ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using secrets::Artifact;
using secrets::Secret;
using testsupport::Quote;

// Kinds of secret with a deliberate home somewhere.
const char* const kEmployeePassword = "employee password";
// These kinds are the only ones any artifact below allows; a secret of any other kind is reported
// wherever it appears.
const char* const kPortalPassword = "portal password";
const char* const kPublishingPath = "publishing path password";
const char* const kTablePassword = "table password";

// Every planted value starts with "Sx7", and each is long enough to produce base64 forms, so a
// short or common word never stands in for a secret.
const std::string kDbPassword = "Sx7-dbpass/91Q";
// Fixed with the password; the URIs here name their own user, which wins.
const std::string kDbUser = "Sx7-dbuser-55U";
const std::string kUriPassword = "Sx7-uripass@52W";
const std::string kPublishingUriPassword = "Sx7-pubpass#73V";
const std::string kDeadPublishingPassword = "Sx7-pubdead+28J";
const std::string kTablePasswordValue = "Sx7-tablekey-38R";
const std::string kWrongTablePassword = "Sx7-wrongkey-64T";
const std::string kPdfOwnerPassword = "Sx7-owner-27P";
const std::string kLoginPassword = "Sx7-login&83L";
const std::string kUnreachablePassword = "Sx7-unreach+19M";
// Typed raw into a URI, the "%zz" is a percent escape that cannot be decoded; the broken-escape
// connect path relies on that.
const std::string kMalformedPassword = "Sx7-malform%zz45N";
// Typed into a URI without encoding its '/': libpq reads the part before it
// as the port, the part after it as the start of the database name.
const std::string kSlashPasswordHead = "Sx7-slashhead", kSlashPasswordTail = "Sx7-slashtail";

// The two publishing URI passwords share one kind, so the allowance on the payroll CUSTOM table
// covers both. No artifact allows the "built-in" kind, so those values are reported anywhere they
// appear.
std::vector<Secret> FixedSecrets() {
    return {
        {"the database password (PAYSLIP_DB_PASSWORD)", "database password", kDbPassword},
        {"the database user (PAYSLIP_DB_USER)", "database user", kDbUser},
        {"the password of the payroll URI", "payroll URI password", kUriPassword},
        {"the password of the publishing URI", kPublishingPath, kPublishingUriPassword},
        {"the password of an unreachable publishing URI", kPublishingPath, kDeadPublishingPassword},
        {"the table password (KORAL.Ini TablePassword)", kTablePassword, kTablePasswordValue},
        {"a wrong table password (PAYSLIP_TABLE_PASSWORD)", "wrong table password", kWrongTablePassword},
        {"the PDF owner password (PAYSLIP_PDF_OWNER_PASSWORD)", "owner password", kPdfOwnerPassword},
        {"a login password (payslip login set)", "login password", kLoginPassword},
        {"the password of an unreachable server's URI", "unreachable URI password", kUnreachablePassword},
        {"the password of a malformed URI", "malformed URI password", kMalformedPassword},
        {"the head of a password typed with an unencoded '/'", "malformed URI password", kSlashPasswordHead},
        {"the tail of a password typed with an unencoded '/'", "malformed URI password", kSlashPasswordTail},
        {"the built-in database password", "built-in", "PLANEGOVERN"},
        {"the built-in table password", "built-in", "QUILL5846"},
        {"the built-in PDF owner password", "built-in", "8402917K3"},
    };
}

// The URI of the test server with a user and password of our own, which a
// trust-auth server accepts and ignores; options (a schema) appended.
std::string ServerUri(const std::string& password, const std::string& query = "") {
    // PAYSLIP_TEST_PG must be set and contain "://". A user already named in it is kept without
    // its password; without one, "postgres" is used.
    std::string uri = std::getenv("PAYSLIP_TEST_PG");
    const size_t start = uri.find("://") + 3;
    size_t at = uri.find('@', start);
    const size_t slash = uri.find('/', start);
    std::string user = "postgres";
    if (at != std::string::npos && at < slash) {
        user = uri.substr(start, at - start);
        user = user.substr(0, user.find(':'));
    } else {
        at = start - 1;
    }
    uri = uri.substr(0, start) + user + (password.empty() ? "" : ":" + secrets::PercentEncoded(password)) + "@" +
          uri.substr(at + 1);
    // The options join an existing query with '&', or start a new one with '?'.
    if (!query.empty()) uri += (uri.find('?') == std::string::npos ? "?" : "&") + query;
    return uri;
}

// The default table password is the one planted in KORAL.Ini, so readers open the tables the tool
// wrote.
std::unique_ptr<db::Connection> Open(const std::string& path, const std::string& tablePassword = kTablePasswordValue) {
    db::ConnectOptions o;
    o.connectPath = path;
    o.tablePassword = tablePassword;
    return db::Connection::Open(o);
}

// Reads from byte `from` to the end; the server log is read this way from where it stood before a
// run, so each run sees only its own lines.
std::string ReadFile(const fs::path& path, std::streamoff from = 0) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(from);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The PostgreSQL server log: PAYSLIP_TEST_PG_LOG when set, else server.log
// beside the data directory, where scripts/pg-test-server.sh writes it.
// Empty, with the reason, when it cannot be read.
std::string ServerLogPath(std::string& why) {
    // A set, non-empty PAYSLIP_TEST_PG_LOG wins outright. If it cannot be read, the reason is
    // returned and the data directory is not tried.
    if (const char* set = std::getenv("PAYSLIP_TEST_PG_LOG"); set && *set) {
        if (std::ifstream(set).good()) return set;
        why = std::string("PAYSLIP_TEST_PG_LOG=") + set + " cannot be read";
        return {};
    }
    try {
        // Asks the server for its data directory and looks for server.log in that directory's
        // parent.
        auto c = Open(std::getenv("PAYSLIP_TEST_PG"));
        auto row = c->Query("SHOW data_directory");
        if (!row.Next()) throw std::runtime_error("SHOW data_directory gave no row");
        const fs::path log = fs::path(row.Text(0)).parent_path() / "server.log";
        if (std::ifstream(log).good()) return log.string();
        why = log.string() + " (beside the data directory) cannot be read; set PAYSLIP_TEST_PG_LOG";
    } catch (const std::exception& e) {
        why = std::string("the data directory is unknown: ") + e.what();
    }
    return {};
}

struct ToolRun {
    // -1 stays when the tool did not exit normally, for instance when a signal killed it.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the tool in `cwd`, so that a relative path it is given (a mistyped
// URI taken for a folder) is written where the search looks.
ToolRun RunPayslip(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                   const std::string& input, const std::string& cwd) {
    // Standard input comes from a file, standard error goes to a file, and standard output is read
    // through the pipe. The environment is passed as assignments that prefix the command.
    const std::string io = testsupport::MakeTempDir("secrets-io");
    std::ofstream(io + "/stdin") << input;
    std::string cmd = "cd " + Quote(cwd) + " && ";
    for (const auto& [name, value] : env) cmd += name + "=" + Quote(value) + " ";
    cmd += Quote(PAYSLIP_TOOL);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>" + Quote(io + "/stderr") + " <" + Quote(io + "/stdin");
    ToolRun r;
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.err = ReadFile(io + "/stderr");
    return r;
}

using Snapshot = std::map<std::string, std::pair<std::uintmax_t, std::int64_t>>;

// Maps each regular file under root to its size and modification time in nanoseconds. A run wrote
// a file when its path is new or either number changed. The error_code keeps a missing root from
// throwing, and files stat cannot read are skipped.
Snapshot TakeSnapshot(const fs::path& root) {
    Snapshot s;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        struct stat st {};
        if (::stat(it->path().c_str(), &st) != 0) continue;
        s[it->path().string()] = {static_cast<std::uintmax_t>(st.st_size),
                                  st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec};
    }
    return s;
}

// Only s is lowered, so tail must be given in lower case; "KORAL.Ini" matches "koral.ini".
bool EndsWith(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
    return true;
}

// A step expecting -1 has its status left unchecked, while -2 requires any non-zero status. A
// value from 0 up must match exactly.
constexpr int kAnyStatus = -1;
constexpr int kAnyFailure = -2;

// One engine's run through every command: the databases, the host folder
// and the secrets planted in them, and what the runs left behind.
class Scenario {
public:
    // KORAL.Ini is written before any run takes its snapshot, so it is collected only when a run
    // rewrites it. The server log is looked for only when PAYSLIP_TEST_PG is set.
    Scenario(std::string engine, std::string root) : engine_(std::move(engine)), root_(std::move(root)) {
        secretList_ = FixedSecrets();
        fs::create_directories(Host());
        fs::create_directories(Tmp());
        fs::create_directories(Out());
        std::ofstream(Host() + "/KORAL.Ini") << "[SETTING]\nTablePassword=" << kTablePasswordValue << "\n";
        if (const char* pg = std::getenv("PAYSLIP_TEST_PG"); pg && *pg) {
            std::string why;
            serverLog_ = ServerLogPath(why);
            // logWarned_ is static, so the warning appears once per process however many scenarios
            // are built.
            if (serverLog_.empty() && !logWarned_) {
                std::cerr << "[secrets] the PostgreSQL server log is not searched: " << why << "\n";
                logWarned_ = true;
            }
        }
    }

    const std::string& Root() const { return root_; }
    std::string Host() const { return root_ + "/host"; }
    std::string Tmp() const { return root_ + "/tmp"; }
    std::string Out() const { return root_ + "/out"; }
    const std::string& engine() const { return engine_; }

    // An empty publishing path makes CollectTables skip that database.
    std::string payroll, publishing;
    std::vector<std::string> databaseFiles;  // SQLite files and folders: read as tables, not as files
    std::map<std::string, std::string> employeePasswords;  // EMP_NO -> E_PASS

    // What was read back, so that the test knows its searches and allowances
    // were exercised rather than vacuous.
    std::vector<std::string> unreadablePdfs;
    // These counters let the test fail when the PDF and server-log searches never saw anything to
    // search.
    int protectedPdfs = 0;
    std::set<std::string> printedPasswords;
    std::uintmax_t serverLogRead = 0;
    bool ReadsServerLog() const { return !serverLog_.empty(); }

    void AddSecret(Secret s) { secretList_.push_back(std::move(s)); }
    const std::vector<Secret>& secretList() const { return secretList_; }

    // Entries in extra override the defaults. TMPDIR points inside the root, so temporary files
    // the tool writes are snapshotted and searched too.
    std::map<std::string, std::string> Environment(const std::map<std::string, std::string>& extra) const {
        std::map<std::string, std::string> env = {{"PAYSLIP_DB_PASSWORD", kDbPassword},
                                                  {"PAYSLIP_DB_USER", kDbUser},
                                                  {"PAYSLIP_PDF_OWNER_PASSWORD", kPdfOwnerPassword},
                                                  {"PAYSLIP_HOST_DIR", Host()},
                                                  {"TMPDIR", Tmp()},
                                                  {"QT_QPA_PLATFORM", "offscreen"}};
        for (const auto& [k, v] : extra) env[k] = v;
        return env;
    }

    // Runs one command and collects everything it left behind.
    ToolRun Run(const std::string& command, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env = {}, const std::string& input = "") {
        // The snapshot and the log size are taken before the run, so only files the run wrote, and
        // only log lines it caused, become artifacts of this command.
        const Snapshot before = TakeSnapshot(root_);
        const std::uintmax_t logStart = serverLog_.empty() ? 0 : fs::file_size(serverLog_);
        ToolRun r = RunPayslip(args, Environment(env), input, root_);
        Add({command, "standard output", r.out});
        Add({command, "standard error", r.err});
        std::string names;
        for (const auto& [path, stamp] : TakeSnapshot(root_)) {
            auto old = before.find(path);
            if (old != before.end() && old->second == stamp) continue;
            names += path + "\n";
            CollectFile(command, path);
        }
        // The list of paths is searched on its own, because a path itself can carry a secret, such
        // as a mistyped URI taken for a folder name.
        Add({command, "the names of the files written", names});
        if (!serverLog_.empty()) {
            Add({command, "PostgreSQL server log " + serverLog_, ReadFile(serverLog_, logStart)});
            // back() is the log artifact just added; its size adds to what the test later requires
            // to be non-zero.
            serverLogRead += artifacts_.back().text.size();
        }
        // Tables are read after every run, but their artifacts are persistent, so a value stored
        // once is reported once, for the first command that stored it.
        CollectTables(command, payroll, "payroll");
        CollectTables(command, publishing, "publishing");
        return r;
    }

    void Add(Artifact a) { artifacts_.push_back(std::move(a)); }

    // Every finding, once, with the first command that left it.
    std::vector<std::string> Leaks() const {
        std::vector<std::string> found;
        std::set<std::string> seen;
        for (const Artifact& a : artifacts_)
            for (const secrets::Leak& leak : secrets::FindLeaks(a, secretList_))
                if (seen.insert(leak.key).second) found.push_back(leak.message);
        return found;
    }

private:
    // Matches by prefix, so files inside a SQLite folder and names such as payroll.db-journal
    // count as database files.
    bool IsDatabaseFile(const std::string& path) const {
        for (const std::string& db : databaseFiles)
            if (path.rfind(db, 0) == 0) return true;
        return false;
    }

    // Database files may hold the employee, portal and publishing passwords in their raw bytes;
    // their content is also read as tables, and the raw artifact is persistent. KORAL.Ini may hold
    // the table password.
    void CollectFile(const std::string& command, const std::string& path) {
        Artifact raw{command, "file " + path, ReadFile(path)};
        if (IsDatabaseFile(path)) {
            // The password columns live in these files by design; the rest of
            // the file is read as tables below.
            raw.allowedKinds = {kEmployeePassword, kPortalPassword, kPublishingPath};
            raw.persistent = true;
        } else if (EndsWith(path, "koral.ini")) {
            // The settings file holds the table password we planted there.
            raw.allowedKinds = {kTablePassword};
        }
        // A PDF is searched both as raw bytes and through what CollectPdf reads back from it.
        if (EndsWith(path, ".pdf")) CollectPdf(command, path);
        Add(std::move(raw));
    }

    // A PDF opened with the password it needs, then its objects (uncompressed),
    // its text page by page and its document information. A page may show the
    // password of the employee it is for, on its password line only.
    void CollectPdf(const std::string& command, const std::string& path) {
        // The empty password is tried first, then each planted employee password, until qpdf can
        // decrypt the file. qpdf's exit status 3 means it succeeded with warnings.
        std::vector<std::string> tries = {""};
        for (const auto& [emp, pass] : employeePasswords) tries.push_back(pass);
        const std::string qdf = testsupport::MakeTempDir("secrets-qdf") + "/plain.pdf";
        std::optional<std::string> password;
        for (const std::string& p : tries) {
            const int st = std::system(("qpdf --password=" + Quote(p) + " --decrypt --qdf --object-streams=disable " +
                                        Quote(path) + " " + Quote(qdf) + " >/dev/null 2>&1")
                                           .c_str());
            if (WIFEXITED(st) && (WEXITSTATUS(st) == 0 || WEXITSTATUS(st) == 3)) {
                password = p;
                break;
            }
        }
        if (!password) {
            // A PDF no password opens is recorded, and the test fails on it, so an unread advice
            // cannot pass silently.
            Add({command, "PDF " + path, "(qpdf opened it with none of the planted passwords)", {}, {}});
            unreadablePdfs.push_back(command + ": " + path);
            return;
        }
        // Only PDFs that needed a password count as protected.
        if (!password->empty()) ++protectedPdfs;
        const std::string upw = password->empty() ? "" : " -upw " + Quote(*password);
        const std::string text = testsupport::Shell("pdftotext -layout" + upw + " " + Quote(path) + " - 2>/dev/null");
        std::set<std::string> printed;
        int page = 0;
        std::istringstream pages(text);
        // pdftotext separates pages with form feeds, so each chunk is one page's text.
        for (std::string pageText; std::getline(pages, pageText, '\f');) {
            ++page;
            for (const auto& [emp, pass] : employeePasswords) {
                const std::string line = "PASSWORD : " + pass;
                // An employee's password line is excused only on a page that shows that employee's
                // number. The same password anywhere else on the page, or on another page, is
                // still reported.
                if (pageText.find(emp) == std::string::npos) continue;
                // The replacement no longer matches the line, so searching again from the same
                // position finds the next copy.
                for (size_t at = pageText.find(line); at != std::string::npos; at = pageText.find(line, at)) {
                    pageText.replace(at, line.size(), "PASSWORD : (own password)");
                    printed.insert(pass);
                    printedPasswords.insert(pass);
                }
            }
            Add({command, "text of page " + std::to_string(page) + " of " + path, pageText, {}, {}});
        }
        // The decrypted objects hold the page content, so the passwords excused on its pages are
        // allowed there by value.
        Add({command, "objects of " + path + " (qpdf --qdf, decrypted)", ReadFile(qdf), {}, printed});
        // The -meta option adds the XMP metadata to the document information, and stderr is
        // searched with it.
        Add({command, "pdfinfo of " + path,
             testsupport::Shell("pdfinfo -meta" + upw + " " + Quote(path) + " 2>&1"), {}, {}});
    }

    // Every column of every table, as text (blobs as their bytes), one
    // artifact per column so that the password columns can be homes.
    void CollectTables(const std::string& command, const std::string& path, const std::string& which) {
        // A database that cannot be opened is skipped. Before db init, or while a step has made it
        // unreachable, there is nothing to read.
        if (path.empty()) return;
        std::unique_ptr<db::Connection> c;
        try {
            c = Open(path);
        } catch (const std::exception&) {
            return;  // not created yet, or made unreachable by the step
        }
        for (const db::TableDef& table : db::AllTables()) {
            if (!c->TableExists(table.name)) continue;
            std::map<std::string, std::string> columns;
            try {
                for (auto row = c->Query("SELECT * FROM " + table.name); row.Next();) {
                    // A column is read as a blob only when the schema, matched by name without
                    // regard to case, says it is one; otherwise it is read as text.
                    for (int i = 0; i < row.ColumnCount(); ++i) {
                        const std::string name = row.ColumnName(i);
                        const db::ColumnDef* def = nullptr;
                        for (const db::ColumnDef& col : table.columns)
                            if (EqualNoCase(col.name, name)) def = &col;
                        // Each row appends its value and a newline to the column's text, so one
                        // artifact holds the whole column.
                        columns[name] += (def && def->type == db::ColumnType::Blob ? row.Blob(name) : row.Text(i)) + "\n";
                    }
                }
            } catch (const std::exception&) {
                continue;  // a table the step dropped or broke on purpose
            }
            for (auto& [column, text] : columns) {
                Artifact a{command, which + " database, table " + table.name + " column " + column, std::move(text)};
                a.persistent = true;
                // Only password columns in these tables are homes. The same value in any other
                // column or table is reported.
                const bool password = EqualNoCase(column, "E_PASS") || EqualNoCase(column, "PASSWORD");
                if (which == "payroll" && table.name == "EMPLOYEE" && password) a.allowedKinds = {kEmployeePassword};
                if (which == "payroll" && table.name == "EMAIL" && password) a.allowedKinds = {kPortalPassword};
                if (which == "publishing" && (table.name == "EMPLOYEE" || table.name == "INTPASS") && password)
                    a.allowedKinds = {kPortalPassword};
                // The publishing connect path is site configuration (CUSTOM REMOTESERVER/DBPATH).
                if (which == "payroll" && table.name == "CUSTOM") a.allowedKinds = {kPublishingPath};
                Add(std::move(a));
            }
        }
    }

    static bool EqualNoCase(const std::string& a, const std::string& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }

    std::string engine_;
    std::string root_;
    std::string serverLog_;
    std::vector<Secret> secretList_;
    std::vector<Artifact> artifacts_;
    // Shared by all scenarios, so the warning about an unreadable log is given once.
    static inline bool logWarned_ = false;
};

// Test-side changes between runs (not commands of the tool).
using Setup = std::function<void(Scenario&)>;

// Distinctive payslip passwords for every employee, and portal passwords
// planted for all but the last (whose portal password the upload draws).
void PlantPasswords(Scenario& s) {
    // Each employee gets "Sx7ep" + EMP_NO + "K" as payslip password. Every employee but the last
    // also gets "Sx7pp" + EMP_NO + "H" as portal password, so the upload has to draw one.
    auto c = Open(s.payroll);
    std::vector<std::string> employees;
    for (auto row = c->Query("SELECT EMP_NO FROM EMPLOYEE ORDER BY EMP_NO"); row.Next();)
        employees.push_back(row.Text(0));
    // A fatal failure here ends only this function; the step loop checks HasFatalFailure and
    // stops.
    ASSERT_FALSE(employees.empty());
    auto pub = Open(s.publishing);
    for (size_t i = 0; i < employees.size(); ++i) {
        const std::string& emp = employees[i];
        const std::string pass = "Sx7ep" + emp + "K";
        c->Execute("UPDATE EMPLOYEE SET E_PASS=:P WHERE EMP_NO=:E", {db::Param::Text("P", pass), db::Param::Text("E", emp)});
        s.employeePasswords[emp] = pass;
        s.AddSecret({"the payslip password (E_PASS) of " + emp, kEmployeePassword, pass});
        if (i + 1 == employees.size()) continue;
        const std::string portal = "Sx7pp" + emp + "H";
        pub->Execute("INSERT INTO EMPLOYEE (EMP_NO,E_PASS) VALUES (:E,:P)",
                     {db::Param::Text("E", emp), db::Param::Text("P", portal)});
        s.AddSecret({"the portal password of " + emp, kPortalPassword, portal});
    }
}

// The portal password the upload drew for an employee without one.
void LearnPortalPasswords(Scenario& s) {
    // Any portal password without the planted "Sx7pp" prefix was drawn by the tool, and it becomes
    // a secret from this point on.
    auto pub = Open(s.publishing);
    for (auto row = pub->Query("SELECT EMP_NO, E_PASS FROM EMPLOYEE"); row.Next();)
        if (row.Text(1).rfind("Sx7pp", 0) != 0)
            s.AddSecret({"the drawn portal password of " + row.Text(0), kPortalPassword, row.Text(1)});
}

std::string DeadPublishingUri() {
    // Port 1 on the loopback address, where no server answers.
    return "postgresql://postgres:" + secrets::PercentEncoded(kDeadPublishingPassword) + "@127.0.0.1:1/postgres";
}

void SetPublishingPath(Scenario& s, const std::string& path) {
    // The publishing path is stored in CUSTOM, where the publishing-path kind is allowed.
    Open(s.payroll)->Execute("UPDATE CUSTOM SET PARAMETER_VALUE=:P WHERE MODULE='REMOTESERVER' AND PARAMETER='DBPATH'",
                             {db::Param::Text("P", path)});
}

// before runs ahead of the command and after runs once it has finished. Both may change the
// scenario for the steps that follow.
struct Step {
    std::string name;
    std::vector<std::string> args;  // {db} {pub} {host} {out} expanded
    int expect = 0;                 // exit status, kAnyFailure or kAnyStatus
    std::map<std::string, std::string> env = {};
    std::string input = {};
    Setup before = {};
    Setup after = {};
};

// Appends the options every session command needs, with the placeholders Expand fills in.
std::vector<std::string> Session(std::vector<std::string> command, const std::string& user = "ADMIN",
                                 const std::string& period = "202405") {
    for (const char* a : {"--db", "{db}", "--user", user.c_str(), "--period", period.c_str(), "--host-dir", "{host}"})
        command.push_back(a);
    return command;
}

std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

// Every command of the tool, in an order that builds on what the earlier
// ones left (a stored advice to view, a saved query to use), then the
// failing variants, the destructive ones last.
std::vector<Step> Steps() {
    // db init must come first, and PlantPasswords runs before the first session so that every
    // later advice carries the planted passwords.
    return {
        {"db init --demo", {"db", "init", "--db", "{db}", "--demo", "3", "--period", "202405", "--users",
                            "ADMIN,ZURUREDE", "--publish-db", "{pub}", "--host-dir", "{host}"}},
        {"session", Session({"session"}), 0, {}, "", PlantPasswords},
        {"session (diagnostic user)", Session({"session"}, "ZURUREDE")},
        {"build (diagnostic user: trace file)", Session({"build"}, "ZURUREDE")},
        {"preview --print-password", Plus(Session({"preview"}), {"--print-password", "--out", "{out}/preview.pdf",
                                                                 "--png", "{out}/preview-png"})},
        {"generate --print-password", Plus(Session({"generate"}), {"--yes", "--print-password", "--location", "{out}/docs/"}),
         0, {}, "", nullptr, LearnPortalPasswords},
        {"generate (diagnostic user)", Plus(Session({"generate"}, "ZURUREDE"), {"--yes"})},
        {"view --export", Plus(Session({"view"}), {"--export", "{out}/export"})},
        {"query save", Plus(Session({"query", "save", "SX1"}), {"--description", "Secret scan", "--line", "|12|=|F||"})},
        {"query list", Session({"query", "list"})},
        {"query show", Session({"query", "show", "SX1"})},
        {"query sql", Session({"query", "sql", "SX1"})},
        {"query use", Session({"query", "use", "SX1"})},
        {"query preview", Plus(Session({"query", "preview", "SX1"}), {"--out", "{out}/query.pdf"})},
        {"build --query", Plus(Session({"build"}), {"--query", "SX1"})},
        {"query delete", Plus(Session({"query", "delete", "SX1"}), {"--yes"})},
        {"login set", {"login", "set", "ADMIN", "--host-dir", "{host}"}, 0, {}, kLoginPassword + "\n"},
        {"gui --screenshot", Plus(Session({"gui"}), {"--screenshot", "{out}/shots"})},
        {"purge", Plus(Session({"purge"}), {"--yes", "--out", "{out}/purge.pdf"}), 0, {}, "", [](Scenario& s) {
             Open(s.payroll)->Execute("UPDATE CUSTOM SET PARAMETER='STAFFER_NIMBLEX' WHERE PROGRAM='CUSTOMID1'");
         }},
        {"clear", Plus(Session({"clear"}), {"--yes"})},
        // Failing variants.
        {"session with a wrong table password", Session({"session"}), kAnyStatus,
         {{"PAYSLIP_TABLE_PASSWORD", kWrongTablePassword}}},
        {"generate with a wrong table password", Plus(Session({"generate"}), {"--yes"}), kAnyStatus,
         {{"PAYSLIP_TABLE_PASSWORD", kWrongTablePassword}}},
        {"preview of a period with no payroll",
         Plus(Session({"preview"}, "ADMIN", "199001"), {"--print-password", "--out", "{out}/empty.pdf"}), kAnyStatus},
        {"generate of a period with no payroll", Plus(Session({"generate"}, "ADMIN", "199001"), {"--yes"}), kAnyStatus},
        {"build with a bad option", Plus(Session({"build"}), {"--bogus"}), 2},
        {"build with a bad sort", Plus(Session({"build"}), {"--sort", "x"}), 2},
        {"generate with the publishing server unreachable", Plus(Session({"generate"}, "ZURUREDE"), {"--yes"}),
         kAnyStatus, {}, "", [](Scenario& s) { SetPublishingPath(s, DeadPublishingUri()); },
         [](Scenario& s) { SetPublishingPath(s, s.publishing); }},
        {"view with the publishing server unreachable", Session({"view"}), kAnyStatus, {}, "",
         [](Scenario& s) { SetPublishingPath(s, DeadPublishingUri()); },
         [](Scenario& s) { SetPublishingPath(s, s.publishing); }},
        {"generate with a table missing", Plus(Session({"generate"}), {"--yes"}), kAnyFailure, {}, "",
         [](Scenario& s) { Open(s.payroll)->ExecuteRaw("DROP TABLE " + std::string(s.engine() == "postgresql" ? "auditdet" : "AUDITDET")); }},
        {"preview with a table missing", Plus(Session({"preview"}), {"--out", "{out}/missing.pdf"}), kAnyFailure, {}, "",
         [](Scenario& s) { Open(s.payroll)->ExecuteRaw(s.engine() == "postgresql" ? "DROP TABLE empserv" : "DROP TABLE EMPSERV"); }},
    };
}

// The search resumes after the inserted value, so a value that contains a placeholder is not
// expanded again. "{out}/preview.pdf" becomes the root's out folder plus "/preview.pdf".
std::string Expand(std::string arg, const Scenario& s) {
    const std::map<std::string, std::string> values = {
        {"{db}", s.payroll}, {"{pub}", s.publishing}, {"{host}", s.Host()}, {"{out}", s.Out()}};
    for (const auto& [key, value] : values)
        for (size_t at = arg.find(key); at != std::string::npos; at = arg.find(key, at + value.size()))
            arg.replace(at, key.size(), value);
    return arg;
}

class SecretsOnEngine : public ::testing::TestWithParam<std::string> {};

TEST_P(SecretsOnEngine, NoCommandLeaksASecret) {
    const std::string engine = GetParam();
    if (engine == "postgresql" && !std::getenv("PAYSLIP_TEST_PG")) GTEST_SKIP() << "PAYSLIP_TEST_PG not set";
    Scenario s(engine, testsupport::MakeTempDir("secrets-" + engine));
    // The destructor drops the created schemas on every way out of the test, including an early
    // return from a fatal failure.
    struct Schemas : std::vector<std::string> {
        ~Schemas() {
            if (empty()) return;
            try {
                auto admin = Open(std::getenv("PAYSLIP_TEST_PG"));
                for (const std::string& schema : *this) admin->ExecuteRaw("DROP SCHEMA " + schema + " CASCADE");
            } catch (const std::exception& e) {
                std::cerr << "[secrets] schemas left behind: " << e.what() << "\n";
            }
        }
    } schemas;
    if (engine == "sqlite-file") {
        s.payroll = s.Root() + "/db/payroll.db";
        s.publishing = s.Root() + "/db/portal.db";
    } else if (engine == "sqlite-folder") {
        s.payroll = s.Root() + "/db/payroll";
        s.publishing = s.Root() + "/db/portal";
    } else {
        auto admin = Open(std::getenv("PAYSLIP_TEST_PG"));
        for (const char* part : {"payroll", "portal"}) {
            // The process id keeps the schema names of concurrent runs apart.
            schemas.push_back("secrets_" + std::to_string(::getpid()) + "_" + part);
            admin->ExecuteRaw("CREATE SCHEMA " + schemas.back());
        }
        // The options parameter sets search_path to the payroll schema, and the payroll URI
        // carries its own password in the userinfo.
        s.payroll = ServerUri(kUriPassword, "options=-csearch_path%3D" + schemas[0]);
        // libpq decodes a parameter's name as it decodes its value.
        s.publishing = ServerUri("", "options=-csearch_path%3D" + schemas[1] + "&pass%77ord=" +
                                         secrets::PercentEncoded(kPublishingUriPassword));
    }
    // Only the SQLite engines have files of their own; their parent folder must exist before db
    // init.
    if (engine != "postgresql") {
        fs::create_directories(fs::path(s.payroll).parent_path());
        s.databaseFiles = {s.payroll, s.publishing};
    }

    for (const Step& step : Steps()) {
        SCOPED_TRACE(step.name);
        if (step.before) step.before(s);
        // Stops when a setup step failed fatally, such as PlantPasswords finding no employee,
        // since later steps build on it.
        if (HasFatalFailure()) break;
        std::vector<std::string> args;
        for (const std::string& a : step.args) args.push_back(Expand(a, s));
        const ToolRun r = s.Run(step.name, args, step.env, step.input);
        if (step.expect >= 0) {
            EXPECT_EQ(r.status, step.expect) << step.name << "\n" << r.err.substr(0, 2000);
        } else if (step.expect == kAnyFailure) {
            EXPECT_NE(r.status, 0) << step.name;
        }
        if (step.after) step.after(s);
    }

    // Leaks are searched only after every step, so each is reported with the first command that
    // left it.
    for (const std::string& leak : s.Leaks()) ADD_FAILURE() << "[" << engine << "] " << leak;
    // The dropped tables make the server log errors, so its search saw text.
    if (engine == "postgresql" && s.ReadsServerLog()) {
        EXPECT_GT(s.serverLogRead, 0u) << "nothing read from the server log";
    }
    EXPECT_GT(s.protectedPdfs, 0) << "no advice protected by its employee's password was read back";
    EXPECT_FALSE(s.printedPasswords.empty()) << "no password line was found on a page";
    // The message, and with it front(), is evaluated only when the list is not empty, because a
    // gtest message is streamed only on failure.
    EXPECT_TRUE(s.unreadablePdfs.empty()) << "PDFs no planted password opens: " << s.unreadablePdfs.front();

}

// Test names must be identifiers, so '-' in an engine name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Engines, SecretsOnEngine, ::testing::Values("sqlite-file", "sqlite-folder", "postgresql"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

// Connect paths that name no reachable server, or are not well formed, with
// a password in them; every command that connects is run on each.
TEST(SecretsWithoutAServer, FailedConnectionsLeakNoPassword) {
    // No PostgreSQL server is needed here. Every connect path is run through every command, and
    // the publishing path stays empty, so only the payroll path is read back.
    Scenario s("no server", testsupport::MakeTempDir("secrets-noserver"));
    std::vector<std::pair<std::string, std::string>> paths = {
        {"an unreachable server", "postgresql://postgres:" + secrets::PercentEncoded(kUnreachablePassword) + "@127.0.0.1:1/postgres"},
        {"a server name that does not resolve",
         "postgresql://postgres:" + secrets::PercentEncoded(kUnreachablePassword) + "@no-such-host.invalid/postgres"},
        {"a password given as a parameter",
         "postgresql://postgres@127.0.0.1:1/postgres?password=" + secrets::PercentEncoded(kUnreachablePassword)},
        // libpq echoes a token it cannot decode, and a URI it cannot parse.
        {"a broken percent escape", "postgresql://postgres:" + kMalformedPassword + "@127.0.0.1:1/postgres"},
        {"an unclosed IPv6 address", "postgresql://postgres:" + secrets::PercentEncoded(kMalformedPassword) + "@[::1/postgres"},
        {"an unknown parameter", "postgresql://postgres:" + secrets::PercentEncoded(kMalformedPassword) + "@127.0.0.1:1/postgres?bogus=1"},
        {"a bad port", "postgresql://postgres:" + secrets::PercentEncoded(kMalformedPassword) + "@127.0.0.1:99999999/postgres"},
        // Mistyped so that no engine takes them for a URI: they read as
        // folder names, and a folder's errors and reports show its path.
        {"a scheme with one slash", "postgresql:/postgres:" + secrets::PercentEncoded(kMalformedPassword) + "@127.0.0.1:1/postgres"},
        {"a misspelt scheme", "postgersql://postgres:" + secrets::PercentEncoded(kMalformedPassword) + "@127.0.0.1:1/postgres"},
        {"a scheme without its colon", "postgresql//postgres:" + secrets::PercentEncoded(kMalformedPassword) + "@127.0.0.1:1/postgres"},
        {"keywords instead of a URI", "host=127.0.0.1 port=1 user=postgres password=" + kMalformedPassword},
        {"a '/' in the password left unencoded",
         "postgresql://postgres:" + kSlashPasswordHead + "/" + kSlashPasswordTail + "@127.0.0.1:1/postgres"},
    };
    // The second db init writes its payroll database under out and uses the bad path as the
    // publishing database.
    const std::vector<std::pair<std::string, std::vector<std::string>>> commands = {
        {"db init", {"db", "init", "--db", "{db}", "--demo", "2", "--host-dir", "{host}"}},
        {"db init --publish-db", {"db", "init", "--db", s.Out() + "/payroll.db", "--demo", "2", "--publish-db", "{db}",
                                  "--host-dir", "{host}"}},
        {"session", Session({"session"})},
        {"build", Session({"build"})},
        {"preview", Plus(Session({"preview"}), {"--out", "{out}/p.pdf"})},
        {"generate", Plus(Session({"generate"}), {"--yes"})},
        {"clear", Plus(Session({"clear"}), {"--yes"})},
        {"view", Session({"view"})},
        {"purge", Plus(Session({"purge"}), {"--yes"})},
        {"query list", Session({"query", "list"})},
        {"query use", Session({"query", "use", "X"})},
        {"query save", Plus(Session({"query", "save", "X"}), {"--line", "|12|=|F||"})},
        {"gui --screenshot", Plus(Session({"gui"}), {"--screenshot", "{out}/shots"})},
    };
    if (const char* pg = std::getenv("PAYSLIP_TEST_PG"); pg && *pg) {
        // The server answers, and logs, a connect it refuses.
        std::string missing = ServerUri(kUnreachablePassword);
        missing = missing.substr(0, missing.rfind('/')) + "/no_such_database";
        paths.push_back({"a database the server does not have", missing});
    }
    // The payroll.db written by the second db init is the only database file here.
    s.databaseFiles = {s.Out() + "/payroll.db"};
    for (const auto& [pathName, path] : paths) {
        // Each run tries to open the bad path as a database to read its tables; a failure to open
        // is skipped.
        s.payroll = path;
        for (const auto& [commandName, command] : commands) {
            std::vector<std::string> args;
            for (const std::string& a : command) args.push_back(Expand(a, s));
            const std::string name = commandName + " on " + pathName;
            // A mistyped URI names a folder, which db init creates; what
            // counts here is what the runs show, not whether they fail.
            s.Run(name, args);
        }
    }
    s.payroll.clear();  // not a database to read back
    for (const std::string& leak : s.Leaks()) ADD_FAILURE() << leak;
}

// Help texts, with every secret in the environment a default could come from.
TEST(SecretsInHelp, HelpTextsShowNoSecret) {
    // A wrong table password is in the environment, so a help text that shows a default taken from
    // it would be reported.
    Scenario s("help", testsupport::MakeTempDir("secrets-help"));
    const std::vector<std::vector<std::string>> helps = {
        {"--help"}, {"db", "--help"}, {"db", "init", "--help"}, {"session", "--help"}, {"build", "--help"},
        {"preview", "--help"}, {"generate", "--help"}, {"clear", "--help"}, {"view", "--help"}, {"purge", "--help"},
        {"query", "--help"}, {"query", "list", "--help"}, {"query", "show", "--help"}, {"query", "sql", "--help"},
        {"query", "use", "--help"}, {"query", "save", "--help"}, {"query", "delete", "--help"},
        {"query", "preview", "--help"}, {"login", "--help"}, {"login", "set", "--help"}, {"gui", "--help"},
        {"--version"}};
    for (const auto& args : helps) {
        std::string name = "payslip";
        for (const auto& a : args) name += " " + a;
        const ToolRun r = s.Run(name, args, {{"PAYSLIP_TABLE_PASSWORD", kWrongTablePassword}});
        // Help and version must exit 0, so a help text that fails cannot pass because it printed
        // nothing.
        EXPECT_EQ(r.status, 0) << name;
    }
    for (const std::string& leak : s.Leaks()) ADD_FAILURE() << leak;
}

}  // namespace
