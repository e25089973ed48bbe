#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/ProgressState.h"
#include "ui/UserInterface.h"

namespace ui {

// A user interface for tests: records every text shown, in order, and answers
// from queues the test fills beforehand. A question without a queued answer is
// answered No, an input or folder request is cancelled and a pick list picks
// nothing; each is recorded all the same.
class ScriptedUserInterface : public UserInterface {
public:
    enum class EventKind {
        Message,
        Error,
        Question,
        Input,           // the input box's prompt
        Folder,          // the folder picker's caption
        PickList,        // the pick list's caption
        Progress,        // the text given to ShowProgress
        ProgressClosed,  // CloseProgress; empty text
    };

    struct Event {
        EventKind kind;
        std::string text;

        friend bool operator==(const Event&, const Event&) = default;
    };

    void QueueAnswer(bool yes) { answers_.push_back(yes); }
    void QueueInput(std::optional<std::string> value) { inputs_.push_back(std::move(value)); }
    void QueueFolder(std::optional<std::string> folder) { folders_.push_back(std::move(folder)); }
    void QueuePick(std::optional<int> row) { picks_.push_back(row); }

    // Simulates the Esc key during the n-th StepProgress call (1-based, counted
    // from construction), before that step advances; the stop question is
    // answered answerYes, not from the answer queue.
    void RequestStopAtStep(int step, bool answerYes) { stopRequests_[step] = answerYes; }

    const std::vector<Event>& Events() const { return events_; }
    std::vector<std::string> Texts(EventKind kind) const;
    const ProgressState& Progress() const { return progress_; }
    int StepCount() const { return stepCount_; }
    // Answers queued but never asked for; a test can check none are left.
    std::size_t UnusedAnswers() const { return answers_.size() + inputs_.size() + folders_.size() + picks_.size(); }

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

private:
    std::vector<Event> events_;
    std::deque<bool> answers_;
    std::deque<std::optional<std::string>> inputs_;
    std::deque<std::optional<std::string>> folders_;
    std::deque<std::optional<int>> picks_;
    std::map<int, bool> stopRequests_;
    ProgressState progress_;
    int stepCount_ = 0;
};

}  // namespace ui
