/*
 * Implements the progress window's rules. Show sets the range and step only when the window
 * becomes visible, Step advances and reports any stop request, and Close clears that request.
 */
#include "ui/ProgressState.h"

#include <algorithm>

namespace ui {

void ProgressState::Show(int maximum, const std::string& text) {
    title_ = kTitle;
    maximum_ = maximum;
    text_ = text;
    if (visible_) return;
    visible_ = true;
    rangeMaximum_ = std::max(maximum, 0);
    stepSize_ = 1;
    position_ = std::clamp(position_, 0, rangeMaximum_);
}

bool ProgressState::Step() {
    // Compares the room left before adding, so the position stops at the range end. For example,
    // with range 10, position 9 and step 1, the result is 10.
    position_ = rangeMaximum_ - position_ > stepSize_ ? position_ + stepSize_ : rangeMaximum_;
    return !cancelRequested_;
}

void ProgressState::RequestStop(const Ask& ask) {
    if (!visible_) return;
    if (ask(kStopQuestion)) cancelRequested_ = true;
}

void ProgressState::Close() {
    cancelRequested_ = false;
    visible_ = false;
}

}  // namespace ui
