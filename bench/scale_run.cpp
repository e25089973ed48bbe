// One pay run at employer scale, stage by stage, on every engine:
//
//   scale_run [N ...] [--engines sqlite-file,sqlite-folder,postgresql] [--pg URI]
//             [--period YYYYMM] [--out DIR] [--threads T] [--in-process]
//             [--stages build,preview,generate]
//
// For each engine and each N (default 1000 10000 100000), a new demo employer
// (untimed) goes through
//   build     the work-table build, against the bulk insert of as many rows
//             on the same connection (the floor);
//   preview   the Preview action: the build, then every payslip into one PDF;
//   generate  the Generate action: the build, then one protected advice per
//             employee, stored in the database;
// and reports each stage's time, ms per payslip, the peak resident memory of
// the stage (VmHWM, reset before each stage) and the database size afterwards.
// Each size runs in a process of its own so that no size inherits another's
// heap (--in-process runs them in this one, for a profiler that does not
// follow forks). PostgreSQL runs when --pg or PAYSLIP_BENCH_PG names a server.
//
// Targets: build <= 3x the floor, preview <= 1.2 ms and generate <= 5 ms per
// payslip, every stage under 100 MB. A missed target is marked and makes the
// exit status 1.

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BenchDemo.h"
#include "epayslip/GeneratePayAdvices.h"
#include "host/SettingsFile.h"
#include "host/SiteSettings.h"
#include "report/blocks/PayslipBlocks.h"
#include "report/engine/BackgroundSink.h"
#include "report/engine/DirectPdfSink.h"
#include "report/prepare/ReportPreparation.h"
#include "ui/UserInterface.h"
#include "worktable/BuildPayslipLines.h"

namespace {

using bench::Clock;
using bench::Seconds;
using bench::StatusKb;

constexpr double kBuildRatio = 3.0;
constexpr double kPreviewMs = 1.2;
constexpr double kGenerateMs = 5.0;
constexpr double kPeakMb = 100.0;

// Starts a stage's own peak: VmHWM drops to the current resident size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakMb() { return StatusKb("VmHWM:") / 1024.0; }
// What the resident memory is made of now: heap and stacks, mapped files.
std::string ResidentNow() {
    const struct mallinfo2 heap = mallinfo2();
    char text[128];
    std::snprintf(text, sizeof text, "now anon %.1f MB (heap in use %.1f MB), file %.1f MB",
                  StatusKb("RssAnon:") / 1024.0, (heap.uordblks + heap.hblkhd) / 1048576.0,
                  StatusKb("RssFile:") / 1024.0);
    return text;
}

// Takes the run's messages and progress without keeping them: a recording
// test double would grow with the run and spoil the memory figures.
class QuietUserInterface : public ui::UserInterface {
public:
    void ShowMessage(const std::string&) override {}
    void ShowError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    // Every question is answered No and every box cancelled, as a user who
    // only lets the run go would.
    bool AskYesNo(const std::string&) override { return false; }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> PickFolder(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<int> PickFromList(const std::string&, const std::vector<std::string>&,
                                    const std::vector<std::vector<std::string>>&) override {
        return std::nullopt;
    }
    void ShowProgress(int, const std::string&) override {}
    bool StepProgress() override { return true; }
    void CloseProgress() override {}
};

bool g_missed = false;

const char* Mark(bool met) {
    if (!met) g_missed = true;
    return met ? "ok" : "MISSED";
}

struct Run {
    db::Connection& c;
    host::TSessionContext session;
    run::RunParameters parameters;
    QuietUserInterface ui;
    std::string dir;
    std::string name;  // engine-size, for file names
    int threads = 0;
    long long payslips = 0;

    void Build(worktable::BuildSummary* summary = nullptr) {
        if (!worktable::BuildPayslipLines(c, session, parameters, ui, summary)) throw std::runtime_error("build failed");
        for (auto n = c.Query("SELECT COUNT(DISTINCT EMP_NO) AS N FROM PAYSLIP WHERE USERID=:U",
                              {db::Param::Text("U", session.UserId)});
             n.Next();)
            payslips = n.Int("N");
    }
    double PerPayslipMs(double seconds) const { return 1000 * seconds / static_cast<double>(std::max(1LL, payslips)); }
};

void BuildStage(Run& r) {
    ResetPeak();
    auto start = Clock::now();
    worktable::BuildSummary summary;
    r.Build(&summary);
    const double build = Seconds(start);
    const double peak = PeakMb();
    const double floor = bench::BulkInsertFloor(r.c, r.session.UserId, summary.linesWritten);
    const double ratio = build / floor;
    std::printf("  build     %8.2f s  %6.3f ms/payslip  %lld lines, floor %.2f s, ratio %.2f (<= %.0f %s)  "
                "peak %5.1f MB (%s), %s\n",
                build, r.PerPayslipMs(build), summary.linesWritten, floor, ratio, kBuildRatio,
                Mark(ratio <= kBuildRatio), peak, Mark(peak < kPeakMb), ResidentNow().c_str());
}

void PreviewStage(Run& r) {
    const std::string pdf = r.dir + "/scale-" + r.name + ".pdf";
    ResetPeak();
    auto start = Clock::now();
    r.Build();  // the action starts with it
    report::PreviewResult preview;
    {
        // As the tool writes it: drawing overlaps with laying out.
        report::BackgroundSink file(std::make_unique<report::DirectPdfSink>(pdf));
        report::PayslipBlocks blocks({r.c, r.session, r.parameters, r.ui});
        preview = report::PreviewPayslips(r.c, r.session, r.parameters, r.ui, file, "", &blocks);
    }
    const double seconds = Seconds(start);
    const double peak = PeakMb();
    const double ms = r.PerPayslipMs(seconds);
    std::printf("  preview   %8.2f s  %6.3f ms/payslip (<= %.1f %s)  %d pages, %.1f MB PDF  peak %5.1f MB (%s), %s\n",
                seconds, ms, kPreviewMs, Mark(ms <= kPreviewMs), preview.pages,
                std::filesystem::file_size(pdf) / 1048576.0, peak, Mark(peak < kPeakMb), ResidentNow().c_str());
    std::filesystem::remove(pdf);
}

void GenerateStage(Run& r) {
    if (!r.session.Site.ProtectsPayAdvices) throw std::runtime_error("the demo site does not protect its advices");
    host::Settings settings;
    settings.pdfOwnerPassword = "bench-owner";
    ResetPeak();
    auto start = Clock::now();
    r.Build();  // the action starts with it
    const double build = Seconds(start);
    epayslip::GenerateSummary generated;
    {
        report::PayslipBlocks blocks({r.c, r.session, r.parameters, r.ui});
        epayslip::GenerateContext context{.payroll = r.c,
                                          .session = r.session,
                                          .parameters = r.parameters,
                                          .ui = r.ui,
                                          .settings = settings,
                                          .hostDir = r.dir,
                                          .afterPaint = {}};
        context.steps = &blocks;
        context.workerThreads = r.threads;
        generated = epayslip::GeneratePayAdvices(context);
    }
    const double seconds = Seconds(start);
    const double peak = PeakMb();
    if (!generated.completed) throw std::runtime_error("generate failed: " + generated.error);
    long long stored = 0;
    for (auto n = r.c.Query("SELECT COUNT(*) AS N FROM TPAYSLIP"); n.Next();) stored = n.Int("N");
    const double ms = 1000 * seconds / std::max(1.0, generated.generatedCount);
    std::printf("  generate  %8.2f s  %6.3f ms/advice (<= %.1f %s)  %lld stored, build %.2f s of it  "
                "peak %5.1f MB (%s), %s\n",
                seconds, ms, kGenerateMs, Mark(ms <= kGenerateMs), stored, build, peak, Mark(peak < kPeakMb), ResidentNow().c_str());
}

int RunOne(const std::string& engine, int employees, const std::vector<std::string>& stages,
           const std::string& period, const std::string& dir, const std::string& pg, int threads) {
    g_missed = false;
    bench::DemoDatabase demoDb("scale", engine, employees, period, dir, pg);
    Run r{.c = demoDb.connection(), .session = bench::AdminSession(period), .parameters = {}, .ui = {}, .dir = dir,
          .name = engine + "-" + std::to_string(employees), .threads = threads};
    host::ScanSiteSettings(r.c, r.session);
    r.session.Site = host::SiteProfile::From(r.session);
    r.parameters = bench::WholeEmployeeRange(r.c);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int qtArgc = 1;
    static char qtName[] = "scale_run";
    static char* qtArgv[] = {qtName, nullptr};
    if (!QCoreApplication::instance()) new QGuiApplication(qtArgc, qtArgv);

    std::printf("%-13s %7d employees | demo %.0f s (untimed)\n", engine.c_str(), employees, demoDb.generateSeconds());
    for (const auto& stage : stages) {
        if (stage == "build") BuildStage(r);
        else if (stage == "preview") PreviewStage(r);
        else if (stage == "generate") GenerateStage(r);
        std::fflush(stdout);
    }
    std::printf("  %lld payslips, database %.0f MB after the run\n", r.payslips, demoDb.SizeBytes() / 1048576.0);
    std::fflush(stdout);
    return g_missed ? 3 : 0;
}

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> parts;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    std::vector<std::string> engines = {"sqlite-file", "sqlite-folder", "postgresql"};
    std::string period = "202405";
    std::string dir;
    const char* envPg = std::getenv("PAYSLIP_BENCH_PG");
    std::string pg = envPg ? envPg : "";
    int threads = 0;
    bool inProcess = false;
    std::vector<std::string> stages = {"build", "preview", "generate"};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--in-process") inProcess = true;
        else if (a == "--period" && i + 1 < argc) period = argv[++i];
        else if (a == "--out" && i + 1 < argc) dir = argv[++i];
        else if (a == "--pg" && i + 1 < argc) pg = argv[++i];
        else if (a == "--engines" && i + 1 < argc) engines = Split(argv[++i]);
        else if (a == "--stages" && i + 1 < argc) stages = Split(argv[++i]);
        else if (a == "--threads" && i + 1 < argc) threads = std::atoi(argv[++i]);
        else if (std::atoi(a.c_str()) > 0) sizes.push_back(std::atoi(a.c_str()));
        else {
            std::cerr << "usage: scale_run [N ...] [--engines sqlite-file,sqlite-folder,postgresql] [--pg URI] "
                         "[--period YYYYMM] [--out DIR] [--threads T] [--stages build,preview,generate] [--in-process]\n";
            return 2;
        }
    }
    if (sizes.empty()) sizes = {1000, 10000, 100000};
    if (pg.empty()) std::erase(engines, std::string("postgresql"));
    if (dir.empty()) {
        char pattern[] = "/tmp/scale-run-XXXXXX";
        dir = mkdtemp(pattern);
    }
    std::filesystem::create_directories(dir);

    int failures = 0, missed = 0;
    for (const auto& engine : engines) {
        for (int size : sizes) {
            if (inProcess) {
                try {
                    if (RunOne(engine, size, stages, period, dir, pg, threads) != 0) ++missed;
                } catch (const std::exception& e) {
                    std::cerr << engine << " " << size << ": " << e.what() << "\n";
                    ++failures;
                }
                continue;
            }
            pid_t child = fork();
            if (child == 0) {
                try {
                    std::_Exit(RunOne(engine, size, stages, period, dir, pg, threads));
                } catch (const std::exception& e) {
                    std::cerr << engine << " " << size << ": " << e.what() << "\n";
                    std::_Exit(1);
                }
            }
            int status = 0;
            waitpid(child, &status, 0);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 3) ++missed;
            else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
        }
    }
    if (failures) std::cerr << failures << " run(s) failed\n";
    if (missed) std::cerr << missed << " run(s) missed a target\n";
    return failures || missed ? 1 : 0;
}
