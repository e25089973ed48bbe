#pragma once

#include <string>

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
// The cycle every advice of a run is stored under.
std::string AdviceCycleOf(const run::RunParameters& parameters);

// ---- the run ------------------------------------------------------------------

// What one Generate needs besides the open report window: the run's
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
};

struct GenerateSummary {
    double generatedCount = 0;  // GeneratedCount
    bool completed = false;     // the completion message was shown
};

// The Generate action after the build and the audit line: creates the report
// window, prepares it, renders one document per employee of the user's
// PAYSLIP rows and stores, publishes or keeps it as the site says.
GenerateSummary GeneratePayAdvices(const GenerateContext& context);

}  // namespace epayslip
