/*
 * Collects what a report rendered on a worker thread says, and answers what it asks without
 * opening any window. Every member that touches the stored notes, questions or stop test takes
 * mutex_. Notes and questions are appended in call order. TakeNotes empties the notes, so each
 * note is handed out once. StepProgress reads the stop test under the lock but calls it outside
 * it.
 */
#include "app/RenderUserInterface.h"

namespace app {

void RenderUserInterface::SetStopTest(std::function<bool()> stopRequested) {
    std::lock_guard lock(mutex_);
    stopRequested_ = std::move(stopRequested);
}

std::vector<RenderUserInterface::Note> RenderUserInterface::TakeNotes() {
    std::lock_guard lock(mutex_);
    std::vector<Note> taken;
    // Swapping leaves notes_ empty, so the next call returns only the notes added since this one.
    taken.swap(notes_);
    return taken;
}

std::vector<std::string> RenderUserInterface::Questions() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock. questions_ is never cleared, so every question since
    // construction is included.
    return questions_;
}

void RenderUserInterface::ShowMessage(const std::string& text) {
    std::lock_guard lock(mutex_);
    notes_.push_back({false, text});
}

void RenderUserInterface::ShowError(const std::string& text) {
    std::lock_guard lock(mutex_);
    notes_.push_back({true, text});
}

// Nobody can answer from the render thread: No is the answer that changes nothing.
bool RenderUserInterface::AskYesNo(const std::string& question) {
    std::lock_guard lock(mutex_);
    questions_.push_back(question);
    return false;
}

std::optional<std::string> RenderUserInterface::InputBox(const std::string&, const std::string&,
                                                         const std::string&) {
    return std::nullopt;
}

std::optional<std::string> RenderUserInterface::PickFolder(const std::string&, const std::string&) {
    return std::nullopt;
}

std::optional<int> RenderUserInterface::PickFromList(const std::string&, const std::vector<std::string>&,
                                                     const std::vector<std::vector<std::string>>&) {
    return std::nullopt;
}

bool RenderUserInterface::StepProgress() {
    std::function<bool()> stop;
    {
        std::lock_guard lock(mutex_);
        // The test is copied under the lock and called after the lock is released, so a slow test
        // does not hold back ShowMessage or ShowError on other threads.
        stop = stopRequested_;
    }
    // Returns true (go on) unless a stop test is set and it answers true; with no test set, the
    // render never stops here.
    return !(stop && stop());
}

}  // namespace app
