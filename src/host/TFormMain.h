#pragma once

#include <array>
#include <string>
#include <utility>

#include "host/TSessionContext.h"

namespace db {
class Connection;
}

namespace host {

// The main window as a model: its title, status bar, the site-dependent
// "Generate Payslip" button and the hidden fields holding the session's user,
// period and cycle. The window reads and writes the session and the
// connection it was created on; both outlive it.
class TFormMain {
public:
    static constexpr int kStatusPanels = 3;

    TFormMain(db::Connection& connection, TSessionContext& session);

    // Creation step: opens the window's tables and scans the site settings,
    // which decide whether btnGenerate shows. Engine errors propagate.
    void FormCreate();
    // Show step: sets Year from Period; the PAYPARA1 row of that year, when
    // there is one, gives the title and the session's company name.
    void FormShow();

    const std::string& Caption() const { return caption_; }

    // Panels 0 to 2 of StatusBar1.
    const std::string& StatusText(int panel) const { return statusBar1_.at(panel); }
    void SetStatusText(int panel, std::string text) { statusBar1_.at(panel) = std::move(text); }

    bool IsGenerateVisible() const { return btnGenerateVisible_; }

    const std::string& EditUserid() const { return editUserid_; }
    const std::string& EditPeriod() const { return editPeriod_; }
    const std::string& EditCycle() const { return editCycle_; }
    void SetEditUserid(std::string text) { editUserid_ = std::move(text); }
    void SetEditPeriod(std::string text) { editPeriod_ = std::move(text); }
    void SetEditCycle(std::string text) { editCycle_ = std::move(text); }

    TSessionContext& session() { return session_; }
    const TSessionContext& session() const { return session_; }
    db::Connection& connection() { return connection_; }

private:
    db::Connection& connection_;
    TSessionContext& session_;
    std::string caption_ = "FormMain";
    std::array<std::string, kStatusPanels> statusBar1_{"User ID :", "Period :", "Query : All"};
    bool btnGenerateVisible_ = false;
    std::string editUserid_;
    std::string editPeriod_;
    std::string editCycle_;
};

}  // namespace host
