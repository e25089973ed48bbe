#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "run/RunParameters.h"

namespace bench {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since);

// The demo's first user on the end-month run of period.
host::TSessionContext AdminSession(const std::string& period);
// Run parameters of sort 0 over every employee of the database.
run::RunParameters WholeEmployeeRange(db::Connection& c);

inline constexpr const char* kBenchTablePassword = "bench-folder-key";

// Times inserting `count` PAYSLIP rows shaped like the build's (copied from
// the user's lines), in the build's batches, and removes them again: the
// floor no build can beat on this engine.
double BulkInsertFloor(db::Connection& c, const std::string& userId, long long count);

// A "VmHWM:"-style line of /proc/self/status, in kB; -1 when absent.
long StatusKb(const char* key);

// A new demo employer for one benchmark size: an SQLite file in dir, or a
// schema of its own on the PostgreSQL server pg (dropped again at the end).
class DemoDatabase {
public:
    DemoDatabase(const std::string& name, int employees, const std::string& period, const std::string& dir,
                 const std::string& pg);
    // engine is "sqlite-file", "sqlite-folder" (keyed with kBenchTablePassword) or "postgresql" (on pg).
    DemoDatabase(const std::string& name, const std::string& engine, int employees, const std::string& period,
                 const std::string& dir, const std::string& pg);
    ~DemoDatabase();
    DemoDatabase(const DemoDatabase&) = delete;
    DemoDatabase& operator=(const DemoDatabase&) = delete;

    db::Connection& connection() { return *connection_; }
    double generateSeconds() const { return generateSeconds_; }
    // Bytes the database takes on disk (files, or the schema's relations).
    long long SizeBytes();

private:
    void Create(const std::string& name, const std::string& engine, int employees, const std::string& period,
                const std::string& dir);

    std::string pg_;
    std::string schema_;
    std::string path_;
    std::unique_ptr<db::Connection> connection_;
    double generateSeconds_ = 0;
};

}  // namespace bench
