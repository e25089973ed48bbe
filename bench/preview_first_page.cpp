// Times how soon the preview window shows the first payslip of a large run,
// and what the pages it keeps cost, on a demo employer:
//
//   preview_first_page [N] [--period YYYYMM] [--out DIR]
//
// N employees (default 10000) on a new SQLite demo database; the generation
// and the work-table build are not timed. The payslips render on the
// window's worker thread while the window (offscreen) runs its event loop.
// Prints one line: first page shown, all pages, pages per second, the
// stored bytes per page and the resident memory before and after.

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "BenchDemo.h"
#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "report/blocks/PayslipBlocks.h"
#include "report/prepare/ReportPreparation.h"
#include "report/view/GrowingPageStore.h"
#include "report/view/PreviewWindow.h"
#include "run/RunParameters.h"
#include "ui/ScriptedUserInterface.h"
#include "worktable/BuildPayslipLines.h"

namespace {

using bench::Clock;
using bench::Seconds;
using bench::StatusKb;

}  // namespace

int main(int argc, char** argv) {
    int employees = 10000;
    std::string period = "202405";
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--period" && i + 1 < argc) period = argv[++i];
        else if (a == "--out" && i + 1 < argc) dir = argv[++i];
        else if (std::atoi(a.c_str()) > 0) employees = std::atoi(a.c_str());
        else {
            std::cerr << "usage: preview_first_page [N] [--period YYYYMM] [--out DIR]\n";
            return 2;
        }
    }
    if (dir.empty()) {
        char pattern[] = "/tmp/preview-first-page-XXXXXX";
        dir = mkdtemp(pattern);
    }
    std::filesystem::create_directories(dir);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    char qtName[] = "preview_first_page";
    char* qtArgv[] = {qtName, nullptr};
    QApplication app(qtArgc, qtArgv);

    bench::DemoDatabase demoDb("preview_first_page", employees, period, dir, "");
    db::Connection& connection = demoDb.connection();
    host::TSessionContext session = bench::AdminSession(period);
    run::RunParameters run = bench::WholeEmployeeRange(connection);
    ui::ScriptedUserInterface ui;
    if (!worktable::BuildPayslipLines(connection, session, run, ui)) {
        std::cerr << "build failed\n";
        return 1;
    }

    report::PreviewWindow window("Payslip", report::PreviewZoom::Percent(100));
    window.resize(1280, 900);
    window.show();
    QCoreApplication::processEvents();
    const long rssBefore = StatusKb("VmRSS:");

    const auto start = Clock::now();
    window.Render([&](report::GrowingPageStore& sink) {
        // Only the worker uses the connection until the render ends.
        report::PayslipBlocks blocks({connection, session, run, ui});
        report::PreviewPayslips(connection, session, run, ui, sink, "", &blocks);
    });
    double firstPage = -1;
    while (window.Rendering()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (firstPage < 0 && window.PageCount() > 0) {
            // Shown: the window has painted it.
            window.grab();
            firstPage = Seconds(start);
        }
    }
    const double all = Seconds(start);
    const int pages = window.PageCount();
    const long rssAfter = StatusKb("VmRSS:");
    const double stored = static_cast<double>(window.Store()->StoredBytes());

    std::printf(
        "employees %d | first page shown %.3f s | all %d pages %.2f s, %.0f pages/s | stored %.0f bytes/page "
        "(%.1f MB) | RSS MB before %.0f, after %.0f, growth %.1f KB/page%s\n",
        employees, firstPage, pages, all, pages / all, stored / std::max(1, pages), stored / 1e6, rssBefore / 1024.0,
        rssAfter / 1024.0, (rssAfter - rssBefore) / std::max(1.0, double(pages)),
        window.RenderError().isEmpty() ? "" : (" | error: " + window.RenderError().toStdString()).c_str());
    return window.RenderError().isEmpty() ? 0 : 1;
}
