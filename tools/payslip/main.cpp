// The payslip command line tool: parses, fills a job, runs it, and maps
// failures to exit codes (0 done, 1 the action failed, 2 wrong usage).
#include <CLI/CLI.hpp>

#include <iomanip>
#include <iostream>
#include <memory>

#include "AdviceCommands.h"
#include "DbCommands.h"
#include "LoginCommands.h"
#include "GuiApplication.h"
#include "GuiCommands.h"
#include "QueryCommands.h"
#include "QueryEditorCommands.h"
#include "RunOptions.h"
#include "SessionOptions.h"
#include "app/PayslipRunSession.h"
#include "db/DbError.h"
#include "db/Redaction.h"
#include "host/Session.h"
#include "report/engine/BackgroundSink.h"
#include "report/engine/FileSink.h"
#include "ui/ConsoleUserInterface.h"

namespace {

// Runs the host start-up, with the console answering its questions, then prints the session
// description. Start-up failures leave as exceptions, and main maps them to exit codes.
int RunSession(const tool::SessionOptions& options, bool assumeYes) {
    ui::ConsoleUserInterface console(assumeYes);
    // The start-up options come from --host-dir, or from the default folder when it is not given.
    const host::StartupOptions startup = app::ReadStartupOptions(options.hostDir);
    auto session = host::StartSession(options.ToHostArguments(), startup, console);
    std::cout << host::DescribeSession(*session);
    return 0;
}

// Preview's first steps: save the print options and rebuild the user's lines.
int RunBuild(const tool::SessionOptions& options, const tool::RunOptions& runOptions, bool assumeYes) {
    ui::ConsoleUserInterface console(assumeYes);
    const host::StartupOptions startup = app::ReadStartupOptions(options.hostDir);
    app::PayslipRunSession payslip(options.ToHostArguments(), startup, console, options.query);
    // The options are applied after the session has set the dialog's defaults, so only the options
    // given override them.
    runOptions.ApplyTo(payslip.dialog());
    // The preview handler does nothing with the parameters, so no page is rendered and only the
    // line building takes effect.
    payslip.actions().SetPreview([](const run::RunParameters&) {});
    // A run the dialog refuses or abandons ends with exit status 1.
    if (!payslip.dialog().PreviewRun()) return 1;
    std::cout << "PAYSLIP lines written for " << payslip.session().context().UserId << ": "
              << payslip.actions().linesWritten() << "\n";
    return 0;
}

// The Preview action with a PDF file (and PNG pages) as the output device.
int RunPreview(const tool::SessionOptions& options, const tool::RunOptions& runOptions, const std::string& out,
               const std::string& pngFolder, bool assumeYes) {
    tool::StartGuiApplication();
    ui::ConsoleUserInterface console(assumeYes);
    const host::StartupOptions startup = app::ReadStartupOptions(options.hostDir);
    app::PayslipRunSession payslip(options.ToHostArguments(), startup, console, options.query);
    runOptions.ApplyTo(payslip.dialog());
    // The factory captures out and pngFolder by reference; both stay valid because payslip is
    // destroyed before this function returns. Each call wraps a new FileSink in a BackgroundSink.
    payslip.actions().SetPreviewOutput([&] {
        return std::make_unique<report::BackgroundSink>(std::make_unique<report::FileSink>(out, pngFolder));
    });
    if (!payslip.dialog().PreviewRun()) return 1;
    std::cout << "payslip pages written to " << out << ": " << payslip.actions().lastPreview().pages << "\n";
    // Even after the PDF is written, the status is 1 when the run opened no rows.
    return payslip.actions().lastPreview().rowsOpened ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"payslip - payslips, pay advices and saved employee selections of a payroll database"};
    // Exactly one subcommand must be given; anything else is a parse error, which becomes exit
    // status 2.
    app.require_subcommand(1);
    app.set_version_flag("--version", "payslip " PAYSLIP_VERSION);
    // One flag is shared by every subcommand's --yes, and only the subcommand that is parsed can
    // set it.
    bool assumeYes = false;

    auto* dbCommand = app.add_subcommand("db", "database set-up");
    dbCommand->require_subcommand(1);
    tool::DbInitJob init;
    auto* dbInit = dbCommand->add_subcommand("init", "create every table the module uses in a new or existing database");
    dbInit->add_option("--db", init.db, "connect path: postgresql://... URI, SQLite file (name.db) or folder (tables.db + encrypted.db)")
        ->required();
    dbInit->add_option("--host-dir", init.hostDir, "folder of KORAL.Ini (settings and table password)");
    dbInit->add_option("--demo", init.demoEmployees, "fill a new database with a demo employer of N employees")
        ->check(tool::WholeNumber("--demo takes a number of employees, 1 or more", 1, 10'000'000));
    dbInit->add_option("--period", init.period, "last payroll month of the demo data, YYYYMM (default: the current month)");
    dbInit->add_option("--seed", init.seed, "seed of the demo data: the same seed gives the same data");
    dbInit->add_option("--users", init.users, "user ids that see the demo employees; the first sees everyone")
        ->delimiter(',');
    dbInit->add_option("--demo-site", init.demoSite,
                       "set the demo employer up as another site: currency-split (foreign staff paid partly at home) "
                       "or medical-transfer (the payslip run pays the period's medical claims)");
    dbInit->add_option("--publish-db", init.publishDb,
                       "also create a publishing database at this connect path and make the demo a publishing site "
                       "that uploads its pay advices there");

    // Each subcommand gets its own option structs, so defaults and values stay apart between
    // subcommands.
    tool::SessionOptions session;
    auto* sessionCommand = app.add_subcommand("session", "run the host start-up and show the main window's session");
    session.AddTo(*sessionCommand);
    sessionCommand->add_flag("--yes", assumeYes, "answer Yes to every question");

    tool::SessionOptions buildSession;
    tool::RunOptions buildRun;
    auto* buildCommand = app.add_subcommand("build", "rebuild the user's payslip lines for a run (Preview's first steps)");
    buildSession.AddTo(*buildCommand);
    buildSession.AddQueryOptionTo(*buildCommand);
    buildRun.AddTo(*buildCommand);
    buildCommand->add_flag("--yes", assumeYes, "answer Yes to every question");

    tool::SessionOptions previewSession;
    tool::RunOptions previewRun;
    std::string previewOut, previewPng;
    auto* previewCommand =
        app.add_subcommand("preview", "build the run's payslip lines, then render the preview to a PDF file");
    previewSession.AddTo(*previewCommand);
    previewSession.AddQueryOptionTo(*previewCommand);
    previewRun.AddTo(*previewCommand);
    previewCommand->add_option("--out", previewOut, "the PDF file the preview is written to")->required();
    previewCommand->add_option("--png", previewPng, "also write every page as DIR/page-0001.png and on");
    previewCommand->add_flag("--yes", assumeYes, "answer Yes to every question");

    tool::SessionOptions generateSession;
    tool::RunOptions generateRun;
    auto* generateCommand = app.add_subcommand(
        "generate", "build the run's payslip lines, then generate, store and publish one pay advice per employee");
    generateSession.AddTo(*generateCommand);
    generateSession.AddQueryOptionTo(*generateCommand);
    generateRun.AddTo(*generateCommand);
    generateCommand->add_flag("--yes", assumeYes, "answer Yes to every question");

    tool::SessionOptions clearSession;
    tool::RunOptions clearRun;
    auto* clearCommand =
        app.add_subcommand("clear", "delete the stored pay advices of the period and the run's cycle (Clear PaySlip)");
    // The clear and view commands get no --query option, so giving it there is a parse error.
    clearSession.AddTo(*clearCommand);
    clearRun.AddTo(*clearCommand);
    clearCommand->add_flag("--yes", assumeYes, "answer Yes to every question");

    tool::SessionOptions viewSession;
    tool::RunOptions viewRun;
    std::string viewExport;
    auto* viewCommand = app.add_subcommand(
        "view", "list the stored pay advices of the period as tab-separated lines: employee no, name, cycle");
    viewSession.AddTo(*viewCommand);
    viewRun.AddTo(*viewCommand);
    viewCommand->add_option("--export", viewExport, "also write each listed advice to DIR/PERIOD_CYCLE_EMPNO.pdf");

    tool::SessionOptions purgeSession;
    std::string purgeLog;
    auto* purgeCommand = app.add_subcommand(
        "purge", "delete resigned staff: remove old advices and employees without recent ones from the publishing "
                 "database");
    purgeSession.AddTo(*purgeCommand);
    purgeCommand->add_option("--out", purgeLog, "write the purge's log report to this PDF file");
    purgeCommand->add_flag("--yes", assumeYes, "answer Yes to every question");

    auto* queryCommand = app.add_subcommand("query", "saved employee selections");
    queryCommand->require_subcommand(1);
    tool::QueryCommandsJob queryJob;
    tool::AddQueryCommands(*queryCommand, queryJob);
    tool::QueryEditorCommands queryEditor;
    tool::AddQueryEditorCommands(*queryCommand, queryEditor);

    auto* loginCommand = app.add_subcommand("login", "user logins of password sites");
    loginCommand->require_subcommand(1);
    tool::LoginCommands loginJob;
    tool::AddLoginCommands(*loginCommand, loginJob);

    tool::GuiJob guiJob;
    tool::AddGuiCommand(app, guiJob);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help, the version or the error and returns its code; --help and
        // --version give 0, and any other parse failure becomes 2.
        return app.exit(e) == 0 ? 0 : 2;
    }

    try {
        // The subcommands are tested in order, and the first one that was parsed runs and supplies
        // the exit status.
        if (dbInit->parsed()) {
            tool::DbInitResult r = tool::RunDbInit(init);
            // The connect path is printed in redacted form.
            const std::string where = db::RedactConnectPath(init.db);
            // Three outcomes are reported: all tables created, none created, or some. For example,
            // with 42 tables and 2 created, it prints "created 2 missing tables of 42".
            if (r.tablesCreated == r.tables)
                std::cout << "created " << r.tables << " tables in " << where << "\n";
            else if (r.tablesCreated == 0)
                std::cout << "all " << r.tables << " tables already present in " << where << "\n";
            else
                std::cout << "created " << r.tablesCreated << " missing tables of " << r.tables << " in " << where
                          << "\n";
            if (!init.publishDb.empty())
                std::cout << "publishing database " << db::RedactConnectPath(init.publishDb) << ": "
                          << r.publishingTablesCreated << " tables created\n";
            // The demo summary is printed only when a positive employee count was set.
            if (init.demoEmployees > 0)
                std::cout << "demo employer: " << init.demoEmployees << " employees, " << r.demoRows << " rows in "
                          << std::fixed << std::setprecision(1) << r.seconds << " s\n";
            return 0;
        }
        if (sessionCommand->parsed()) return RunSession(session, assumeYes);
        if (buildCommand->parsed()) return RunBuild(buildSession, buildRun, assumeYes);
        if (previewCommand->parsed()) return RunPreview(previewSession, previewRun, previewOut, previewPng, assumeYes);
        if (generateCommand->parsed()) return tool::RunGenerate(generateSession, generateRun, assumeYes);
        if (clearCommand->parsed()) return tool::RunClear(clearSession, clearRun, assumeYes);
        if (viewCommand->parsed()) return tool::RunView(viewSession, viewRun, viewExport);
        if (purgeCommand->parsed()) return tool::RunPurge(purgeSession, purgeLog, assumeYes);
        if (guiJob.command->parsed()) return tool::RunGui(guiJob);
        // These runners return no value when none of their subcommands ran, so control moves on to
        // the next check.
        if (std::optional<int> status = tool::RunQueryCommand(queryJob)) return *status;
        if (std::optional<int> status = tool::RunLoginCommand(loginJob)) return *status;
        // A negative status means that no query editor command ran.
        if (const int status = tool::RunQueryEditorCommands(queryEditor); status >= 0) return status;
    } catch (const tool::UsageError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    } catch (const host::StartupError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const db::ConnectError& e) {
        // The tool's own connections report like the host's start-up does.
        std::cerr << "DBPATH : " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    // This is reached only when no handler claimed the parsed command, which counts as wrong
    // usage.
    return 2;
}
