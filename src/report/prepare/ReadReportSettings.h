#pragma once

#include "report/payslip/ReportSettings.h"

namespace db {
class Connection;
}

namespace report {

// The settings read from the PROGRAM rows of CUSTOM: DisplayFormat ("DISPFMT",
// trimmed; "0.00" without a row) and RelayDelay ("RELAY", a whole number; 0
// without a row). All rows are walked in table order and a later row wins.
// A RELAY value that is not a whole number throws std::invalid_argument
// ("'VALUE' is not a valid integer value").
void ReadReportSettings(db::Connection& connection, ReportSettings& settings);

// The CUSTOM values of module "PAYSLIP" that the preparation reads after
// ReadReportSettings: the claim codes and the footer flag ("CLAIM1".."CLAIM3",
// "FOOTER"), later the earnings caption ("TOT_EARN_DISPLAY"); empty without a row.
void ReadClaimAndFooterSettings(db::Connection& connection, ReportSettings& settings);
void ReadEarningsCaption(db::Connection& connection, ReportSettings& settings);

}  // namespace report
