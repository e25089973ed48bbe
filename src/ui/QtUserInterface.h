#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QPointer>

#include "ui/ProgressState.h"
#include "ui/UserInterface.h"

class QWidget;

namespace ui {

class TFormMsg;

// The desktop user interface: modal Qt dialogs parented to the given window
// (top-level when none), and the shared progress window TFormMsg. GUI thread
// only. While the progress window is shown, boxes are parented to it so that
// they come up above it.
//
// Dialog object names, for tests and screenshots: "PickListDialog" with
// "PickListTable", "PickListOk" and "PickListCancel"; "InputBox";
// "FolderPicker"; message boxes are QMessageBox with the texts as given.
//
// A Yes/No question defaults to No: Enter or Esc on a question that removes
// data must not confirm it by accident.
class QtUserInterface : public UserInterface {
public:
    explicit QtUserInterface(QWidget* parent = nullptr);
    ~QtUserInterface() override;

    QtUserInterface(const QtUserInterface&) = delete;
    QtUserInterface& operator=(const QtUserInterface&) = delete;

    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& question) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& defaultValue) override;
    std::optional<std::string> PickFolder(const std::string& caption, const std::string& start) override;
    // A column is a plain title, or "FIELD\tWIDTH\tTITLE" (width in characters).
    // Double click or Enter picks the current row, Esc or Cancel picks nothing.
    std::optional<int> PickFromList(const std::string& caption, const std::vector<std::string>& columns,
                                    const std::vector<std::vector<std::string>>& rows) override;
    void ShowProgress(int maximum, const std::string& text) override;
    bool StepProgress() override;
    void CloseProgress() override;

    // The window boxes are modal to from now on (the main window once it
    // exists; start-up has none). The progress window keeps the parent it was
    // made with.
    void SetParent(QWidget* parent) { parent_ = parent; }

    const ProgressState& Progress() const { return progress_; }
    // The progress window, created on first use; for tests and screenshots.
    TFormMsg& ProgressWindow();

private:
    QWidget* DialogParent();

    QPointer<QWidget> parent_;
    ProgressState progress_;
    QPointer<TFormMsg> progressWindow_;
};

}  // namespace ui
