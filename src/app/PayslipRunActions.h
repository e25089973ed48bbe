#pragma once

#include <functional>
#include <memory>
#include <string>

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

// The run dialog's actions wired to the folders that carry them out. Steps
// whose folders are not part of this build report that they are unavailable.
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

    // Replaces the whole preview step, e.g. by nothing for a build-only run.
    void SetPreview(std::function<void(const run::RunParameters&)> preview) { preview_ = std::move(preview); }
    // The output device of the preview instead of the screen (a PDF file, PNG
    // pages); made when the preview starts, after the build.
    using OutputFactory = std::function<std::unique_ptr<report::PageSink>()>;
    void SetPreviewOutput(OutputFactory output) { output_ = std::move(output); }
    // The site's HR mailbox (settings file), which one site restricts the rows to.
    void SetSiteMailbox(std::string mailbox) { siteMailbox_ = std::move(mailbox); }

    long long linesWritten() const { return linesWritten_; }
    const report::PreviewResult& lastPreview() const { return lastPreview_; }

private:
    db::Connection& connection_;
    const host::TSessionContext& session_;
    ui::UserInterface& ui_;
    std::function<void(const run::RunParameters&)> preview_;
    OutputFactory output_;
    std::string siteMailbox_;
    report::PreviewResult lastPreview_;
    long long linesWritten_ = 0;
};

}  // namespace app
