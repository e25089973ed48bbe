#pragma once

#include <string>

#include "report/engine/PageSink.h"
#include "report/prepare/PayslipTotals.h"
#include "report/prepare/ReportSteps.h"

namespace db {
class Connection;
}
namespace host {
struct TSessionContext;
}
namespace run {
struct RunParameters;
}
namespace ui {
class UserInterface;
}

namespace report {

class RowSource;
class TFormPayslip;

// What a preview run did.
struct PreviewResult {
    bool rowsOpened = false;  // false after the report-rows failure path
    long long rows = 0;       // report rows printed
    int pages = 0;
};

// The preparation of a payslip report form and its preview run. Holds the
// totals for the form's life. Everything passed in must outlive it.
class ReportPreparation {
public:
    // steps: the computed blocks' steps; nullptr for none.
    ReportPreparation(TFormPayslip& form, db::Connection& connection, const host::TSessionContext& session,
                      const run::RunParameters& parameters, ui::UserInterface& ui, ReportSteps* steps = nullptr);
    ~ReportPreparation();

    // The site's HR mailbox, which a RowsOfSiteMailbox site restricts the rows to.
    void SetSiteMailbox(std::string mailbox) { siteMailbox_ = std::move(mailbox); }

    // Runs when the form is created: settings, layout variants and the
    // blocks' tables, in their order. A failure shows its message and skips
    // the rest; the form stays usable for the print path.
    void PrepareReportForm();

    // Opens the totals and the report rows, applies the payslip format, builds
    // the bank distribution, hides the CPF rows and renders every row into
    // output. When the report rows cannot be opened the user sees the
    // engine's message + " SQL : " + the statement, the statement goes to
    // ERROR.SQL in the temporary folder, and the remaining steps run without
    // rows (nothing is printed). Failing to write that file, and errors of
    // the bank distribution and of the render, propagate.
    PreviewResult RunPreview(PageSink& output);

    // The generation's counterpart of RunPreview's set-up: opens and attaches
    // the totals and builds the bank distribution (unless the site skips it).
    // The rows are opened per employee by the caller, one document each.
    // Errors propagate.
    void OpenGeneration();
    // One employee's document: applies the payslip format, hides the CPF rows
    // and renders the rows into output. Returns the number of pages.
    int RenderDocument(RowSource& rows, PageSink& output);

    PayslipTotals& Totals() { return totals_; }
    // The employees printed next, for the totals' and blocks' batched reads.
    // RunPreview sets it to its rows; a caller that renders documents one by
    // one (generation) sets it to its list of employees.
    EmployeeWindow& Window() { return window_; }

private:
    TFormPayslip& form_;
    db::Connection& connection_;
    const host::TSessionContext& session_;
    const run::RunParameters& parameters_;
    ui::UserInterface& ui_;
    ReportSteps noSteps_;
    ReportSteps& steps_;
    std::string siteMailbox_;
    PayslipTotals totals_;
    EmployeeWindow window_;
};

// The trace file of the report-rows failure path: "ERROR.SQL" in the
// temporary folder.
std::string ErrorSqlPath();

// The Preview action after the build: creates the report form on the
// database's look-ups (DbPayslipLookups), prepares it, applies the run options
// (department line from the sort included), previews into output and releases
// the form.
PreviewResult PreviewPayslips(db::Connection& connection, const host::TSessionContext& session,
                              const run::RunParameters& parameters, ui::UserInterface& ui, PageSink& output,
                              const std::string& siteMailbox = {}, ReportSteps* steps = nullptr);

}  // namespace report
