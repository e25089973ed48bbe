// Times the Preview action on a demo employer: the work-table build, then the
// payslip preview of every employee into one PDF, and splits the preview into
// reading the report rows, laying out pages and drawing them.
//
//   report_preview [N ...] [--period YYYYMM] [--out DIR] [--pg URI]
//
// Each N (default 1000 and 10000) runs in its own process on a new SQLite
// demo database, or a new schema of the PostgreSQL server --pg names (dropped
// afterwards); the generation is not timed. A process per size keeps the peak resident
// memory (VmHWM) is that size's own. Prints one line per size.

#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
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
#include "host/TSessionContext.h"
#include "report/blocks/PayslipBlocks.h"
#include "report/engine/PdfSink.h"
#include "report/prepare/QueryRowSource.h"
#include "report/prepare/ReportPreparation.h"
#include "report/prepare/ReportRowsStatement.h"
#include "run/RunParameters.h"
#include "ui/ScriptedUserInterface.h"
#include "worktable/BuildPayslipLines.h"

namespace {

using bench::Clock;
using bench::Seconds;
using bench::StatusKb;

// Times the drawing: everything the PDF writer does with a finished page.
class TimedSink : public report::PageSink {
public:
    explicit TimedSink(report::PageSink& inner) : inner_(inner) {}
    void BeginGroup(const std::string& key, int number) override { inner_.BeginGroup(key, number); }
    void AddPage(const report::Page& page) override {
        auto start = Clock::now();
        inner_.AddPage(page);
        seconds += Seconds(start);
    }
    void EndGroup(const std::string& key) override { inner_.EndGroup(key); }
    void Finish() override {
        auto start = Clock::now();
        inner_.Finish();
        seconds += Seconds(start);
    }
    double seconds = 0;

private:
    report::PageSink& inner_;
};

int RunSize(int employees, const std::string& period, const std::string& dir, const std::string& pg) {
    bench::DemoDatabase demoDb("report_preview", employees, period, dir, pg);
    db::Connection* c = &demoDb.connection();
    const double generate = demoDb.generateSeconds();

    host::TSessionContext session = bench::AdminSession(period);
    run::RunParameters run = bench::WholeEmployeeRange(*c);
    ui::ScriptedUserInterface ui;

    // Benchmarks draw without a display; the engine needs a QGuiApplication.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int qtArgc = 1;
    static char qtName[] = "report_preview";
    static char* qtArgv[] = {qtName, nullptr};
    if (!QCoreApplication::instance()) new QGuiApplication(qtArgc, qtArgv);
    // Forget the generation's peak, so the peaks below are the run's own.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long rssBefore = StatusKb("VmRSS:");
    auto start = Clock::now();
    worktable::BuildSummary summary;
    if (!worktable::BuildPayslipLines(*c, session, run, ui, &summary)) {
        std::cerr << "build failed\n";
        return 1;
    }
    const double build = Seconds(start);
    long long withLines = 0;
    for (auto n = c->Query("SELECT COUNT(DISTINCT EMP_NO) AS N FROM PAYSLIP WHERE USERID='ADMIN'"); n.Next();)
        withLines = n.Int("N");
    const long rssAfterBuild = StatusKb("VmRSS:");

    // Reading and converting the report rows alone.
    start = Clock::now();
    {
        // As the preview reads them: employee by employee on SQLite.
        const auto params = report::ReportRowsParams(session, "");
        const auto money = report::MoneyColumnsOf("PAYSLIP");
        report::QueryRowSource rows =
            pg.empty() ? report::QueryRowSource(*c, report::ReportEmployeesStatement(session, 0),
                                                report::ReportRowsOfEmployeeStatement(session, 0), "EMPNO", params, money)
                       : report::QueryRowSource(*c, report::ReportRowsStatement(session, 0), params, money);
        report::RowView row;
        while (rows.Next(row)) {
        }
    }
    const double data = Seconds(start);
    const long hwmAfterData = StatusKb("VmHWM:");

    const std::string pdf = dir + "/preview-" + std::to_string(employees) + ".pdf";
    start = Clock::now();
    report::PreviewResult result;
    double drawing = 0;
    {
        report::PdfSink file(pdf);
        TimedSink timed(file);
        report::PayslipBlocks blocks({*c, session, run, ui});
        result = report::PreviewPayslips(*c, session, run, ui, timed, "", &blocks);
        drawing = timed.seconds;
    }
    const double preview = Seconds(start);
    const long rssAfterPreview = StatusKb("VmRSS:");
    const long hwm = StatusKb("VmHWM:");

    const double layout = preview - drawing - data;
    std::printf(
        "%s: employees %d (with lines %lld) | generate %.1f s (untimed) | build %.2f s, %lld lines | preview %.2f s, "
        "%d pages, %lld rows, %.0f pages/s, %.2f ms/page | data %.0f%%, layout %.0f%%, drawing %.0f%% | "
        "build+preview %.2f s | RSS MB before %.0f, after build %.0f, after preview %.0f | peak MB after reading the rows %.0f, "
        "at the end %.0f | %s\n",
        pg.empty() ? "sqlite" : "postgresql", employees, withLines, generate, build, summary.linesWritten, preview, result.pages,
        result.rows, result.pages / preview, 1000 * preview / std::max(1, result.pages), 100 * data / preview,
        100 * layout / preview, 100 * drawing / preview, build + preview, rssBefore / 1024.0, rssAfterBuild / 1024.0,
        rssAfterPreview / 1024.0, hwmAfterData / 1024.0, hwm / 1024.0, pdf.c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    std::string period = "202405";
    std::string dir;
    std::string pg;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--period" && i + 1 < argc) period = argv[++i];
        else if (a == "--out" && i + 1 < argc) dir = argv[++i];
        else if (a == "--pg" && i + 1 < argc) pg = argv[++i];
        else if (std::atoi(a.c_str()) > 0) sizes.push_back(std::atoi(a.c_str()));
        else {
            std::cerr << "usage: report_preview [N ...] [--period YYYYMM] [--out DIR] [--pg URI]\n";
            return 2;
        }
    }
    if (sizes.empty()) sizes = {1000, 10000};
    if (dir.empty()) {
        char pattern[] = "/tmp/report-preview-XXXXXX";
        dir = mkdtemp(pattern);
    }
    std::filesystem::create_directories(dir);

    int failures = 0;
    for (int size : sizes) {
        // A process per size keeps each peak memory apart.
        pid_t child = fork();
        if (child == 0) {
            try {
                int status = RunSize(size, period, dir, pg);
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
