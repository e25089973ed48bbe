/*
 * Sets up a payslip database from the command line. The options are checked first, and each bad
 * combination throws UsageError before anything is created. The connect paths are opened with
 * create set, the schema is created in the publishing database (when one is named) and in the main
 * one, and a demo employer is optionally generated into the main database. The result reports
 * table counts, demo rows and the elapsed seconds.
 */
#include "DbCommands.h"

#include <chrono>
#include <stdexcept>

#include "SessionOptions.h"
#include "db/Connection.h"
#include "db/Redaction.h"
#include "demo/DemoGenerator.h"
#include "db/Schema.h"
#include "host/HostDir.h"
#include "host/SettingsFile.h"
#include "ui/ConsoleUserInterface.h"

namespace tool {

DbInitResult RunDbInit(const DbInitJob& job) {
    const auto start = std::chrono::steady_clock::now();
    // Only negative counts are rejected here; 0 means schema only.
    if (job.demoEmployees < 0) throw UsageError("--demo takes a number of employees, 1 or more");
    if (!job.demoSite.empty()) {
        if (job.demoSite != "currency-split" && job.demoSite != "medical-transfer")
            throw UsageError("Unknown --demo-site \"" + job.demoSite + "\": expected currency-split or medical-transfer");
        if (job.demoEmployees == 0) throw UsageError("--demo-site needs --demo");
    }
    if (!job.publishDb.empty()) {
        if (job.demoEmployees == 0) throw UsageError("--publish-db needs --demo");
        // The two paths are compared as text.
        if (job.publishDb == job.db) throw UsageError("--publish-db must name another database than --db");
    }
    // Created, such a path would be a folder named with the password, and
    // the site's publishing path would keep it in the clear.
    for (const auto& [option, path] : {std::pair{"--db", &job.db}, std::pair{"--publish-db", &job.publishDb}})
        if (db::LooksLikeMistypedUri(*path))
            throw UsageError(std::string(option) + " " + db::RedactConnectPath(*path) +
                             " holds a password but is no postgresql:// URI; nothing was created");
    // ParsePeriod's value is not used here; a defaulted period goes through the same call as a
    // given one.
    const std::string period = job.period.value_or(CurrentPeriod());
    ParsePeriod(period);
    host::Settings settings = host::ReadSettingsFile(host::ResolveHostDir(job.hostDir));
    db::ConnectOptions o = host::ConnectOptionsFor(settings, job.db);
    // With create set, opening may make a database that does not yet exist.
    o.create = true;
    auto connection = db::Connection::Open(o);
    DbInitResult result;
    if (!job.publishDb.empty()) {
        // The portal's database holds the same tables; the upload writes
        // EMPLOYEE, INTPASS and TPAYSLIP there.
        db::ConnectOptions publishing = host::ConnectOptionsFor(settings, job.publishDb);
        publishing.create = true;
        // The publishing connection is a temporary that lives only until its schema is created.
        result.publishingTablesCreated = db::CreateSchema(*db::Connection::Open(publishing));
    }
    result.tablesCreated = db::CreateSchema(*connection);
    // tables counts every table of the schema; tablesCreated counts only those that were missing.
    result.tables = static_cast<int>(db::AllTables().size());
    if (job.demoEmployees > 0) {
        if (connection->TableExists("EMPLOYEE")) {
            auto existing = connection->Query("SELECT COUNT(*) AS N FROM EMPLOYEE");
            // Any existing employee stops the run before demo data is written; the schema created
            // above stays in place.
            if (existing.Next() && existing.Int("N") > 0)
                throw std::runtime_error("The database already holds employees; demo data goes into a new database only");
        }
        demo::DemoOptions options;
        options.employees = job.demoEmployees;
        options.period = period;
        options.seed = job.seed;
        options.users = job.users;
        options.site = job.demoSite;
        options.publishDb = job.publishDb;
        ui::ConsoleUserInterface console(false);
        console.ShowProgress(job.demoEmployees, "Generating demo payroll data");
        int shown = 0;
        result.demoRows = demo::GenerateDemo(*connection, options, [&](int done, int) {
                              // shown trails done, so a callback that reports several employees at
                              // once steps the bar that many times. Returning true lets generation
                              // go on.
                              for (; shown < done; ++shown) console.StepProgress();
                              return true;
                          }).rows;
        console.CloseProgress();
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace tool
