/*
 * Records each call as an Event with the call's text and answers from queues the test filled.
 * TakeFront gives each method its fallback when its queue is empty. Progress calls go through a
 * ProgressState like the real interfaces, and StepProgress injects scheduled stop requests by step
 * number.
 */
#include "ui/ScriptedUserInterface.h"

namespace ui {

namespace {

// Returns and removes the oldest queued value, or whenEmpty when nothing is queued.
template <typename T>
T TakeFront(std::deque<T>& queue, T whenEmpty) {
    if (queue.empty()) return whenEmpty;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

}  // namespace

std::vector<std::string> ScriptedUserInterface::Texts(EventKind kind) const {
    std::vector<std::string> texts;
    for (const Event& event : events_) {
        if (event.kind == kind) texts.push_back(event.text);
    }
    return texts;
}

void ScriptedUserInterface::ShowMessage(const std::string& text) {
    events_.push_back({EventKind::Message, text});
}

void ScriptedUserInterface::ShowError(const std::string& text) {
    events_.push_back({EventKind::Error, text});
}

bool ScriptedUserInterface::AskYesNo(const std::string& question) {
    events_.push_back({EventKind::Question, question});
    return TakeFront(answers_, false);
}

std::optional<std::string> ScriptedUserInterface::InputBox(const std::string& caption, const std::string& prompt,
                                                           const std::string& defaultValue) {
    // The prompt is recorded, not the caption or the default value.
    events_.push_back({EventKind::Input, prompt});
    return TakeFront(inputs_, std::optional<std::string>());
}

std::optional<std::string> ScriptedUserInterface::PickFolder(const std::string& caption, const std::string& start) {
    events_.push_back({EventKind::Folder, caption});
    return TakeFront(folders_, std::optional<std::string>());
}

std::optional<int> ScriptedUserInterface::PickFromList(const std::string& caption,
                                                       const std::vector<std::string>& columns,
                                                       const std::vector<std::vector<std::string>>& rows) {
    events_.push_back({EventKind::PickList, caption});
    return TakeFront(picks_, std::optional<int>());
}

void ScriptedUserInterface::ShowProgress(int maximum, const std::string& text) {
    events_.push_back({EventKind::Progress, text});
    progress_.Show(maximum, text);
}

bool ScriptedUserInterface::StepProgress() {
    // Counted from construction and never reset by ShowProgress or CloseProgress, so step numbers
    // run across several progress displays.
    ++stepCount_;
    const auto request = stopRequests_.find(stepCount_);
    if (request != stopRequests_.end()) {
        const bool answerYes = request->second;
        // RequestStop ignores a hidden window, so a scheduled stop records no question unless the
        // window is shown. The lambda runs at once, which makes the captures by reference hold.
        progress_.RequestStop([&](const std::string& question) {
            events_.push_back({EventKind::Question, question});
            return answerYes;
        });
    }
    return progress_.Step();
}

void ScriptedUserInterface::CloseProgress() {
    events_.push_back({EventKind::ProgressClosed, {}});
    progress_.Close();
}

}  // namespace ui
