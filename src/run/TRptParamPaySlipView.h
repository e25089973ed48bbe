#pragma once

#include <QDialog>

namespace run {

class TRptParamPaySlip;

// The run dialog's window over its model: every control named as the model
// names it, the buttons and keys forwarded to the model's actions. The model
// outlives the window.
class TRptParamPaySlipView : public QDialog {
    Q_OBJECT
public:
    explicit TRptParamPaySlipView(TRptParamPaySlip& model, QWidget* parent = nullptr);
    ~TRptParamPaySlipView() override;

    TRptParamPaySlip& model() { return model_; }

private:
    TRptParamPaySlip& model_;
};

}  // namespace run
