#pragma once

#include <functional>
#include <string>

namespace ui {

// The rules of the one shared progress window, kept apart from any drawing so
// that every user interface behaves alike:
//  - Show on a hidden window makes it visible and gives the bar the range 0 to
//    maximum and a step of 1; on a visible window it changes only the text and
//    Maximum, not the bar's range or position.
//  - The position is never reset: a new display starts where the previous one
//    stopped, limited to the new range. Steps stop at the end of the range.
//  - A stop request (Esc on a visible window) asks kStopQuestion; Yes sets
//    CancelRequested, No leaves it as it was.
//  - CancelRequested stays set until Close, so a caller that does not close
//    the window leaves it set for the next caller.
class ProgressState {
public:
    static constexpr const char* kTitle = "Progress Bar";
    static constexpr const char* kStopQuestion = "Terminate processing ?";

    using Ask = std::function<bool(const std::string& question)>;

    void Show(int maximum, const std::string& text);
    // Advances one step; returns false once CancelRequested is set.
    bool Step();
    // Asks the question through ask; ignored while the window is hidden (it
    // cannot have the keyboard focus then).
    void RequestStop(const Ask& ask);
    // Hides the window and clears CancelRequested.
    void Close();

    bool Visible() const { return visible_; }
    const std::string& Title() const { return title_; }
    const std::string& Text() const { return text_; }
    int Maximum() const { return maximum_; }
    int RangeMaximum() const { return rangeMaximum_; }  // the bar's range is 0..RangeMaximum
    int Position() const { return position_; }
    int StepSize() const { return stepSize_; }
    bool CancelRequested() const { return cancelRequested_; }

private:
    bool visible_ = false;
    std::string title_;
    std::string text_;
    int maximum_ = 0;
    int rangeMaximum_ = 0;  // an empty range until the first display
    int position_ = 0;
    int stepSize_ = 1;
    bool cancelRequested_ = false;
};

}  // namespace ui
