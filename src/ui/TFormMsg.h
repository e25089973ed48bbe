#pragma once

#include <functional>
#include <string>

#include <QWidget>

class QLabel;
class QProgressBar;

namespace ui {

class ProgressState;

// The shared progress window: a view over a ProgressState owned by the caller,
// which holds every rule; this class only draws it and forwards the Esc key.
// It has no title-bar buttons; a close by other means (the window manager)
// still clears the stop request, as the model's Close does.
class TFormMsg : public QWidget {
    Q_OBJECT

public:
    using Ask = std::function<bool(const std::string& question)>;

    // ask puts the stop question to the user; it must outlive the window.
    TFormMsg(ProgressState& state, Ask ask, QWidget* parent = nullptr);

    // Brings the window in line with the model: shows a window that became
    // visible (centred, with the focus for Esc), hides one that was closed.
    void Refresh();
    // Only the bar's position, for the many steps of a long run.
    void RefreshPosition();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CentreOnScreen();

    ProgressState& state_;
    Ask ask_;
    QLabel* label_;
    QProgressBar* bar_;
};

}  // namespace ui
