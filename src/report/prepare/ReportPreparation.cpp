/*
 * Prepares a payslip form and runs its preview. PrepareReportForm runs the settings reads, layout
 * switches and block steps in a fixed order, and stops at the first guarded step that fails.
 * RunPreview opens the totals and the report rows (keyed per employee on SQLite), sets the
 * employee window to those rows for the duration of the render, and renders. OpenGeneration and
 * RenderDocument split the same set-up and render for one document per employee. PreviewPayslips
 * puts together the look-ups, form and preparation for one preview.
 */
#include "report/prepare/ReportPreparation.h"

#include <functional>
#include <memory>
#include <stdexcept>

#include "db/Connection.h"
#include "host/HostDir.h"
#include "host/TSessionContext.h"
#include "report/engine/Renderer.h"
#include "report/payslip/TFormPayslip.h"
#include "report/prepare/DbPayslipLookups.h"
#include "report/prepare/QueryRowSource.h"
#include "report/prepare/ReadReportSettings.h"
#include "report/prepare/ReportRowsStatement.h"
#include "run/RunParameters.h"
#include "ui/UserInterface.h"

namespace report {

std::string ErrorSqlPath() { return (host::PrivateTempFolder() / "ERROR.SQL").string(); }

ReportPreparation::ReportPreparation(TFormPayslip& form, db::Connection& connection,
                                     const host::TSessionContext& session, const run::RunParameters& parameters,
                                     ui::UserInterface& ui, ReportSteps* steps)
    : form_(form),
      connection_(connection),
      session_(session),
      parameters_(parameters),
      ui_(ui),
      steps_(steps ? *steps : noSteps_),
      totals_(session, parameters) {
    // The steps are attached before the window is shared, and the totals and the steps use the
    // same window.
    steps_.Attach(form_, totals_);
    totals_.UseWindow(&window_);
    steps_.UseEmployeeWindow(window_);
}

ReportPreparation::~ReportPreparation() = default;

void ReportPreparation::PrepareReportForm() {
    // A bad RELAY value, the currency split and the other-payroll merge stop
    // the preparation with their message; the form still prints what was
    // prepared. Other failures end the action.
    auto stopped = [this](const std::function<void()>& step) {
        try {
            step();
            return false;
        } catch (const std::exception& e) {
            ui_.ShowMessage(e.what());
            return true;
        }
    };
    ReportSettings& settings = form_.Settings();
    if (stopped([&] { ReadReportSettings(connection_, settings); })) return;
    ReadClaimAndFooterSettings(connection_, settings);
    form_.ShowFooterMemo();
    steps_.OpenCodeTable();
    steps_.SetMedicalClaimsStatement();
    form_.ShowClaimsBlock();
    form_.ShowYearToDateHeadings();
    ReadEarningsCaption(connection_, settings);
    form_.UseEarningsCaption();
    steps_.ClearBankDistribution();
    form_.HideCategoryLineWhenOff();
    form_.ShowOccupationLineWhenOn();
    form_.UseInternCaptions();
    steps_.OpenEmployeeMisc();
    form_.ShowChosenCodeLines();
    form_.LoadWatermark();
    form_.LoadLogo();
    form_.Lookups().OpenCodeList();
    steps_.OpenLeaveTables();
    steps_.OpenChequeNumbers();
    if (session_.Site.CurrencySplit) {
        form_.Layout().Element("ppRegion3").visible = true;
        if (stopped([&] { steps_.BuildCurrencySplit(); })) return;
    }
    if (session_.Site.IsPublishingSite) {
        if (session_.Site.DiagnosticUser) ui_.ShowMessage(" USERID : " + session_.CustomId1 + " CREATE MODULE1");
        steps_.CreatePublishingWindow();
    }
    if (session_.Site.SecondMedicalClaimsStatement) steps_.UseSecondMedicalClaimsStatement();
    // The merge runs only when the site flag is on, and a failure in it skips the remaining steps.
    if (session_.Site.OtherPayrollMerge && stopped([&] { steps_.MergeOtherPayroll(); })) return;
    form_.ShowPasswordLine();
    form_.BlankStatusLine();
    steps_.OpenPayGroupPeriods();
}

PreviewResult ReportPreparation::RunPreview(PageSink& output) {
    PreviewResult result;
    // The totals are opened before the rows, so a totals statement that cannot run throws before
    // any rows are read.
    totals_.Open(connection_);
    totals_.AttachTo(form_.Layout());

    const std::string statement = ReportRowsStatement(session_, parameters_.DBRadioGroupSort);
    std::unique_ptr<QueryRowSource> rows;
    try {
        if (connection_.engine() == db::Engine::SQLite) {
            // SQLite would sort the whole run in memory; reading employee by
            // employee keeps one employee's lines at a time.
            const int sort = parameters_.DBRadioGroupSort;
            rows = std::make_unique<QueryRowSource>(
                connection_, ReportEmployeesStatement(session_, sort), ReportRowsOfEmployeeStatement(session_, sort),
                "EMPNO", ReportRowsParams(session_, siteMailbox_), MoneyColumnsOf("PAYSLIP"));
        } else {
            rows = std::make_unique<QueryRowSource>(connection_, statement, ReportRowsParams(session_, siteMailbox_),
                                                    MoneyColumnsOf("PAYSLIP"));
        }
        result.rowsOpened = true;
    } catch (const db::DbError& e) {
        ui_.ShowMessage(std::string(e.what()) + " SQL : " + statement);
        ui_.ShowMessage("ERROR.SQL written to " + host::WriteTraceFile("ERROR.SQL", statement).string());
    }

    form_.ApplyCustomFormat();
    // Re-prepares the current-period table after the custom format is applied, dropping any
    // current rows read before.
    totals_.ReopenCurrent(connection_);
    if (!session_.Site.SkipsBankDistribution) steps_.BuildBankDistribution();
    form_.HideCpfBlock();

    // Without rows the output is still finished, and the result reports zero rows and pages.
    if (!rows) {
        output.Finish();
        return result;
    }
    // The rows die with this call; the window must not outlive them.
    struct WindowOnRows {
        EmployeeWindow& window;
        ~WindowOnRows() { window.Reset(); }
    } windowOnRows{window_};
    // The source refers to the rows object by raw pointer, which is why the guard above must clear
    // it.
    window_.SetSource([source = rows.get()](std::size_t n) { return source->Upcoming("EMP_NO", n); });
    Renderer renderer(form_.Layout());
    result.pages = renderer.Run(*rows, output);
    // Counts the rows handed out by Next, including rows that Upcoming read ahead.
    result.rows = rows->RowsRead();
    return result;
}

void ReportPreparation::OpenGeneration() {
    totals_.Open(connection_);
    totals_.AttachTo(form_.Layout());
    // Unlike RunPreview, this does not reopen the current-period table after the format is
    // applied.
    if (!session_.Site.SkipsBankDistribution) steps_.BuildBankDistribution();
}

int ReportPreparation::RenderDocument(RowSource& rows, PageSink& output) {
    form_.ApplyCustomFormat();
    form_.HideCpfBlock();
    Renderer renderer(form_.Layout());
    return renderer.Run(rows, output);
}

PreviewResult PreviewPayslips(db::Connection& connection, const host::TSessionContext& session,
                              const run::RunParameters& parameters, ui::UserInterface& ui, PageSink& output,
                              const std::string& siteMailbox, ReportSteps* steps) {
    // The look-ups, form and preparation are locals destroyed in reverse order after the preview,
    // and the run options are applied between preparation and preview.
    DbPayslipLookups lookups(connection, session);
    TFormPayslip form(lookups, session, parameters, ui);
    ReportPreparation preparation(form, connection, session, parameters, ui, steps);
    preparation.SetSiteMailbox(siteMailbox);
    preparation.PrepareReportForm();
    form.ApplyRunOptions(true);
    return preparation.RunPreview(output);
}

}  // namespace report
