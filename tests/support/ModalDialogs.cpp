/*
 * A zero-interval timer checks the active modal widget on every event-loop pass, including the
 * dialog's own loop, and passes the first new visible one to the action.
 */
#include "support/ModalDialogs.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace testsupport {

NextModal::NextModal(std::function<void(QWidget& dialog)> action)
    : action_(std::move(action)), before_(QApplication::activeModalWidget()), timer_(std::make_unique<QTimer>()) {
    timer_->setInterval(0);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == before_ || !modal->isVisible()) return;
        // Stopped before the action runs, so a dialog that the action itself opens is not taken as
        // well.
        timer_->stop();
        ran_ = true;
        action_(*modal);
    });
    timer_->start();
}

NextModal::~NextModal() = default;

}  // namespace testsupport
