#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// The text in single quotes for the shell.
std::string Quote(const std::string& s);

// Runs the payslip tool with args (env: assignments put before it), standard
// input closed; returns its exit status, standard output and error.
RunResult RunTool(const std::vector<std::string>& args, const std::string& env = "");

}  // namespace testsupport
