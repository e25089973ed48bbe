#pragma once

#include <utility>
#include <vector>

#include <QDialog>

#include "run/RunParameters.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QTabWidget;
class QWidget;

namespace run {

class TRptParamPaySlip;

// The run dialog's window over its model: every control named as the model
// names it, the buttons and keys forwarded to the model's actions. The model
// outlives the window.
//
// Pages: "Parameter" (pay period, additional cycles, sort order with the
// From/To range, the output folder panel of its sites) and "Print Options"
// (what the payslip shows and leaves out). "Process Status" and the buttons
// stay below the pages.
//
// The first show runs the model's show step; when it fails the error is shown
// and the dialog closes. Every close (Close, Esc, the title bar) saves the
// pending print options through the model. While an action runs, the window
// refuses to close and its controls are disabled, so that a second click
// cannot start a second action or change the parameters the action reads.
class TRptParamPaySlipView : public QDialog {
    Q_OBJECT
public:
    explicit TRptParamPaySlipView(TRptParamPaySlip& model, QWidget* parent = nullptr);
    ~TRptParamPaySlipView() override;

    TRptParamPaySlip& model() { return model_; }

    // Shows the model's state in the controls.
    void Refresh();
    bool Busy() const { return busy_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildParameterPage();
    QWidget* BuildPrintOptionsPage();
    QWidget* BuildRangeRow();
    QCheckBox* AddFlag(const char* name, const char* caption, bool RunParameters::*member);
    void RunAction(bool (TRptParamPaySlip::*action)());
    void SetBusy(bool busy);
    void ChangeSort(int index);

    TRptParamPaySlip& model_;
    bool shown_ = false;
    bool busy_ = false;

    QTabWidget* pages_ = nullptr;
    QButtonGroup* radioGroup1_ = nullptr;
    QButtonGroup* sortGroup_ = nullptr;
    QButtonGroup* msgGroup_ = nullptr;
    QLabel* fromLabel_ = nullptr;
    QLabel* toLabel_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QCheckBox* annual_ = nullptr;
    QCheckBox* sick_ = nullptr;
    QComboBox* format_ = nullptr;
    QWidget* panel3_ = nullptr;
    QLineEdit* location_ = nullptr;
    QLabel* lbl1_ = nullptr;
    std::vector<QPushButton*> buttons_;
    QShortcut* deleteResigned_ = nullptr;
    // The unbound flags with the parameter each one writes.
    std::vector<std::pair<QCheckBox*, bool RunParameters::*>> flags_;
};

}  // namespace run
