#pragma once

#include <functional>
#include <string>

#include "db/SqlDialect.h"
#include "epayslip/AdvicePipeline.h"

namespace db {
class Connection;
}
namespace host {
struct Settings;
struct TSessionContext;
}  // namespace host
namespace report {
class ReportSteps;
}
namespace run {
struct RunParameters;
}
namespace ui {
class UserInterface;
}

namespace epayslip {

class AdvicePublisher;

// ---- calendar and naming helpers --------------------------------------------

bool IsLeapYear(int year);
// 0 for a month outside 1..12.
int DaysInMonth(int month, int year);
// "January".."December", or "Jan".."Dec" when shortName; empty outside 1..12.
std::string MonthName(int month, bool shortName);
// folder + "vorxSG" + the employee number padded with "0" to 8 + the period's
// month + "1100148view_dat.pdf".
std::string DocumentLoadFileName(const std::string& folder, const std::string& empNo, const std::string& period);
// The document-load name of the output-folder site:
// EMP~XXVM_INT_PAYSLIPS~01MONYYYY~DDMONYYYY.pdf, DD the month's last day.
std::string DocumentLoadAdviceName(const std::string& empNo, const std::string& period);
// The cycle every advice of a run is stored under: the claim boxes, then
// Week5, then the pay-period choice (Mid & End Month stores under "E").
std::string AdviceCycleOf(const run::RunParameters& parameters);

// The PDF folder of the site (CUSTOM row of PROGRAM "PDFPATH"), trimmed and
// ending with a folder separator; empty without a row or with a blank value.
std::string ReadPdfPath(db::Connection& connection);
// Where the run's advices are named: PdfPath + "PAYSLIP/" + the period, or
// the system's temporary folder without a PdfPath. No trailing separator.
std::string AdviceFolderOf(const std::string& pdfPath, const std::string& period);

// The statements of a run: the employees of the user's PAYSLIP rows in
// employee order (parameter USERID, and SITEMAILBOX at RowsOfSiteMailbox
// sites), in the engine's form, and one employee's report rows by PRTLINE
// (USERID, EMP_NO).
std::string AdviceEmployeesStatement(const host::TSessionContext& session, db::Engine engine);
std::string AdviceRowsStatement();

// ---- the run ------------------------------------------------------------------

// What one Generate needs besides the report window it makes: the run's
// connection, session, dialog state, user interface, the installation's
// settings (owner password, site mailbox) and folder, and the report's
// computed blocks (nullptr: none).
struct GenerateContext {
    db::Connection& payroll;
    const host::TSessionContext& session;
    const run::RunParameters& parameters;
    ui::UserInterface& ui;
    const host::Settings& settings;
    std::string hostDir;
    report::ReportSteps* steps = nullptr;
    // The publishing window at publishing sites (nullptr elsewhere).
    AdvicePublisher* publisher = nullptr;
    // Threads that paint, protect and check the documents; 0: one per core.
    int workerThreads = 0;
    // Runs on a worker on each finished document before its check.
    AdvicePipeline::Finisher afterPaint;
};

// Where a run's time went, in seconds. Worker stages add up the CPU time of
// every worker, so on several cores they may exceed the run's own time.
struct GenerateTimings {
    double layout = 0;   // reading the employee's rows and laying out the pages
    double paint = 0;    // pages into a PDF
    double protect = 0;  // encryption
    double check = 0;    // reopening with the password and reading every page
    double store = 0;    // database writes, kept files, publishing
    double total = 0;
};

struct GenerateSummary {
    double generatedCount = 0;  // GeneratedCount
    bool completed = false;     // the completion message was shown
    std::string error;          // the message the run ended with, when it failed
    GenerateTimings timings;
};

// The Generate action after the build and the audit line: creates the report
// window, prepares it as the preview does (leaving the department line),
// renders one document per employee of the user's PAYSLIP rows and stores,
// publishes or keeps it as the site says.
//
// Pages are laid out and every database write happens on the calling thread,
// in employee order, on the one connection; painting, protection and the
// check of each document run on worker threads. Stored advices are committed
// in batches, each advice under its own savepoint, and a batch is committed
// also when the run stops or fails, so every employee keeps either the earlier
// or the new advice. A document that fails its check is never stored.
//
// A database, report or file error, or a document that fails its check, ends
// the run at that employee: what came before stays, the error is shown
// (ShowError) and returned, and the completion message is not shown. Errors of
// the form's preparation propagate as they do for the preview.
GenerateSummary GeneratePayAdvices(const GenerateContext& context);

}  // namespace epayslip
