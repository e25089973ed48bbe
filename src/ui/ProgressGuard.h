#pragma once

#include "ui/UserInterface.h"

namespace ui {

// Closes the progress window however the step that showed it ends.
class ProgressGuard {
public:
    explicit ProgressGuard(UserInterface& ui) : ui_(ui) {}
    ~ProgressGuard() { ui_.CloseProgress(); }
    ProgressGuard(const ProgressGuard&) = delete;
    ProgressGuard& operator=(const ProgressGuard&) = delete;

private:
    UserInterface& ui_;
};

}  // namespace ui
