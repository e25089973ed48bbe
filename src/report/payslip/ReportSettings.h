#pragma once

#include <string>

namespace report {

// The payslip's settings from CUSTOM, read once when the report form is
// prepared and held for the form's life. The layout variants read them.
struct ReportSettings {
    std::string Footer;                  // "YES": address memo shown
    std::string Claim1, Claim2, Claim3;  // claim codes; Claim1 non-empty shows the claims block
    std::string TotEarnDisplay;          // earnings caption when non-empty
    std::string DisplayFormat = "0.00";  // pattern of the hours/days cell
    int RelayDelay = 0;                  // pause between pay advices, ms
};

}  // namespace report
