#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/UserInterface.h"

namespace app {

// The user interface of a report rendered on a worker thread while the
// screen preview stays responsive: it never touches a window.
//  - Information and error texts are kept in order for the GUI thread, which
//    takes them (TakeNotes) and shows them itself.
//  - Questions are answered No; input, folder and list choices are cancelled.
//  - The progress window is the preview's own: StepProgress says stop once
//    the stop test says so (the window was closed), its texts are not shown.
// Any thread may call every member.
class RenderUserInterface : public ui::UserInterface {
public:
    struct Note {
        bool error = false;
        std::string text;
    };

    // Stop test for StepProgress; set before the render starts.
    void SetStopTest(std::function<bool()> stopRequested);
    std::vector<Note> TakeNotes();
    // Every question asked so far, in order.
    std::vector<std::string> Questions() const;

    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& question) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& defaultValue) override;
    std::optional<std::string> PickFolder(const std::string& caption, const std::string& start) override;
    std::optional<int> PickFromList(const std::string& caption, const std::vector<std::string>& columns,
                                    const std::vector<std::vector<std::string>>& rows) override;
    void ShowProgress(int maximum, const std::string& text) override {}
    bool StepProgress() override;
    void CloseProgress() override {}

private:
    mutable std::mutex mutex_;
    std::vector<Note> notes_;
    std::vector<std::string> questions_;
    std::function<bool()> stopRequested_;
};

}  // namespace app
