/*
 * Carries out the run dialog's actions over the session's connection: building the work table,
 * previewing, generating, clearing and viewing pay advices, and purging resigned staff. Where
 * there is a publishing path, it is chosen by Site.IsPublishingSite, and a PublishingWindow is
 * opened for the length of the call. Optional handlers such as preview_, output_, viewHandler_ and
 * confirmPassword_ replace or feed the built-in steps. The last preview, the last generation, the
 * lines written and the upload status are kept in members.
 */
#include "app/PayslipRunActions.h"

#include <stdexcept>

#include "epayslip/PublishingWindow.h"
#include "host/TSessionContext.h"
#include "report/blocks/PayslipBlocks.h"
#include "worktable/BuildPayslipLines.h"

namespace app {

PayslipRunActions::PayslipRunActions(db::Connection& connection, const host::TSessionContext& session,
                                     ui::UserInterface& ui)
    : connection_(connection), session_(session), ui_(ui) {}

bool PayslipRunActions::BuildPayslipLines(const run::RunParameters& parameters) {
    worktable::BuildSummary summary;
    bool ok = worktable::BuildPayslipLines(connection_, session_, parameters, ui_, &summary);
    // linesWritten_ is updated even when the build fails, from whatever the summary holds.
    linesWritten_ = summary.linesWritten;
    return ok;
}

void PayslipRunActions::PrepareAndPreview(const run::RunParameters& parameters) {
    // A preview handler takes precedence over an output device, which takes precedence over
    // screen_. With none of the three set, the call throws.
    if (preview_) return preview_(parameters);
    if (output_) {
        std::unique_ptr<report::PageSink> device = output_();
        RenderPreview(parameters, *device, ui_);
        return;
    }
    if (!screen_) throw std::runtime_error("Preview is not available in this version");
    screen_(parameters);
}

report::PreviewResult PayslipRunActions::RenderPreview(const run::RunParameters& parameters,
                                                       report::PageSink& output, ui::UserInterface& ui) {
    // The result is cleared first, so a throw from PreviewPayslips leaves an empty result rather
    // than the previous run's.
    lastPreview_ = {};
    report::PayslipBlocks blocks({connection_, session_, parameters, ui});
    lastPreview_ = report::PreviewPayslips(connection_, session_, parameters, ui, output, settings_.siteMailbox,
                                           &blocks);
    return lastPreview_;
}

void PayslipRunActions::GeneratePayAdvices(const run::RunParameters& parameters) {
    report::PayslipBlocks blocks({connection_, session_, parameters, ui_});
    // The publishing window lives with the report window of the run.
    std::unique_ptr<epayslip::PublishingWindow> publishing;
    // The window is opened only on publishing sites; otherwise the publisher stays null.
    if (session_.Site.IsPublishingSite)
        publishing = std::make_unique<epayslip::PublishingWindow>(connection_, session_, hostDir_, settings_, ui_);
    epayslip::GenerateContext context{.payroll = connection_,
                                      .session = session_,
                                      .parameters = parameters,
                                      .ui = ui_,
                                      .settings = settings_,
                                      .hostDir = hostDir_,
                                      .steps = &blocks,
                                      .publisher = publishing.get(),
                                      .afterPaint = {}};
    // The dialog shows where the uploads got to, also after a failed run.
    auto keepStatus = [&] {
        // The status is kept only when it is non-empty, so an empty status never overwrites the
        // text of an earlier run.
        if (publishing && !publishing->StatusText().empty()) processStatus_ = publishing->StatusText();
    };
    try {
        // When generation throws, lastGenerate_ keeps its previous value.
        lastGenerate_ = epayslip::GeneratePayAdvices(context);
    } catch (...) {
        keepStatus();
        throw;
    }
    keepStatus();
}

void PayslipRunActions::ClearPayAdvices(const run::RunParameters& parameters) {
    // A site that does not publish clears the advices through the payroll connection.
    if (!session_.Site.IsPublishingSite) return epayslip::ClearPayAdvices(connection_, session_, parameters, ui_);
    epayslip::PublishingWindow publishing(connection_, session_, hostDir_, settings_, ui_);
    epayslip::ClearPublishedAdvices(publishing.Publishing(), session_, parameters, ui_);
}

void PayslipRunActions::ViewPayAdvices(const run::RunParameters&) {
    auto show = [this](const epayslip::AdviceList& list, db::Connection& store) {
        if (viewHandler_) return viewHandler_(list, store);
        epayslip::ShowAdviceList(list, ui_);
    };
    // The handler receives the list together with the connection it came from: payroll here, the
    // publishing store below.
    if (!session_.Site.IsPublishingSite) return show(epayslip::ViewPayAdvices(connection_, session_), connection_);
    epayslip::PublishingWindow publishing(connection_, session_, hostDir_, settings_, ui_);
    db::Connection& store = publishing.Publishing();
    // The store belongs to the publishing window, which closes when this call returns, so the
    // handler must not keep the reference.
    show(epayslip::ViewPublishedAdvices(store, session_), store);
}

void PayslipRunActions::DeleteResignedStaff() {
    epayslip::PublishingWindow publishing(connection_, session_, hostDir_, settings_, ui_);
    // Without a purge log factory, a null report is passed.
    std::unique_ptr<report::PageSink> logReport = purgeLogOutput_ ? purgeLogOutput_() : nullptr;
    publishing.PurgePublishedData(logReport.get());
}

bool PayslipRunActions::ConfirmUserPassword(const std::string& userId) {
    // Returns false when no confirmation handler is set.
    return confirmPassword_ && confirmPassword_(userId);
}

}  // namespace app
