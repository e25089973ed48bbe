#include "BenchDemo.h"

#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "db/Schema.h"
#include "demo/DemoGenerator.h"

namespace bench {

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

host::TSessionContext AdminSession(const std::string& period) {
    host::TSessionContext session;
    session.UserId = "ADMIN";
    session.Period = period;
    session.Year = period.substr(0, 4);
    session.Cycle = "E";
    return session;
}

run::RunParameters WholeEmployeeRange(db::Connection& c) {
    run::RunParameters run;
    run.DBRadioGroupSort = 0;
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
    return -1;
}

DemoDatabase::DemoDatabase(const std::string& name, int employees, const std::string& period,
                           const std::string& dir, const std::string& pg)
    : pg_(pg) {
    db::ConnectOptions open;
    open.create = true;
    if (pg_.empty()) {
        open.connectPath = dir + "/demo-" + std::to_string(employees) + ".db";
        std::filesystem::remove(open.connectPath);
    } else {
        schema_ = name + "_" + std::to_string(getpid());
        db::ConnectOptions admin;
        admin.connectPath = pg_;
        db::Connection::Open(admin)->ExecuteRaw("CREATE SCHEMA " + schema_);
        open.connectPath =
            pg_ + (pg_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_;
    }
    connection_ = db::Connection::Open(open);
    db::CreateSchema(*connection_);
    const auto start = std::chrono::steady_clock::now();
    demo::DemoOptions options;
    options.employees = employees;
    options.period = period;
    demo::GenerateDemo(*connection_, options);
    generateSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

DemoDatabase::~DemoDatabase() {
    connection_.reset();
    if (schema_.empty()) return;
    try {
        db::ConnectOptions admin;
        admin.connectPath = pg_;
        db::Connection::Open(admin)->ExecuteRaw("DROP SCHEMA " + schema_ + " CASCADE");
    } catch (...) {
        // A schema left behind costs the server some space, not the result.
    }
}

}  // namespace bench
