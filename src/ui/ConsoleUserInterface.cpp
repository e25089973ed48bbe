/*
 * Implements the user interface on a text console: messages, questions and pick lists go to an
 * error stream, answers come from an input stream, and a one-line progress bar is redrawn in
 * place. Each write clears the bar first and redraws it after, so text never mixes with it. When
 * input is not a terminal, questions do not wait: a yes/no gets assumeYes, and text gets the
 * proposal with assumeYes and nothing otherwise. A pick list gets nothing. While progress shows,
 * SIGINT sets a process-wide flag that the next StepProgress turns into a stop request, and the
 * previous handler returns when progress closes or the object is destroyed.
 */
#include "ui/ConsoleUserInterface.h"

#include <atomic>
#include <csignal>
#include <iostream>

#include <unistd.h>

#include "util/Text.h"

namespace ui {

namespace {

// Set by the SIGINT handler, acted on in StepProgress: a handler may only
// touch lock-free atomics.
std::atomic<bool> gInterrupted{false};
// Fails the build where the flag would need a lock, which a signal handler must not take.
static_assert(std::atomic<bool>::is_always_lock_free);

// At most one console interface catches SIGINT at a time.
const ConsoleUserInterface* gCatcher = nullptr;
// The handler in place before CatchInterrupts, which ReleaseInterrupts puts back. One slot
// suffices, as gCatcher allows only one catcher.
struct sigaction gPreviousAction;

// The first Ctrl-C only raises the flag. A second one, arriving before StepProgress has cleared
// it, restores the default action and raises the signal again.
extern "C" void OnInterrupt(int) {
    if (gInterrupted.exchange(true)) {
        // Not acted on yet (a step is taking long): give Ctrl-C its usual effect.
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
    }
}

constexpr int kLabelWidth = 40;
constexpr int kBarCells = 30;
constexpr const char* kClearToEnd = "\x1b[K";

bool IsYes(std::string answer) {
    // Trimmed and lower-cased, so " Yes " counts; anything else, empty included, is No.
    answer = util::ToLowerAscii(util::TrimBlanks(answer));
    return answer == "y" || answer == "yes";
}

}  // namespace

// Answers come from standard input and output goes to standard error, each flagged by whether it
// is a terminal.
ConsoleUserInterface::ConsoleUserInterface(bool assumeYes)
    : ConsoleUserInterface(assumeYes, std::cin, ::isatty(STDIN_FILENO) == 1, std::cerr,
                           ::isatty(STDERR_FILENO) == 1) {}

ConsoleUserInterface::ConsoleUserInterface(bool assumeYes, std::istream& in, bool inIsTerminal, std::ostream& err,
                                           bool errIsTerminal)
    : assumeYes_(assumeYes), in_(in), inIsTerminal_(inIsTerminal), err_(err), errIsTerminal_(errIsTerminal) {}

// Leaves the line clean and gives SIGINT back, even when CloseProgress was never called.
ConsoleUserInterface::~ConsoleUserInterface() {
    ClearBar();
    ReleaseInterrupts();
}

void ConsoleUserInterface::WriteLine(const std::string& text) {
    ClearBar();
    err_ << text << '\n';
    err_.flush();
    // Forced, because the line the bar stood on now holds the text.
    DrawBar(true);
}

std::optional<std::string> ConsoleUserInterface::ReadLine() {
    std::string line;
    if (!std::getline(in_, line)) return std::nullopt;
    return line;
}

std::optional<std::string> ConsoleUserInterface::AskText(const std::string& prompt, const std::string& proposed) {
    if (assumeYes_) {
        WriteLine(prompt);
        return proposed;
    }
    if (!inIsTerminal_) {
        WriteLine(prompt);
        return std::nullopt;
    }
    ClearBar();
    // A non-empty proposal is shown in brackets, and an empty answer takes it: Enter at "Name
    // [out]: " returns "out". End of input returns nothing.
    err_ << prompt << (proposed.empty() ? "" : " [" + proposed + "]") << ": ";
    err_.flush();
    std::optional<std::string> line = ReadLine();
    DrawBar(true);
    if (line && line->empty()) return proposed;
    return line;
}

void ConsoleUserInterface::ShowMessage(const std::string& text) {
    WriteLine(text);
}

void ConsoleUserInterface::ShowError(const std::string& text) {
    WriteLine(text);
}

bool ConsoleUserInterface::AskYesNo(const std::string& question) {
    if (assumeYes_ || !inIsTerminal_) {
        WriteLine(question);
        return assumeYes_;
    }
    ClearBar();
    err_ << question << " [y/N] ";
    err_.flush();
    const std::optional<std::string> answer = ReadLine();
    DrawBar(true);
    // End of input counts as No.
    return answer && IsYes(*answer);
}

std::optional<std::string> ConsoleUserInterface::InputBox(const std::string& caption, const std::string& prompt,
                                                          const std::string& defaultValue) {
    return AskText(prompt, defaultValue);
}

std::optional<std::string> ConsoleUserInterface::PickFolder(const std::string& caption, const std::string& start) {
    return AskText(caption, start);
}

std::optional<int> ConsoleUserInterface::PickFromList(const std::string& caption,
                                                      const std::vector<std::string>& columns,
                                                      const std::vector<std::vector<std::string>>& rows) {
    if (!inIsTerminal_ || rows.empty()) {
        WriteLine(caption);
        return std::nullopt;
    }
    ClearBar();
    err_ << caption << '\n';
    // Four spaces line the column names up with the row numbers, which are padded to four.
    std::string header = "    ";
    for (const std::string& column : columns) header += "  " + column;
    err_ << header << '\n';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        err_ << util::PadLeft(std::to_string(i + 1), 4, U' ');
        for (const std::string& cell : rows[i]) err_ << "  " << cell;
        err_ << '\n';
    }
    err_ << "Row (1-" << rows.size() << ", empty to cancel): ";
    err_.flush();
    const std::optional<std::string> answer = ReadLine();
    DrawBar(true);
    if (!answer) return std::nullopt;
    const std::string text = util::TrimBlanks(*answer);
    // Only one to nine digits pass, so stoi can neither overflow nor throw; "2x", "-1" and "" all
    // cancel.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int row = std::stoi(text);
    // Rows count from 1 on screen: answering 3 with five rows returns index 2.
    if (row < 1 || static_cast<std::size_t>(row) > rows.size()) return std::nullopt;
    return row - 1;
}

void ConsoleUserInterface::ShowProgress(int maximum, const std::string& text) {
    // Signals are caught only when progress goes from hidden to shown, so a second ShowProgress
    // just re-titles the bar.
    const bool wasVisible = progress_.Visible();
    progress_.Show(maximum, text);
    if (!wasVisible) CatchInterrupts();
    DrawBar(true);
}

bool ConsoleUserInterface::StepProgress() {
    // The flag is read only while this object holds the handler. exchange clears it, so one Ctrl-C
    // asks once.
    if (catchingInterrupts_ && gInterrupted.exchange(false)) {
        progress_.RequestStop([this](const std::string& question) { return AskYesNo(question); });
    }
    const bool goOn = progress_.Step();
    DrawBar(false);
    return goOn;
}

void ConsoleUserInterface::CloseProgress() {
    ClearBar();
    progress_.Close();
    ReleaseInterrupts();
}

void ConsoleUserInterface::DrawBar(bool force) {
    if (!errIsTerminal_ || !progress_.Visible()) return;
    const int range = progress_.RangeMaximum();
    // Computed in long long so Position * 100 cannot overflow an int, and a range of 0 gives 0%.
    // For 4,500 of 60,000 that is 7%, which fills 7 * 30 / 100 = 2 cells.
    const int percent =
        range > 0 ? static_cast<int>(static_cast<long long>(progress_.Position()) * 100 / range) : 0;
    // Redraw when the figure changes, not on every step: steps can number 100k.
    if (!force && barDrawn_ && percent == drawnPercent_) return;
    const int filled = percent * kBarCells / 100;
    // The carriage return rewrites the same line, the label takes 40 columns, and the rest of the
    // line is cleared.
    err_ << '\r' << util::FitWidth(progress_.Text(), kLabelWidth, 'R') << " ["
         << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kBarCells - filled), '.') << "] "
         << util::PadLeft(std::to_string(percent), 3, U' ') << '%' << kClearToEnd;
    err_.flush();
    barDrawn_ = true;
    drawnPercent_ = percent;
}

void ConsoleUserInterface::ClearBar() {
    // Nothing is cleared when no bar was drawn, so output to a non-terminal never gets the escape
    // sequence.
    if (!barDrawn_) return;
    err_ << '\r' << kClearToEnd;
    err_.flush();
    barDrawn_ = false;
}

void ConsoleUserInterface::CatchInterrupts() {
    // Without a way to answer Yes the question would always be No; Ctrl-C then
    // keeps its usual effect instead of being swallowed.
    if (catchingInterrupts_ || gCatcher != nullptr || !(assumeYes_ || inIsTerminal_)) return;
    gInterrupted.store(false);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a pending read of the answer carries on
    // On failure nothing is marked, so ReleaseInterrupts never restores a handler that was not
    // saved.
    if (sigaction(SIGINT, &action, &gPreviousAction) != 0) return;
    gCatcher = this;
    catchingInterrupts_ = true;
}

void ConsoleUserInterface::ReleaseInterrupts() {
    if (!catchingInterrupts_) return;
    // Restores the saved handler and drops any Ctrl-C that arrived after the last step.
    sigaction(SIGINT, &gPreviousAction, nullptr);
    gInterrupted.store(false);
    gCatcher = nullptr;
    catchingInterrupts_ = false;
}

}  // namespace ui
