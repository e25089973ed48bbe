/*
 * Reads report settings from the CUSTOM table. DisplayFormat and RelayDelay come from a walk over
 * all rows, where RELAY values must be whole numbers. The claim codes, the footer flag and the
 * earnings caption are read as single PAYSLIP settings.
 */
#include "report/prepare/ReadReportSettings.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "db/Connection.h"
#include "util/Text.h"

namespace report {
namespace {

// A whole number as the host's integer conversion reads it: optional blanks
// around, an optional sign, decimal digits.
int WholeNumber(const std::string& text) {
    std::string t = util::TrimBlanks(text);
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // std::from_chars does not accept a leading '+', so it is skipped here, while a '-' is left
    // for from_chars to parse.
    if (first != last && *first == '+') ++first;
    int value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // Empty text, a value outside int's range and trailing characters all throw, and the message
    // quotes the untrimmed text.
    if (t.empty() || ec != std::errc() || end != last)
        throw std::invalid_argument("'" + text + "' is not a valid integer value");
    return value;
}

}  // namespace

void ReadReportSettings(db::Connection& connection, ReportSettings& settings) {
    // The defaults are set before the walk, so a table without these rows leaves them.
    settings.DisplayFormat = "0.00";
    settings.RelayDelay = 0;
    for (db::Cursor rows = connection.Query("SELECT * FROM CUSTOM "); rows.Next();) {
        const std::string program = rows.Text("PROGRAM");
        // A bad RELAY value throws in the middle of the walk, and the settings keep whatever
        // earlier rows had set.
        if (program == "RELAY") settings.RelayDelay = WholeNumber(rows.Text("PARAMETER_VALUE"));
        if (program == "DISPFMT") settings.DisplayFormat = util::TrimBlanks(rows.Text("PARAMETER_VALUE"));
    }
}

void ReadClaimAndFooterSettings(db::Connection& connection, ReportSettings& settings) {
    settings.Claim1 = connection.ReadCustomSetting("PAYSLIP", "CLAIM1");
    settings.Claim2 = connection.ReadCustomSetting("PAYSLIP", "CLAIM2");
    settings.Claim3 = connection.ReadCustomSetting("PAYSLIP", "CLAIM3");
    settings.Footer = connection.ReadCustomSetting("PAYSLIP", "FOOTER");
}

void ReadEarningsCaption(db::Connection& connection, ReportSettings& settings) {
    settings.TotEarnDisplay = connection.ReadCustomSetting("PAYSLIP", "TOT_EARN_DISPLAY");
}

}  // namespace report
