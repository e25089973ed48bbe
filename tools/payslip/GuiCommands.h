#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "SessionOptions.h"

namespace tool {

// `payslip gui SESSION [--screenshot DIR]`: the main window as the host would
// show it, or, with --screenshot, every window of the desktop saved as
// DIR/NAME.png without user input.
struct GuiJob {
    SessionOptions session;
    std::optional<std::string> screenshotDir;
    CLI::App* command = nullptr;
};

void AddGuiCommand(CLI::App& app, GuiJob& job);

// The exit status: 0 when the window was closed (or every picture saved), 1
// when start-up failed or a window did not open. With --screenshot, standard
// output gets one line per picture: "NAME.png WIDTHxHEIGHT", the window's size.
int RunGui(const GuiJob& job);

}  // namespace tool
