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

#include "db/BulkInserter.h"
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

long PeakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const std::vector<std::string> kColumns = {"USERID", "PERIOD", "CYCLE", "EMP_NO", "PRTLINE", "DESC1", "RATE1",
                                           "DAYS",   "HOURS",  "TYPE1", "AMT1",   "AMT3",    "IS_OT", "ARATE1",
                                           "ARATE2", "DESC2",  "RATE2", "TYPE2",  "AMT2",    "DRATE1"};

// Inserts `count` rows shaped like the build's, in batches of 2000 rows with
// one transaction each, as the build writes them.
double BulkFloor(db::Connection& c, const std::vector<std::vector<std::optional<std::string>>>& sample,
                 long long count) {
    auto start = std::chrono::steady_clock::now();
    long long written = 0;
    int emp = 0;
    while (written < count) {
        db::Transaction tx(c);
        db::BulkInserter bulk(c, "PAYSLIP", kColumns);
        for (int i = 0; i < 2000 && written < count; ++i, ++written) {
            auto row = sample[static_cast<size_t>(written) % sample.size()];
            row[0] = "FLOOR";
            if (written % 17 == 0) ++emp;
            row[3] = "F" + std::to_string(emp);
            bulk.Add(row);
        }
        bulk.Finish();
        tx.Commit();
    }
    double s = Seconds(start);
    c.Execute("DELETE FROM PAYSLIP WHERE USERID='FLOOR'");
    return s;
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
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--user") session.UserId = argv[i + 1];
        else if (a == "--period") session.Period = argv[i + 1];
        else if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }
    session.Year = session.Period.substr(0, 4);

    try {
        db::ConnectOptions open;
        open.connectPath = argv[1];
        open.tablePassword = host::ReadSettingsFile(host::ResolveHostDir(std::nullopt)).tablePassword;
        auto c = db::Connection::Open(open);

        run::RunParameters params;
        params.CycleCode = "E";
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
            times.push_back(Seconds(start));
        }
        long peak = PeakRssKb();

        std::vector<std::vector<std::optional<std::string>>> sample;
        auto rows = c->Query("SELECT * FROM PAYSLIP WHERE USERID=:U", {db::Param::Text("U", session.UserId)});
        while (sample.size() < 2000 && rows.Next()) {
            std::vector<std::optional<std::string>> row;
            for (const auto& col : kColumns) row.push_back(rows.IsNull(col) ? std::nullopt : std::optional(rows.Text(col)));
            sample.push_back(row);
        }
        if (sample.empty()) {
            std::cerr << "the build wrote no lines\n";
            return 1;
        }
        std::vector<double> floors;
        for (int r = 0; r < runs; ++r) floors.push_back(BulkFloor(*c, sample, summary.linesWritten));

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
