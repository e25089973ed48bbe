/*
 * Creates a fresh database for each test on SQLite or PostgreSQL and removes them all at process
 * exit. Create numbers each database from a process-wide counter and records its connect path in
 * the case's shared State, which Options and ConnectPath later read. It also registers each
 * temporary folder and PostgreSQL schema with one static Cleanup object, guarded by its mutex.
 * AvailableEngines always lists the two SQLite variants, adds PostgreSQL only when PAYSLIP_TEST_PG
 * is set and non-empty, and logs the list once per process.
 */
#include "support/TestDatabase.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>

#include "db/Schema.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// Atomic, so tests on several threads still get distinct database numbers; the first Create of the
// process gets 1.
std::atomic<int> g_counter{0};

// Removes what the tests created when the process ends.
struct Cleanup {
    std::vector<fs::path> dirs;
    std::vector<std::pair<std::string, std::string>> pgSchemas;  // base URI, schema
    std::mutex mutex;
    // Runs when the function-local static in Cleaner is destroyed at exit. Schemas are dropped
    // first, each over its own connection; a failing connection or DROP is swallowed so the rest
    // are still handled.
    ~Cleanup() {
        for (const auto& [uri, schema] : pgSchemas) {
            try {
                db::ConnectOptions o;
                o.connectPath = uri;
                auto c = db::Connection::Open(o);
                c->ExecuteRaw("DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE");
            } catch (...) {
            }
        }
        if (!std::getenv("PAYSLIP_KEEP_TEST_FILES")) {
            std::error_code ec;
            for (const auto& d : dirs) fs::remove_all(d, ec);
        }
    }
};

Cleanup& Cleaner() {
    static Cleanup c;
    return c;
}

std::string WithSearchPath(const std::string& uri, const std::string& schema) {
    std::string sep = uri.find('?') == std::string::npos ? "?" : "&";
    return uri + sep + "options=-csearch_path%3D" + schema;
}

}  // namespace

const std::string& TestTablePassword() {
    static const std::string p = "test-table-key";
    return p;
}

std::string MakeTempDir(const std::string& prefix) {
    std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the trailing XXXXXX in place, hence the writable buffer; the folder is
    // registered for removal only once it exists.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
    std::lock_guard<std::mutex> lock(Cleaner().mutex);
    Cleaner().dirs.emplace_back(tmpl);
    return tmpl;
}

db::ConnectOptions EngineCase::Options() const {
    db::ConnectOptions o;
    o.connectPath = state->lastPath;
    o.tablePassword = TestTablePassword();
    return o;
}

std::string EngineCase::ConnectPath() const { return state->lastPath; }

std::unique_ptr<db::Connection> EngineCase::Create(bool withSchema) const {
    static const std::string root = MakeTempDir("payslip-test");
    int n = ++g_counter;
    db::ConnectOptions o;
    o.tablePassword = TestTablePassword();
    o.create = true;
    if (name == "sqlite-file") {
        o.connectPath = root + "/db" + std::to_string(n) + ".db";
    } else if (name == "sqlite-folder") {
        o.connectPath = root + "/db" + std::to_string(n) + "/";
    } else {
        // Any name other than the two SQLite ones is taken as PostgreSQL. The process id keeps
        // parallel test processes on one server apart. The schema is registered before the test
        // connection opens, so it is dropped even if opening fails.
        const char* uri = std::getenv("PAYSLIP_TEST_PG");
        std::string schema = "t_" + std::to_string(getpid()) + "_" + std::to_string(n);
        db::ConnectOptions admin;
        admin.connectPath = uri;
        auto c = db::Connection::Open(admin);
        c->ExecuteRaw("CREATE SCHEMA \"" + schema + "\"");
        {
            std::lock_guard<std::mutex> lock(Cleaner().mutex);
            Cleaner().pgSchemas.emplace_back(uri, schema);
        }
        o.connectPath = WithSearchPath(uri, schema);
    }
    // Stored before opening; state is a shared_ptr, so every copy of this EngineCase sees the
    // path.
    state->lastPath = o.connectPath;
    auto conn = db::Connection::Open(o);
    if (withSchema) db::CreateSchema(*conn);
    return conn;
}

std::vector<EngineCase> AvailableEngines() {
    std::vector<EngineCase> engines;
    for (const char* n : {"sqlite-file", "sqlite-folder"}) engines.push_back({n, std::make_shared<EngineCase::State>()});
    const char* pg = std::getenv("PAYSLIP_TEST_PG");
    if (pg && *pg) engines.push_back({"postgresql", std::make_shared<EngineCase::State>()});
    static std::once_flag printed;
    std::call_once(printed, [&] {
        std::cerr << "[engines] ";
        for (size_t i = 0; i < engines.size(); ++i) std::cerr << (i ? ", " : "") << engines[i].name;
        std::cerr << (pg && *pg ? "" : " (PAYSLIP_TEST_PG not set: PostgreSQL skipped)") << "\n";
    });
    return engines;
}

}  // namespace testsupport
