#pragma once

#include <QDialog>

namespace epayslip {
struct AdviceList;
}

namespace app {

// View Payslip Info's list: employee number, name and cycle of every stored
// advice, with a title row and whole-row selection, read-only; OK, Enter or
// Esc close it. The list must outlive the window, which reads it in place.
// Object names: "AdviceLookup", "AdviceLookupTable", "AdviceLookupOk".
class AdviceLookup : public QDialog {
    Q_OBJECT
public:
    AdviceLookup(const epayslip::AdviceList& list, QWidget* parent = nullptr);
};

}  // namespace app
