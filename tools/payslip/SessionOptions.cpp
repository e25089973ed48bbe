/*
 * Defines the session options that every subcommand shares and turns them into the host's start-up
 * arguments. CLI11 fills the fields from the command line, and ToHostArguments copies them across
 * and converts the period to a number. When no period is given, the current local month is used
 * instead. The file also holds the helpers for the tool's whole-number validator and for period
 * parsing.
 */
#include "SessionOptions.h"

#include <ctime>
#include <regex>

namespace tool {

void SessionOptions::AddTo(CLI::App& c) {
    // Because this option is required, every subcommand that takes the session options needs --db.
    c.add_option("--db", db, "connect path: postgresql://... URI, SQLite file, or folder of free tables")->required();
    c.add_option("--user", user, "signed-in user id");
    c.add_option("--period", period, "pay period YYYYMM (default: the current month)");
    c.add_flag("--mid-month", midMonth, "mid-month session (cycle M); default end-month (E)");
    c.add_option("--query-code", queryCode, "active saved query code (empty gives ALL)");
    c.add_option("--query-where", queryWhere, "SQL condition fragment of the active query");
    c.add_option("--access-filter", accessFilter, "SQL condition fragment restricting the user's employees");
    c.add_option("--extra-filter", extraFilter, "third SQL condition fragment; also the query description");
    c.add_flag("--hide-ot", hideOvertime, "the host's HIDEOT switch");
    c.add_option("--company-mode", companyMode, "company mode: COID, CASUAL_COID or other");
    c.add_option("--site-key", siteKey, "the host installation's site key");
    c.add_option("--company-id", companyId, "company id (base name of the logo and watermark images)");
    c.add_option("--company-name", companyName, "company name until the company table supplies one");
    c.add_option("--host-dir", hostDir, "folder of KORAL.Ini and IMAGE/ (default: PAYSLIP_HOST_DIR or the tool's folder)");
}

// This is kept apart from AddTo so that only the subcommands that call it accept --query.
void SessionOptions::AddQueryOptionTo(CLI::App& c) {
    c.add_option("--query", query,
                 "make this saved query the active selection after start-up, as Query Selection does");
}

CLI::Validator WholeNumber(std::string message, long long min, long long max) {
    return CLI::Validator(
        [message, min, max](std::string& text) -> std::string {
            // Allowing at most 18 digits keeps std::stoll from overflowing. It also rejects signs,
            // spaces and an empty value, while "007" passes as 7.
            static const std::regex digits("^[0-9]{1,18}$");
            if (!std::regex_match(text, digits)) return message;
            const long long n = std::stoll(text);
            // CLI11 reads an empty string as success, so the same message covers both bad text and
            // a value out of range.
            return n < min || n > max ? message : std::string();
        },
        "");
}

int ParsePeriod(const std::string& text) {
    // The period must be exactly six digits; "202413" passes this pattern but is rejected for
    // month 13 just below.
    static const std::regex re("^([0-9]{4})([0-9]{2})$");
    std::smatch m;
    if (!std::regex_match(text, m, re)) throw UsageError("Invalid period \"" + text + "\": expected YYYYMM");
    int year = std::stoi(m[1]);
    int month = std::stoi(m[2]);
    if (month < 1 || month > 12 || year < 1900) throw UsageError("Invalid period \"" + text + "\": expected YYYYMM");
    // For example, "202402" becomes 2024 * 100 + 2 = 202402.
    return year * 100 + month;
}

std::string CurrentPeriod() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm_year counts years from 1900 and tm_mon starts at 0, so March 2025 is formatted as
    // "202503".
    localtime_r(&now, &local);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d", local.tm_year + 1900, local.tm_mon + 1);
    return buf;
}

host::HostArguments SessionOptions::ToHostArguments() const {
    host::HostArguments a;
    a.QueryWhere = queryWhere;
    a.AccessFilter = accessFilter;
    a.QueryCode = queryCode;
    // The host takes the switch as the text "HIDEOT" or as an empty string.
    a.HideOvertime = hideOvertime ? "HIDEOT" : "";
    a.ExtraFilter = extraFilter;
    a.UserId = user;
    a.CompanyMode = companyMode;
    a.HostSiteKey = siteKey;
    a.CompanyId = companyId;
    // The default period goes through ParsePeriod as well; a malformed --period throws UsageError
    // here.
    a.Period = ParsePeriod(period.value_or(CurrentPeriod()));
    // A mid-month session is cycle 1, and an end-month session is cycle 0.
    a.Cycle = midMonth ? 1 : 0;
    a.CompanyName = companyName;
    a.ConnectPath = db;
    return a;
}


}  // namespace tool
