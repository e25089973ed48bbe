/*
 * Draws a ProgressState as a small fixed-size dialog with a wrapped text label above a progress
 * bar. Refresh copies title, text, range and position from the state and shows or hides the window
 * to match it. Esc turns into the state's stop request, and any close clears the state.
 */
#include "ui/TFormMsg.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/ProgressState.h"

namespace ui {

namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 110;

}  // namespace

// Customize plus only the title hint leaves the title bar without its close and other buttons.
TFormMsg::TFormMsg(ProgressState& state, Ask ask, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      state_(state),
      ask_(std::move(ask)),
      label_(new QLabel(this)),
      bar_(new QProgressBar(this)) {
    setObjectName("TFormMsg");
    setWindowTitle(QString::fromUtf8(ProgressState::kTitle));
    setFixedSize(kWidth, kHeight);
    // Strong focus lets the window take the keyboard, so Esc reaches keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    label_->setObjectName("Label1");
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    bar_->setObjectName("ProgressBar1");
    // Range 0 to 1 keeps the bar determinate before the first Refresh.
    bar_->setRange(0, 1);
    bar_->setValue(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_, 1);
    layout->addWidget(bar_);
}

void TFormMsg::Refresh() {
    setWindowTitle(QString::fromStdString(state_.Title().empty() ? ProgressState::kTitle : state_.Title()));
    label_->setText(QString::fromStdString(state_.Text()));
    // An empty range would turn the bar into a busy indicator; it stays a
    // determinate bar that is simply empty.
    const int range = state_.RangeMaximum() > 0 ? state_.RangeMaximum() : 1;
    // The range is set only when it changed, leaving an unchanged bar alone.
    if (bar_->maximum() != range) bar_->setRange(0, range);
    RefreshPosition();
    if (state_.Visible() && !isVisible()) {
        CentreOnScreen();
        show();
        raise();
        activateWindow();
        setFocus(Qt::OtherFocusReason);
    } else if (!state_.Visible() && isVisible()) {
        hide();
    }
}

void TFormMsg::RefreshPosition() {
    bar_->setValue(state_.Position());
}

void TFormMsg::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepting the event keeps Esc from going on to the parent widget.
    event->accept();
    state_.RequestStop(ask_);
}

void TFormMsg::closeEvent(QCloseEvent* event) {
    // Any close, including one from the window manager, hides the model and clears a pending stop,
    // just like Close.
    state_.Close();
    QWidget::closeEvent(event);
}

void TFormMsg::CentreOnScreen() {
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    // Centres the fixed-size window on the available area of the parent's screen, or of the
    // primary screen.
    move(area.center() - QPoint(width() / 2, height() / 2));
}

}  // namespace ui
