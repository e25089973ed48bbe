/*
 * Shared helpers for the benchmark programs: wall-clock timing, a session and run parameters for
 * the demo's ADMIN user over all employees, memory figures read from /proc, a bulk-insert floor
 * measurement, and DemoDatabase, which builds a fresh demo payroll on an SQLite file, an SQLite
 * folder or a new PostgreSQL schema. Both constructors settle the engine and call Create, which
 * clears any old target, opens the connection, creates the tables and times only the demo
 * generation. SizeBytes measures either the schema's relations or the files on disk. The
 * destructor closes the connection before dropping the schema over a separate admin connection.
 */
#include "BenchDemo.h"

#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "db/BulkInserter.h"
#include "db/Schema.h"
#include "demo/DemoGenerator.h"

namespace bench {

// Elapsed steady-clock time as fractional seconds, e.g. 1500 ms gives 1.5.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

host::TSessionContext AdminSession(const std::string& period) {
    host::TSessionContext session;
    session.UserId = "ADMIN";
    session.Period = period;
    // The year is the period's first four characters, e.g. "202405" gives "2024"; a shorter period
    // is taken whole.
    session.Year = period.substr(0, 4);
    session.Cycle = "E";
    return session;
}

run::RunParameters WholeEmployeeRange(db::Connection& c) {
    run::RunParameters run;
    run.DBRadioGroupSort = 0;
    // MIN and MAX of EMP_NO become the two ends of the lookup range, so the run spans every
    // employee in the column's own ordering.
    auto range = c.Query("SELECT MIN(EMP_NO) AS A, MAX(EMP_NO) AS B FROM EMPLOYEE");
    range.Next();
    run.wwDBLookupComboDlg1 = range.Text("A");
    run.wwDBLookupComboDlg2 = range.Text("B");
    return run;
}

long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + std::string(key).size(), nullptr, 10);
    // Also reached when the status file cannot be opened, since the loop then reads nothing.
    return -1;
}

DemoDatabase::DemoDatabase(const std::string& name, int employees, const std::string& period,
                           const std::string& dir, const std::string& pg)
    : pg_(pg) {
    // An empty pg selects a single SQLite file, any other value PostgreSQL; this constructor never
    // makes the folder engine.
    Create(name, pg.empty() ? "sqlite-file" : "postgresql", employees, period, dir);
}

DemoDatabase::DemoDatabase(const std::string& name, const std::string& engine, int employees,
                           const std::string& period, const std::string& dir, const std::string& pg)
    : pg_(engine == "postgresql" ? pg : std::string()) {
    // Checked before Create, so nothing is removed or created for a bad request.
    if (engine == "postgresql" && pg.empty()) throw std::runtime_error("postgresql needs a server URI");
    Create(name, engine, employees, period, dir);
}

void DemoDatabase::Create(const std::string& name, const std::string& engine, int employees,
                          const std::string& period, const std::string& dir) {
    db::ConnectOptions open;
    open.create = true;
    if (engine == "sqlite-file") {
        // The file name carries the size, e.g. dir "/tmp/x", name "paint", 300 employees gives
        // "/tmp/x/paint-300.db"; removing it first means every run starts from an empty database.
        open.connectPath = dir + "/" + name + "-" + std::to_string(employees) + ".db";
        std::filesystem::remove(open.connectPath);
        path_ = open.connectPath;
    } else if (engine == "sqlite-folder") {
        // The trailing slash marks a folder target, and remove_all clears a leftover folder with
        // everything in it.
        open.connectPath = dir + "/" + name + "-" + std::to_string(employees) + "/";
        open.tablePassword = kBenchTablePassword;
        std::filesystem::remove_all(open.connectPath);
        path_ = open.connectPath;
    } else if (engine == "postgresql") {
        // The process id keeps concurrent runs on one server in separate schemas.
        schema_ = name + "_" + std::to_string(getpid());
        db::ConnectOptions admin;
        admin.connectPath = pg_;
        // The admin connection lives only for this statement, so it is closed before the working
        // connection opens.
        db::Connection::Open(admin)->ExecuteRaw("CREATE SCHEMA " + schema_);
        // "%3D" is a URL-encoded '=', so the server sets search_path to the new schema and every
        // unqualified table lands there; '&' is used when the URI already has a query part.
        open.connectPath =
            pg_ + (pg_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_;
    } else {
        throw std::runtime_error("unknown engine " + engine);
    }
    connection_ = db::Connection::Open(open);
    db::CreateSchema(*connection_);
    // The clock starts after CreateSchema, so generateSeconds_ covers the generation alone.
    const auto start = std::chrono::steady_clock::now();
    demo::DemoOptions options;
    options.employees = employees;
    options.period = period;
    demo::GenerateDemo(*connection_, options);
    generateSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long long DemoDatabase::SizeBytes() {
    // schema_ is set only on the PostgreSQL path, so it selects how size is measured.
    if (!schema_.empty()) {
        auto q = connection_->Query(
            "SELECT SUM(pg_total_relation_size(c.oid)) AS N FROM pg_class c JOIN pg_namespace n ON n.oid = "
            "c.relnamespace WHERE n.nspname = :S AND c.relkind IN ('r', 'm')",
            {db::Param::Text("S", schema_)});
        // Sums tables and materialized views of the schema; pg_total_relation_size includes their
        // indexes and TOAST data.
        return q.Next() ? q.Int("N") : 0;
    }
    long long bytes = 0;
    std::error_code ec;
    // Folder engine: every regular file under the folder counts; the error_code form keeps the
    // iterator's construction from throwing.
    if (std::filesystem::is_directory(path_)) {
        for (const auto& f : std::filesystem::recursive_directory_iterator(path_, ec))
            if (f.is_regular_file()) bytes += static_cast<long long>(f.file_size());
    } else {
        // File engine: the database file plus SQLite's write-ahead log and rollback journal,
        // whichever exist.
        for (const char* suffix : {"", "-wal", "-journal"})
            if (std::filesystem::exists(path_ + suffix)) bytes += std::filesystem::file_size(path_ + suffix);
    }
    return bytes;
}

double BulkInsertFloor(db::Connection& c, const std::string& userId, long long count) {
    // Index 0 (USERID) and index 3 (EMP_NO) are overwritten on each copied row below.
    static const std::vector<std::string> columns = {"USERID", "PERIOD", "CYCLE", "EMP_NO", "PRTLINE", "DESC1",
                                                     "RATE1",  "DAYS",   "HOURS", "TYPE1",  "AMT1",    "AMT3",
                                                     "IS_OT",  "ARATE1", "ARATE2", "DESC2", "RATE2",   "TYPE2",
                                                     "AMT2",   "DRATE1"};
    std::vector<std::vector<std::optional<std::string>>> sample;
    {
        // Streamed and closed before the inserts: a server would otherwise
        // send every line of the run at once.
        auto rows = c.QueryStream("SELECT * FROM PAYSLIP WHERE USERID=:U", {db::Param::Text("U", userId)});
        // At most 2000 of the user's lines are sampled.
        while (sample.size() < 2000 && rows.Next()) {
            std::vector<std::optional<std::string>> row;
            for (const auto& col : columns)
                row.push_back(rows.IsNull(col) ? std::nullopt : std::optional(rows.Text(col)));
            sample.push_back(std::move(row));
        }
    }
    // The copy loop cycles through the sample by modulo, which needs at least one row.
    if (sample.empty()) throw std::runtime_error("the build wrote no lines to copy");
    const auto start = Clock::now();
    long long written = 0;
    int emp = 0;
    // Each pass is one transaction of up to 2000 rows, e.g. count 4500 gives batches of 2000, 2000
    // and 500.
    while (written < count) {
        db::Transaction tx(c);
        db::BulkInserter bulk(c, "PAYSLIP", columns);
        for (int i = 0; i < 2000 && written < count; ++i, ++written) {
            // Rows cycle through the sample, e.g. with 300 sampled rows, row 305 copies sample[5].
            auto row = sample[static_cast<size_t>(written) % sample.size()];
            // The FLOOR user keeps these rows apart from real lines so the delete below removes
            // only them.
            row[0] = "FLOOR";
            // A new employee number every 17 rows: rows 0–16 get F1, rows 17–33 get F2.
            if (written % 17 == 0) ++emp;
            row[3] = "F" + std::to_string(emp);
            bulk.Add(row);
        }
        bulk.Finish();
        tx.Commit();
    }
    // Timing stops before the cleanup delete, so removal is not counted.
    const double seconds = Seconds(start);
    c.Execute("DELETE FROM PAYSLIP WHERE USERID='FLOOR'");
    return seconds;
}

DemoDatabase::~DemoDatabase() {
    // The working connection is closed before the schema it uses is dropped.
    connection_.reset();
    // SQLite targets are left on disk.
    if (schema_.empty()) return;
    try {
        db::ConnectOptions admin;
        admin.connectPath = pg_;
        // CASCADE drops the schema together with every table in it.
        db::Connection::Open(admin)->ExecuteRaw("DROP SCHEMA " + schema_ + " CASCADE");
    } catch (...) {
        // A schema left behind costs the server some space, not the result.
    }
}

}  // namespace bench
