#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "host/HostArguments.h"

namespace tool {

// The SESSION options every subcommand takes; they mirror the host export's
// arguments.
struct SessionOptions {
    std::string db;
    std::string user;
    std::optional<std::string> period;  // YYYYMM; none: the current month
    bool midMonth = false;
    std::string queryCode;
    std::string queryWhere;
    std::string accessFilter;
    std::string extraFilter;
    bool hideOvertime = false;
    std::string companyMode;
    std::string siteKey;
    std::string companyId;
    std::string companyName;
    std::optional<std::string> hostDir;
    // The saved query made active after start-up (--query); only the run
    // commands take it.
    std::string query;

    void AddTo(CLI::App& command);
    void AddQueryOptionTo(CLI::App& command);
    // The host's 21 arguments; throws UsageError for a malformed period.
    host::HostArguments ToHostArguments() const;
};

// Wrong usage of the tool (exit status 2).
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A validator for a whole number from min to max; anything else fails with message.
CLI::Validator WholeNumber(std::string message, long long min, long long max);

// A period "YYYYMM" with a month 1 to 12, as a number 100 * year + month.
int ParsePeriod(const std::string& text);
std::string CurrentPeriod();

}  // namespace tool
