// Times the Generate action on a demo employer with protected pay advices:
// the work-table build (untimed), then one protected, checked and stored
// advice per employee, split into laying out the pages, painting them,
// encrypting and checking the document, and writing it.
//
//   generate_advices [N ...] [--period YYYYMM] [--out DIR] [--pg URI] [--threads T]
//
// Each N (default 1000 and 10000) runs in its own process, so that the peak
// resident memory is that size's own, on a new SQLite demo database or a new
// schema of the PostgreSQL server --pg (or PAYSLIP_BENCH_PG) names, dropped
// afterwards. Worker stages add up the CPU time of every worker thread.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "BenchDemo.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "demo/DemoGenerator.h"
#include "epayslip/GeneratePayAdvices.h"
#include "host/SettingsFile.h"
#include "host/SiteSettings.h"
#include "host/TSessionContext.h"
#include "report/blocks/PayslipBlocks.h"
#include "run/RunParameters.h"
#include "ui/ScriptedUserInterface.h"
#include "worktable/BuildPayslipLines.h"

namespace {

using bench::Clock;
using bench::Seconds;
using bench::StatusKb;

int RunSize(int employees, const std::string& period, const std::string& dir, const std::string& pg, int threads) {
    bench::DemoDatabase demoDb("generate_advices", employees, period, dir, pg);
    db::Connection* c = &demoDb.connection();

    host::TSessionContext session;
    session.UserId = "ADMIN";
    session.Period = period;
    session.Year = period.substr(0, 4);
    session.Cycle = "E";
    host::ScanSiteSettings(*c, session);
    session.Site = host::SiteProfile::From(session);
    if (!session.Site.ProtectsPayAdvices) {
        std::cerr << "the site does not protect its advices\n";
        return 1;
    }
    run::RunParameters run;
    auto range = c->Query("SELECT MIN(EMP_NO) AS A, MAX(EMP_NO) AS B FROM EMPLOYEE");
    range.Next();
    run.wwDBLookupComboDlg1 = range.Text("A");
    run.wwDBLookupComboDlg2 = range.Text("B");
    ui::ScriptedUserInterface ui;
    host::Settings settings;
    settings.pdfOwnerPassword = "bench-owner";

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int qtArgc = 1;
    static char qtName[] = "generate_advices";
    static char* qtArgv[] = {qtName, nullptr};
    if (!QCoreApplication::instance()) new QGuiApplication(qtArgc, qtArgv);
    if (!worktable::BuildPayslipLines(*c, session, run, ui)) {
        std::cerr << "build failed\n";
        return 1;
    }
    // Forget the generation's and the build's peak, so the peak below is the run's own.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long rssBefore = StatusKb("VmRSS:");

    auto start = Clock::now();
    epayslip::GenerateSummary summary;
    {
        report::PayslipBlocks blocks({*c, session, run, ui});
        epayslip::GenerateContext context{
            .payroll = *c, .session = session, .parameters = run, .ui = ui, .settings = settings, .hostDir = dir,
            .afterPaint = {}};
        context.steps = &blocks;
        context.workerThreads = threads;
        summary = epayslip::GeneratePayAdvices(context);
    }
    const double wall = Seconds(start);
    if (!summary.completed) {
        std::cerr << "generate failed: " << summary.error << "\n";
        return 1;
    }
    long long stored = 0;
    for (auto n = c->Query("SELECT COUNT(*) AS N FROM TPAYSLIP"); n.Next();) stored = n.Int("N");
    long long bytes = 0;
    for (auto n = c->Query("SELECT SUM(LENGTH(TPAYSLIP)) AS N FROM TPAYSLIP"); n.Next();) bytes = n.Int("N");
    const long hwm = StatusKb("VmHWM:");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    const double n = std::max(1.0, summary.generatedCount);
    const auto& t = summary.timings;
    std::printf(
        "%s: employees %d, advices %.0f (stored %lld, %.1f KB each) | %.2f s, %.2f ms/advice, %.0f advices/s | "
        "per advice: layout %.2f ms (calling thread), paint %.2f ms, protect %.2f ms, check %.2f ms (workers), "
        "store %.2f ms (calling thread) | RSS MB before %.0f, peak %.0f (VmHWM), ru_maxrss %.0f\n",
        pg.empty() ? "sqlite" : "postgresql", employees, summary.generatedCount, stored, bytes / 1024.0 / n, wall,
        1000 * wall / n, n / wall, 1000 * t.layout / n, 1000 * t.paint / n, 1000 * t.protect / n,
        1000 * t.check / n, 1000 * t.store / n, rssBefore / 1024.0, hwm / 1024.0, usage.ru_maxrss / 1024.0);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    std::string period = "202405";
    std::string dir;
    const char* envPg = std::getenv("PAYSLIP_BENCH_PG");
    std::string pg = envPg ? envPg : "";
    int threads = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--period" && i + 1 < argc) period = argv[++i];
        else if (a == "--out" && i + 1 < argc) dir = argv[++i];
        else if (a == "--pg" && i + 1 < argc) pg = argv[++i];
        else if (a == "--threads" && i + 1 < argc) threads = std::atoi(argv[++i]);
        else if (std::atoi(a.c_str()) > 0) sizes.push_back(std::atoi(a.c_str()));
        else {
            std::cerr << "usage: generate_advices [N ...] [--period YYYYMM] [--out DIR] [--pg URI] [--threads T]\n";
            return 2;
        }
    }
    if (sizes.empty()) sizes = {1000, 10000};
    if (dir.empty()) {
        char pattern[] = "/tmp/generate-advices-XXXXXX";
        dir = mkdtemp(pattern);
    }
    std::filesystem::create_directories(dir);

    int failures = 0;
    for (int size : sizes) {
        pid_t child = fork();
        if (child == 0) {
            try {
                int status = RunSize(size, period, dir, pg, threads);
                std::fflush(stdout);
                std::_Exit(status);
            } catch (const std::exception& e) {
                std::cerr << e.what() << "\n";
                std::_Exit(1);
            }
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
    }
    return failures ? 1 : 0;
}
