/*
 * Registers `login set` and runs it: it checks the user id, resolves the host folder, reads the
 * new password and hands it to app::SetLoginPassword. On a terminal the password is asked twice
 * with echo off; otherwise exactly one line of standard input is read. The exit status is 2 for an
 * unusable id and 1 for a mismatch or an empty password.
 */
#include "LoginCommands.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>

#include "app/UserLogin.h"
#include "host/HostDir.h"
#include "host/SettingsFile.h"

namespace tool {
namespace {

// Echo off on the terminal for its lifetime.
class NoEcho {
public:
    // Saves the current settings so the destructor can restore them; when standard input is no
    // terminal, tcgetattr fails and nothing is changed.
    NoEcho() {
        if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        // ECHONL keeps the newline of Enter visible, so the next prompt starts on its own line
        // though the typed characters stay hidden.
        quiet.c_lflag |= ECHONL;
        // TCSAFLUSH drops input typed before the switch; active_ is set only on success, so the
        // destructor restores only what was changed.
        active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~NoEcho() {
        if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

std::string ReadLine(const char* prompt, bool terminal) {
    std::string line;
    if (terminal) {
        std::cerr << prompt << std::flush;
        // Created after the prompt is flushed and destroyed at the end of this block, also when
        // getline throws, so echo is back before anything else is printed.
        NoEcho quiet;
        if (!std::getline(std::cin, line)) throw std::runtime_error("no password was entered");
    } else if (!std::getline(std::cin, line)) {
        throw std::runtime_error("no password on standard input");
    }
    // A line piped in with CRLF endings gives the same password as one typed at the terminal.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

void AddLoginCommands(CLI::App& login, LoginCommands& job) {
    job.set = login.add_subcommand(
        "set", "set a user's login password (asked twice without echo, or one line of standard input)");
    job.set->add_option("USER", job.user, "the user id")->required();
    job.set->add_option("--host-dir", job.hostDir,
                        "folder of KORAL.Ini (default: PAYSLIP_HOST_DIR or the tool's folder)");
}

std::optional<int> RunLoginCommand(const LoginCommands& job) {
    if (!job.set || !job.set->parsed()) return std::nullopt;
    if (!app::IsLoginUserId(job.user)) {
        std::cerr << "not a usable user id: \"" << job.user << "\" (letters, digits, _ - . only)\n";
        return 2;
    }
    const std::string hostDir = host::ResolveHostDir(job.hostDir);
    const bool terminal = isatty(STDIN_FILENO) != 0;
    const std::string password = ReadLine("New password: ", terminal);
    // Short-circuit: piped input is never asked for a second line.
    if (terminal && ReadLine("Repeat the new password: ", terminal) != password) {
        std::cerr << "The passwords do not match; nothing was changed.\n";
        return 1;
    }
    // Checked after the match, so two empty entries report the empty password rather than a
    // mismatch.
    if (password.empty()) {
        std::cerr << "The password is empty; nothing was changed.\n";
        return 1;
    }
    app::SetLoginPassword(hostDir, job.user, password);
    const auto file = host::FindSettingsFile(hostDir);
    std::cout << "login set for " << job.user << " in " << (file ? file->string() : hostDir) << "\n";
    return 0;
}

}  // namespace tool
