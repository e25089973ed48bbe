#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace run {
class TRptParamPaySlip;
}

namespace tool {

// The RUN options: the run dialog's choices. Unset options keep the dialog's
// defaults (the print options stored for the year, the range of the sort).
struct RunOptions {
    std::string cycle;  // M E S B "M,E" 1..5 C D; empty: the session's cycle
    bool week[5] = {false, false, false, false, false};
    bool bonus = false;
    bool special = false;
    bool claim1 = false;
    bool claim2 = false;
    std::optional<int> sort;
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::optional<bool> annualLeave;
    std::optional<bool> sickLeave;
    std::string messageFrom;  // employee | global
    bool category = false;
    bool occupation = false;
    bool noBankAmount = false;
    bool noBankDetails = false;
    bool noYtd = false;
    bool noBasicSalary = false;
    bool excludeNonPositiveNet = false;
    bool excludeBenefits = false;
    bool printPassword = false;
    bool workingDays = false;
    std::string format;  // std | custom1
    std::string location;
    std::string paymentDate;  // YYYY-MM-DD
    bool passwordOk = false;

    void AddTo(CLI::App& command);
    // Sets the dialog as a user would; throws UsageError for a bad value.
    void ApplyTo(run::TRptParamPaySlip& dialog) const;
};

}  // namespace tool
