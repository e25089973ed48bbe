// Times the demo payroll generator on one engine:
//   demo_generate TARGET EMPLOYEES [--period YYYYMM] [--seed S] [--keep]
// TARGET is a new SQLite file, a new folder of free tables, or a PostgreSQL
// URI (the run uses a fresh schema there and drops it afterwards unless
// --keep is given). Prints the time, the rows per table and rows per second.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "db/Connection.h"
#include "db/Schema.h"
#include "demo/DemoGenerator.h"

namespace {

// Exit status 2 marks a usage error, apart from 1 for a failed run.
int Usage() {
    std::cerr << "usage: demo_generate TARGET EMPLOYEES [--period YYYYMM] [--seed S] [--keep]\n";
    return 2;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::string target = argv[1];
    demo::DemoOptions options;
    // A non-numeric count gives 0 through atoi.
    options.employees = std::atoi(argv[2]);
    options.period = "202406";
    bool keep = false;
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        // A flag that takes a value consumes it only when one follows; otherwise the argument
        // falls through to the usage message.
        if (a == "--period" && i + 1 < argc) options.period = argv[++i];
        else if (a == "--seed" && i + 1 < argc) options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--keep") keep = true;
        else return Usage();
    }

    try {
        db::ConnectOptions open;
        open.connectPath = target;
        open.create = true;
        const char* key = std::getenv("PAYSLIP_TABLE_PASSWORD");
        // The environment variable overrides the built-in table password.
        open.tablePassword = key ? key : "demo-bench-key";
        std::string schema;
        // The classified target picks the engine: a PostgreSQL URI gets its own schema, and
        // anything else is treated as a new SQLite target.
        bool pg = db::ClassifyConnectPath(target) == db::PathKind::PostgresUri;
        if (pg) {
            schema = "demo_bench_" + std::to_string(getpid());
            // The admin connection uses the plain URI and closes at the end of this block, before
            // search_path is appended.
            auto admin = db::Connection::Open(open);
            admin->ExecuteRaw("CREATE SCHEMA " + schema);
            open.connectPath = target + (target.find('?') == std::string::npos ? "?" : "&") +
                               "options=-csearch_path%3D" + schema;
        } else if (std::filesystem::exists(target)) {
            std::cerr << target << " exists; give a new path\n";
            return 1;
        }

        auto connection = db::Connection::Open(open);
        // Schema creation is timed on its own, apart from generation.
        auto start = std::chrono::steady_clock::now();
        db::CreateSchema(*connection);
        double schemaSeconds = Seconds(start);

        start = std::chrono::steady_clock::now();
        int lastShown = -1;
        demo::DemoReport report = demo::GenerateDemo(*connection, options, [&](int done, int total) {
            // A zero total counts as 100 percent, which avoids dividing by zero.
            int percent = total ? done * 100 / total : 100;
            // A line is printed only when the tens digit of the percentage changes, e.g. at 0, 10,
            // … 100, so at most eleven lines appear.
            if (percent / 10 != lastShown) {
                lastShown = percent / 10;
                std::cerr << "  " << done << " / " << total << " employees, " << Seconds(start) << " s\n";
            }
            return true;
        });
        double seconds = Seconds(start);

        for (const auto& [table, rows] : report.rowsPerTable) std::printf("%-10s %12lld\n", table.c_str(), rows);
        std::printf("engine %s, %d employees, period %s, seed %llu\n", pg ? "postgresql" : "sqlite",
                    options.employees, options.period.c_str(), static_cast<unsigned long long>(options.seed));
        std::printf("schema %.2f s; generate %.2f s, %lld rows, %.0f rows/s, %.1f employees/s\n", schemaSeconds,
                    seconds, report.rows, report.rows / seconds, options.employees / seconds);

        // With --keep the schema stays on the server for inspection.
        if (pg && !keep) {
            // The connection bound to the schema is closed before the schema is dropped.
            connection.reset();
            db::ConnectOptions admin;
            admin.connectPath = target;
            db::Connection::Open(admin)->ExecuteRaw("DROP SCHEMA " + schema + " CASCADE");
        }
    } catch (const std::exception& e) {
        std::cerr << "demo_generate: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
