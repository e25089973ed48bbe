#pragma once

#include <functional>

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

    // Replaces the preview step, e.g. by a PDF file instead of the screen, or
    // by nothing for a build-only run.
    void SetPreview(std::function<void(const run::RunParameters&)> preview) { preview_ = std::move(preview); }

    long long linesWritten() const { return linesWritten_; }

private:
    db::Connection& connection_;
    const host::TSessionContext& session_;
    ui::UserInterface& ui_;
    std::function<void(const run::RunParameters&)> preview_;
    long long linesWritten_ = 0;
};

}  // namespace app
