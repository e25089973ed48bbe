/*
 * Command-line forms of the run dialog's pay-advice buttons. Each command builds a Run (a console
 * user interface plus a PayslipRunSession), applies the options to the dialog and presses one
 * button; the button's boolean result becomes exit status 0 or 1. View installs a handler that
 * lists the advices. With an export folder, the handler also writes each stored PDF under a
 * sanitised name, through a temporary file that is then renamed.
 */
#include "AdviceCommands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "GuiApplication.h"
#include "app/PayslipRunSession.h"
#include "epayslip/PayAdviceStore.h"
#include "report/engine/FileSink.h"
#include "ui/ConsoleUserInterface.h"

namespace tool {
namespace {

// console is declared before payslip, so it is constructed first and can be handed to the
// session's constructor.
struct Run {
    ui::ConsoleUserInterface console;
    app::PayslipRunSession payslip;

    Run(const SessionOptions& session, bool assumeYes)
        : console(assumeYes), payslip(session.ToHostArguments(), app::ReadStartupOptions(session.hostDir), console, session.query) {}
};

// A key part that cannot leave the export folder or hide as a dot file.
std::string FileNamePart(const std::string& text) {
    // Any character other than an ASCII letter, digit, '-', '_' or '.' becomes '_', so '/' cannot
    // form a path. For example "../x" becomes ".._x", and its leading dot then gets a '_' in
    // front, giving "_.._x". An empty part becomes "_".
    std::string name;
    for (char c : text) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                           c == '_' || c == '.';
        name += plain ? c : '_';
    }
    if (name.empty() || name.front() == '.') name.insert(name.begin(), '_');
    return name;
}

// Written beside its final name and renamed, so a file of that name is
// always a whole document.
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
    const std::filesystem::path partial = path.string() + ".part";
    // O_TRUNC drops whatever an earlier attempt left in the .part file, O_NOFOLLOW refuses a
    // symbolic link at that name, and mode 0600 keeps the file to its owner.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + partial.string() + ": " + std::strerror(errno));
    std::size_t written = 0;
    // write may take fewer bytes than offered, so the loop continues from the running offset until
    // every byte is out.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is saved before close and remove, which may overwrite it.
            const int error = errno;
            ::close(fd);
            std::filesystem::remove(partial);
            throw std::runtime_error("cannot write " + partial.string() + ": " + std::strerror(error));
        }
        written += static_cast<std::size_t>(n);
    }
    // fsync runs before the rename so the data is on disk before the final name points at it; a
    // failing close is reported the same way.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int error = errno;
        std::filesystem::remove(partial);
        throw std::runtime_error("cannot write " + partial.string() + ": " + std::strerror(error));
    }
    // rename replaces any file already at the final name.
    std::filesystem::rename(partial, path);
}

}  // namespace

// Starts the Qt application first, because generating paints the advices. The confirmation
// callback ignores the text it is given and answers with the --password-ok flag.
int RunGenerate(const SessionOptions& session, const RunOptions& runOptions, bool assumeYes) {
    StartGuiApplication();
    Run run(session, assumeYes);
    runOptions.ApplyTo(run.payslip.dialog());
    const bool passwordOk = runOptions.passwordOk;
    run.payslip.actions().SetPasswordConfirmation([passwordOk](const std::string&) { return passwordOk; });
    if (!run.payslip.dialog().GenerateRun()) {
        // The password hint is printed only when the site asks for it and the flag was not given;
        // other refusals return 1 without it.
        if (run.payslip.session().context().Site.PasswordBeforeGenerate && !passwordOk)
            std::cerr << "The user's password was not confirmed (--password-ok)\n";
        return 1;
    }
    // The button may return true for a run that stopped part way, so the exit status comes from
    // completed.
    return run.payslip.actions().lastGenerate().completed ? 0 : 1;
}

int RunClear(const SessionOptions& session, const RunOptions& runOptions, bool assumeYes) {
    // No Qt application is started here, unlike generate and view.
    Run run(session, assumeYes);
    runOptions.ApplyTo(run.payslip.dialog());
    return run.payslip.dialog().ClearRun() ? 0 : 1;
}

int RunView(const SessionOptions& session, const RunOptions& runOptions, const std::string& exportDir) {
    Run run(session, false);
    runOptions.ApplyTo(run.payslip.dialog());
    // The period from the session context names the exported files and selects the stored advice.
    const std::string period = run.payslip.session().context().Period;
    if (!exportDir.empty()) std::filesystem::create_directories(exportDir);
    // The handler captures period and exportDir by reference; both stay alive until RunView
    // returns, after ViewRun.
    run.payslip.actions().SetViewHandler([&](const epayslip::AdviceList& list, db::Connection& store) {
        std::cerr << list.title << "\n";
        for (const epayslip::AdviceListRow& row : list.rows) {
            // Rows go to standard output and the title to standard error, so standard output
            // carries only the tab-separated rows.
            std::cout << row.empNo << '\t' << row.empName << '\t' << row.cycle << '\n';
            if (exportDir.empty()) continue;
            std::optional<std::string> pdf = epayslip::ReadPayAdvice(store, row.empNo, period, row.cycle);
            if (!pdf) continue;  // cleared since it was listed
            // Each part is sanitised on its own, so the '_' between parts always separates period,
            // cycle and employee number.
            WriteWholeFile(std::filesystem::path(exportDir) / (FileNamePart(period) + "_" + FileNamePart(row.cycle) +
                                                               "_" + FileNamePart(row.empNo) + ".pdf"),
                           *pdf);
        }
    });
    return run.payslip.dialog().ViewRun() ? 0 : 1;
}

int RunPurge(const SessionOptions& session, const std::string& logReport, bool assumeYes) {
    // The Qt application is needed only when the purge log is rendered to a report file.
    if (!logReport.empty()) StartGuiApplication();
    Run run(session, assumeYes);
    if (!logReport.empty())
        run.payslip.actions().SetPurgeLogOutput([&] { return std::make_unique<report::FileSink>(logReport, ""); });
    // The site check comes before the purge, so at a site without it nothing is deleted and the
    // exit status is 1.
    if (!run.payslip.session().context().Site.PurgesResignedStaff) {
        std::cerr << "This site does not purge resigned staff from a publishing database\n";
        return 1;
    }
    return run.payslip.dialog().DeleteResignedStaff() ? 0 : 1;
}

}  // namespace tool
