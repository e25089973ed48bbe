#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "ui/ProgressState.h"
#include "ui/UserInterface.h"

namespace ui {

// The command line's user interface. Messages and errors go to standard error
// as their exact text, one per line. Questions are answered Yes when
// constructed with assumeYes (--yes), otherwise asked on the terminal when
// standard input is one, otherwise answered No. Input boxes and the folder
// picker follow the same rule, with --yes accepting the proposed value and No
// meaning cancel; a pick list has no proposed row, so without a terminal it
// is cancelled.
//
// The progress window is a single updating line on standard error, drawn only
// when standard error is a terminal. While it is shown, and only when a
// question can be answered Yes at all, Ctrl-C acts as the window's Esc key:
// the next StepProgress asks the stop question. A second Ctrl-C before that
// ends the process as Ctrl-C normally does. Otherwise Ctrl-C keeps its usual
// effect.
class ConsoleUserInterface : public UserInterface {
public:
    // Standard input and standard error, each checked for being a terminal.
    explicit ConsoleUserInterface(bool assumeYes);
    // Given streams, for tests.
    ConsoleUserInterface(bool assumeYes, std::istream& in, bool inIsTerminal, std::ostream& err, bool errIsTerminal);
    ~ConsoleUserInterface() override;

    ConsoleUserInterface(const ConsoleUserInterface&) = delete;
    ConsoleUserInterface& operator=(const ConsoleUserInterface&) = delete;

    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& question) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& defaultValue) override;
    std::optional<std::string> PickFolder(const std::string& caption, const std::string& start) override;
    std::optional<int> PickFromList(const std::string& caption, const std::vector<std::string>& columns,
                                    const std::vector<std::vector<std::string>>& rows) override;
    void ShowProgress(int maximum, const std::string& text) override;
    bool StepProgress() override;
    void CloseProgress() override;

    const ProgressState& Progress() const { return progress_; }

private:
    void WriteLine(const std::string& text);
    std::optional<std::string> ReadLine();
    std::optional<std::string> AskText(const std::string& prompt, const std::string& proposed);
    void DrawBar(bool force);
    void ClearBar();
    void CatchInterrupts();
    void ReleaseInterrupts();

    bool assumeYes_;
    std::istream& in_;
    bool inIsTerminal_;
    std::ostream& err_;
    bool errIsTerminal_;
    ProgressState progress_;
    bool barDrawn_ = false;
    int drawnPercent_ = -1;
    bool catchingInterrupts_ = false;
};

}  // namespace ui
