#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ui {

// Every interaction of the module with its user: message boxes, questions,
// input, pickers and the shared progress window. Texts are shown exactly as
// given. Implementations: a console one, Qt dialogs and a scripted one for tests.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    virtual void ShowMessage(const std::string& text) = 0;  // information box
    virtual void ShowError(const std::string& text) = 0;
    virtual bool AskYesNo(const std::string& question) = 0;

    // nullopt when the user cancels.
    virtual std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                                const std::string& defaultValue) = 0;
    virtual std::optional<std::string> PickFolder(const std::string& caption, const std::string& start) = 0;
    // Index into rows of the chosen row; each row has one text per column.
    virtual std::optional<int> PickFromList(const std::string& caption, const std::vector<std::string>& columns,
                                            const std::vector<std::vector<std::string>>& rows) = 0;

    // The progress window; see ProgressState for the rules they follow.
    virtual void ShowProgress(int maximum, const std::string& text) = 0;
    // Lets pending events (a stop request) run, advances one step, and tells
    // whether the caller may go on: false once the user asked to stop.
    virtual bool StepProgress() = 0;
    virtual void CloseProgress() = 0;
};

}  // namespace ui
