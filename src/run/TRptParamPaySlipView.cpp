#include "run/TRptParamPaySlipView.h"

#include <QString>

#include "run/TRptParamPaySlip.h"

namespace run {

TRptParamPaySlipView::TRptParamPaySlipView(TRptParamPaySlip& model, QWidget* parent)
    : QDialog(parent), model_(model) {
    setObjectName("RptParamPaySlip");
    setWindowTitle(QString::fromStdString(model_.Caption()));
}

TRptParamPaySlipView::~TRptParamPaySlipView() = default;

}  // namespace run
