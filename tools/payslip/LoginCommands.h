#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace tool {

// `payslip login set USER [--host-dir DIR]`: sets up the user-login of a
// password site, the new password read without echo from the terminal
// (twice) or as one line of standard input when that is no terminal.
struct LoginCommands {
    std::string user;
    std::optional<std::string> hostDir;
    CLI::App* set = nullptr;
};

void AddLoginCommands(CLI::App& login, LoginCommands& job);

// The exit status of the command that was parsed; nullopt when none was.
// The password is never written anywhere but as its hash.
std::optional<int> RunLoginCommand(const LoginCommands& job);

}  // namespace tool
