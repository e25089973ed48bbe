#pragma once

#include <functional>
#include <memory>
#include <string>

#include "epayslip/GeneratePayAdvices.h"
#include "epayslip/PayAdviceStore.h"
#include "host/SettingsFile.h"
#include "report/engine/PageSink.h"
#include "report/prepare/ReportPreparation.h"
#include "run/RunActions.h"

namespace db {
class Connection;
}
namespace host {
struct TSessionContext;
}
namespace ui {
class UserInterface;
}

namespace app {

// The run dialog's actions wired to the folders that carry them out. Preview
// goes to an output device the caller sets, else to the screen preview the
// desktop installs (app/ScreenPreview.h); with neither it fails.
class PayslipRunActions : public run::RunActions {
public:
    PayslipRunActions(db::Connection& connection, const host::TSessionContext& session, ui::UserInterface& ui);

    bool BuildPayslipLines(const run::RunParameters& parameters) override;
    void PrepareAndPreview(const run::RunParameters& parameters) override;
    void GeneratePayAdvices(const run::RunParameters& parameters) override;
    void ClearPayAdvices(const run::RunParameters& parameters) override;
    void ViewPayAdvices(const run::RunParameters& parameters) override;
    void DeleteResignedStaff() override;
    bool ConfirmUserPassword(const std::string& userId) override;
    // The last upload's status of a publishing run; it stays until an upload writes another.
    std::string ProcessStatus() const override { return processStatus_; }

    // Replaces the whole preview step, e.g. by nothing for a build-only run.
    void SetPreview(std::function<void(const run::RunParameters&)> preview) { preview_ = std::move(preview); }
    // The output device of the preview instead of the screen (a PDF file, PNG
    // pages); made when the preview starts, after the build.
    using OutputFactory = std::function<std::unique_ptr<report::PageSink>()>;
    void SetPreviewOutput(OutputFactory output) { output_ = std::move(output); }
    // Shows the report on the screen when no output device is set; it renders
    // through RenderPreview.
    using ScreenPreview = std::function<void(const run::RunParameters&)>;
    void SetScreenPreview(ScreenPreview screen) { screen_ = std::move(screen); }
    // Preparation, run options and the report rendered into output, the
    // report window released at the end also on failure. Everything it asks
    // or tells goes to ui, so that it can run on a render thread with a ui of
    // that thread; the caller makes sure nothing else uses the connection
    // meanwhile. Errors propagate.
    report::PreviewResult RenderPreview(const run::RunParameters& parameters, report::PageSink& output,
                                        ui::UserInterface& ui);
    // The installation the pay advices need: its folder (settings file of the
    // publishing path) and settings (owner password, logins, site mailbox).
    void SetInstallation(std::string hostDir, host::Settings settings) {
        hostDir_ = std::move(hostDir);
        settings_ = std::move(settings);
    }
    // The user-login check before Generate at password sites; without one the
    // confirmation is declined.
    void SetPasswordConfirmation(std::function<bool(const std::string& userId)> confirm) {
        confirmPassword_ = std::move(confirm);
    }
    // Receives View's list and the database holding its advices instead of
    // the "Lookup" window.
    using ViewHandler = std::function<void(const epayslip::AdviceList& list, db::Connection& adviceStore)>;
    void SetViewHandler(ViewHandler handler) { viewHandler_ = std::move(handler); }
    // The device the purge's log report goes to; none: no report.
    void SetPurgeLogOutput(OutputFactory output) { purgeLogOutput_ = std::move(output); }

    const host::TSessionContext& session() const { return session_; }
    ui::UserInterface& ui() { return ui_; }
    const std::string& hostDir() const { return hostDir_; }

    long long linesWritten() const { return linesWritten_; }
    const report::PreviewResult& lastPreview() const { return lastPreview_; }
    const epayslip::GenerateSummary& lastGenerate() const { return lastGenerate_; }

private:
    db::Connection& connection_;
    const host::TSessionContext& session_;
    ui::UserInterface& ui_;
    std::function<void(const run::RunParameters&)> preview_;
    OutputFactory output_;
    ScreenPreview screen_;
    std::string hostDir_;
    host::Settings settings_;
    std::function<bool(const std::string&)> confirmPassword_;
    ViewHandler viewHandler_;
    OutputFactory purgeLogOutput_;
    report::PreviewResult lastPreview_;
    epayslip::GenerateSummary lastGenerate_;
    long long linesWritten_ = 0;
    std::string processStatus_;
};

}  // namespace app
