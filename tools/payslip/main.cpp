// The payslip command line tool: parses, fills a job, runs it, and maps
// failures to exit codes (0 done, 1 the action failed, 2 wrong usage).
#include <CLI/CLI.hpp>

#include <iostream>

#include "DbCommands.h"
#include "SessionOptions.h"
#include "db/DbError.h"
#include "host/HostDir.h"
#include "host/Session.h"
#include "host/SettingsFile.h"
#include "ui/ConsoleUserInterface.h"

namespace {

int RunSession(const tool::SessionOptions& options, bool assumeYes) {
    ui::ConsoleUserInterface console(assumeYes);
    host::StartupOptions startup;
    startup.hostDir = host::ResolveHostDir(options.hostDir);
    startup.settings = host::ReadSettingsFile(startup.hostDir);
    auto session = host::StartSession(options.ToHostArguments(), startup, console);
    std::cout << host::DescribeSession(*session);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"payslip - payslips, pay advices and saved employee selections of a payroll database"};
    app.require_subcommand(1);
    bool assumeYes = false;

    auto* dbCommand = app.add_subcommand("db", "database set-up");
    dbCommand->require_subcommand(1);
    tool::DbInitJob init;
    auto* dbInit = dbCommand->add_subcommand("init", "create every table the module uses in a new or existing database");
    dbInit->add_option("--db", init.db, "connect path: postgresql://... URI, SQLite file (name.db) or folder (tables.db + encrypted.db)")
        ->required();
    dbInit->add_option("--host-dir", init.hostDir, "folder of KORAL.Ini (settings and table password)");

    tool::SessionOptions session;
    auto* sessionCommand = app.add_subcommand("session", "run the host start-up and show the main window's session");
    session.AddTo(*sessionCommand);
    sessionCommand->add_flag("--yes", assumeYes, "answer Yes to every question");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }

    try {
        if (dbInit->parsed()) {
            int tables = tool::RunDbInit(init);
            std::cout << "created " << tables << " tables in " << tool::RedactConnectPath(init.db) << "\n";
            return 0;
        }
        if (sessionCommand->parsed()) return RunSession(session, assumeYes);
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
    return 2;
}
