#pragma once

#include <functional>
#include <memory>

class QTimer;
class QWidget;

namespace testsupport {

// Drives the next modal dialog that the code under test opens (it runs its own
// event loop, so the test cannot act after the call that opens it). The action
// runs once, on the first modal widget that was not open when this object was
// made; the object stops waiting when it goes out of scope, so a dialog that
// never came cannot catch a later test's dialog.
class NextModal {
public:
    explicit NextModal(std::function<void(QWidget& dialog)> action);
    ~NextModal();

    NextModal(const NextModal&) = delete;
    NextModal& operator=(const NextModal&) = delete;

    bool Ran() const { return ran_; }

private:
    std::function<void(QWidget&)> action_;
    QWidget* before_;
    std::unique_ptr<QTimer> timer_;
    bool ran_ = false;
};

}  // namespace testsupport
