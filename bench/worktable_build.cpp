// Times the work-table build against its floor, the bulk insert of as many
// PAYSLIP rows on the same engine:
//   worktable_build TARGET [--user U] [--period YYYYMM] [--runs N]
// TARGET is an existing payroll database with demo data (payslip db init
// --demo N). Prints the median build time, the rows written, the floor, their
// ratio and the peak resident memory of the process.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "BenchDemo.h"
#include "db/Connection.h"
#include "host/HostDir.h"
#include "host/SettingsFile.h"
#include "host/TSessionContext.h"
#include "run/RunParameters.h"
#include "ui/ScriptedUserInterface.h"
#include "worktable/BuildPayslipLines.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Reads the VmHWM line of /proc/self/status, the process's high-water mark of resident memory in
// kB. atol parses the text after the six-character prefix and skips the padding before the number.
// Returns 0 when the file or the line is missing.
long PeakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Takes the vector by value, so sorting leaves the caller's copy alone. With an even count it
// picks the upper middle: {1,3,5,7} gives 5. The vector must not be empty, which runs >= 1
// guarantees.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: worktable_build TARGET [--user U] [--period YYYYMM] [--runs N]\n";
        return 2;
    }
    host::TSessionContext session;
    session.UserId = "ADMIN";
    session.Period = "202406";
    session.Cycle = "E";
    int runs = 3;
    // Options are read in pairs after TARGET. An unknown option's value is skipped, and a trailing
    // option with no value is ignored. A --runs value of 0, a negative value or a non-number (atoi
    // gives 0) becomes 1.
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--user") session.UserId = argv[i + 1];
        else if (a == "--period") session.Period = argv[i + 1];
        else if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }
    // The year is the first four characters of the period, so 202406 gives 2024. A shorter period
    // is taken whole.
    session.Year = session.Period.substr(0, 4);

    try {
        db::ConnectOptions open;
        open.connectPath = argv[1];
        open.tablePassword = host::ReadSettingsFile(host::ResolveHostDir(std::nullopt)).tablePassword;
        auto c = db::Connection::Open(open);

        run::RunParameters params;
        params.CycleCode = "E";
        // The lowest and highest EMP_NO in EMPLOYEE become the two lookup values of the run
        // parameters.
        auto range = c->Query("SELECT MIN(EMP_NO) AS A, MAX(EMP_NO) AS B FROM EMPLOYEE");
        range.Next();
        params.wwDBLookupComboDlg1 = range.Text("A");
        params.wwDBLookupComboDlg2 = range.Text("B");

        std::vector<double> times;
        worktable::BuildSummary summary;
        for (int r = 0; r < runs; ++r) {
            ui::ScriptedUserInterface ui;
            auto start = std::chrono::steady_clock::now();
            if (!worktable::BuildPayslipLines(*c, session, params, ui, &summary)) {
                std::cerr << "build failed\n";
                return 1;
            }
            // Only the build call is timed. Opening the connection and the range query fall
            // outside it.
            times.push_back(Seconds(start));
        }
        // The peak is read before the floor inserts run. VmHWM only rises, so reading it later
        // would blend in their memory.
        long peak = PeakRssKb();

        std::vector<double> floors;
        // Each floor run inserts as many rows as the last build wrote.
        for (int r = 0; r < runs; ++r) floors.push_back(bench::BulkInsertFloor(*c, session.UserId, summary.linesWritten));

        // For example, a build of 3.0 s against a floor of 1.5 s prints a ratio of 2.
        double build = Median(times), floor = Median(floors);
        std::cout << "engine " << (c->engine() == db::Engine::PostgreSQL ? "postgresql" : "sqlite")
                  << "\npayroll rows " << summary.payrollRows << "\nPAYSLIP rows " << summary.linesWritten
                  << "\nbuild median s " << build << "\nbulk-insert floor median s " << floor
                  << "\nratio " << build / floor << "\npeak RSS MB (build) " << peak / 1024.0 << "\n";
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
