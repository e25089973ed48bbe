// Times painting pay advices on one thread, in CPU time of that thread (the
// machine may be shared): each employee's laid-out pages into a PDF of its
// own, and the same employees painted in batches and cut into one document
// each.
//
//   paint_advices [N] [--batch B ...] [--period YYYYMM] [--out DIR]
//
// N employees (default 300) of a new SQLite demo database are laid out as the
// preview does; only the painting is timed. With --out, the first documents
// of each way are written there for a look.

#include <time.h>

#include <QGuiApplication>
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
#include "epayslip/AdvicePainter.h"
#include "epayslip/AdviceProtection.h"
#include "host/TSessionContext.h"
#include "report/engine/PageSink.h"
#include "report/prepare/ReportPreparation.h"
#include "run/RunParameters.h"
#include "ui/ScriptedUserInterface.h"
#include "worktable/BuildPayslipLines.h"

namespace {

// CPU time of the calling thread only, so other threads and processes do not count, e.g. tv_sec 2
// and tv_nsec 500000000 give 2.5.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Page sink that splits the laid-out pages into one list per employee: each BeginGroup opens a new
// list and pages go to the last one.
class PagesByEmployee : public report::PageSink {
public:
    void BeginGroup(const std::string&, int) override { advices.emplace_back(); }
    void AddPage(const report::Page& page) override {
        // Pages that arrive before any group go into a first list instead of being lost.
        if (advices.empty()) advices.emplace_back();
        advices.back().push_back(page);
    }
    std::vector<std::vector<report::Page>> advices;
};

// What protecting and checking a document costs, which grows with its size.
double ProtectAndCheck(const std::string& pdf) {
    // Covers protecting, counting the pages and checking, all on this thread's CPU clock.
    const double start = ThreadCpuSeconds();
    const epayslip::ProtectedPdf locked = epayslip::ProtectPdf(pdf, "user-pw", "owner-pw");
    epayslip::CheckAdvice(locked.pdf, "user-pw", locked.fileKey, epayslip::PdfPageCount(locked.pdf, "user-pw"));
    return ThreadCpuSeconds() - start;
}

void Keep(const std::string& dir, const std::string& name, const std::string& pdf) {
    // Without --out no documents are written.
    if (dir.empty()) return;
    std::ofstream(dir + "/" + name, std::ios::binary) << pdf;
}

}  // namespace

int main(int argc, char** argv) {
    int employees = 300;
    std::vector<int> batches;
    std::string period = "202405";
    std::string out;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // --batch may be repeated, one batch size per use.
        if (a == "--batch" && i + 1 < argc) batches.push_back(std::atoi(argv[++i]));
        else if (a == "--period" && i + 1 < argc) period = argv[++i];
        else if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (std::atoi(a.c_str()) > 0) employees = std::atoi(a.c_str());
        else {
            std::cerr << "usage: paint_advices [N] [--batch B ...] [--period YYYYMM] [--out DIR]\n";
            return 2;
        }
    }
    if (batches.empty()) batches = {8, 16, 32};
    // mkdtemp replaces the X's to make a new private folder for the demo database, removed at the
    // end.
    char pattern[] = "/tmp/paint-advices-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    if (!out.empty()) std::filesystem::create_directories(out);

    db::ConnectOptions open;
    open.create = true;
    open.connectPath = dir + "/demo.db";
    auto c = db::Connection::Open(open);
    db::CreateSchema(*c);
    demo::DemoOptions options;
    options.employees = employees;
    options.period = period;
    demo::GenerateDemo(*c, options);

    host::TSessionContext session = bench::AdminSession(period);
    run::RunParameters run = bench::WholeEmployeeRange(*c);
    ui::ScriptedUserInterface ui;
    // Overwrite flag 0 keeps a platform the caller already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int qtArgc = 1;
    static char qtName[] = "paint_advices";
    static char* qtArgv[] = {qtName, nullptr};
    // The GUI application must exist before any painting.
    new QGuiApplication(qtArgc, qtArgv);
    if (!worktable::BuildPayslipLines(*c, session, run, ui)) {
        std::cerr << "build failed\n";
        return 1;
    }
    PagesByEmployee laidOut;
    // The preview layout fills laidOut with one page list per employee.
    report::PreviewPayslips(*c, session, run, ui, laidOut);
    const auto& advices = laidOut.advices;
    std::size_t pages = 0, batchable = 0;
    for (const auto& a : advices) {
        pages += a.size();
        // Counts the advices the batch painter accepts; only these take part in the batch runs.
        batchable += epayslip::PaintableInBatch(a) ? 1 : 0;
    }
    std::printf("%zu advices, %zu pages, %zu paintable in a batch\n", advices.size(), pages, batchable);

    // Warm the font caches, as a run's first documents do.
    epayslip::PaintAdvice(advices.front());
    // Only painting is inside the timed span; protection is measured separately below.
    double start = ThreadCpuSeconds();
    double bytes = 0;
    for (std::size_t i = 0; i < advices.size(); ++i) {
        const std::string pdf = epayslip::PaintAdvice(advices[i]);
        bytes += static_cast<double>(pdf.size());
        // The first three documents are kept for a look when --out is given.
        if (i < 3) Keep(out, "single-" + std::to_string(i) + ".pdf", pdf);
    }
    double cpu = ThreadCpuSeconds() - start;
    double after = 0;
    // Protect and check run on at most 40 freshly painted documents, outside the painting time,
    // and the average divides by the same count.
    for (std::size_t i = 0; i < std::min<std::size_t>(advices.size(), 40); ++i)
        after += ProtectAndCheck(epayslip::PaintAdvice(advices[i]));
    std::printf("one document each:  %.3f ms CPU per advice, %.1f KB each; protect, count and check %.2f ms\n",
                1000 * cpu / advices.size(), bytes / 1024 / advices.size(),
                1000 * after / std::min<std::size_t>(advices.size(), 40));

    for (int b : batches) {
        start = ThreadCpuSeconds();
        bytes = 0;
        std::size_t done = 0;
        std::vector<std::string> kept;
        // Steps through the advices in strides of b, e.g. 300 advices with b = 32 give nine full
        // batches and one of 12.
        for (std::size_t i = 0; i < advices.size(); i += static_cast<std::size_t>(b)) {
            std::vector<const std::vector<report::Page>*> batch;
            for (std::size_t j = i; j < std::min(advices.size(), i + static_cast<std::size_t>(b)); ++j)
                if (epayslip::PaintableInBatch(advices[j])) batch.push_back(&advices[j]);
            const std::vector<std::string> pdfs = epayslip::PaintAdviceBatch(batch);
            for (const std::string& pdf : pdfs) {
                bytes += static_cast<double>(pdf.size());
                if (done < 3) Keep(out, "batch" + std::to_string(b) + "-" + std::to_string(done) + ".pdf", pdf);
                // The first 40 batch-painted documents are kept for the protect-and-check average.
                if (kept.size() < 40) kept.push_back(pdf);
                ++done;
            }
        }
        cpu = ThreadCpuSeconds() - start;
        after = 0;
        for (const std::string& pdf : kept) after += ProtectAndCheck(pdf);
        std::printf("batches of %2d:      %.3f ms CPU per advice, %.1f KB each; protect, count and check %.2f ms\n", b,
                    1000 * cpu / done, bytes / 1024 / done, 1000 * after / kept.size());
    }
    std::filesystem::remove_all(dir);
    return 0;
}
