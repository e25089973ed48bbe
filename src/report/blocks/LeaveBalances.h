#pragma once

#include "report/blocks/BlockContext.h"

namespace report {

class ReportLayout;
class RowView;

// The annual- and sick-leave rows: taken in the month, taken in the leave year
// and the balance, read from the monthly leave ledger (EMP_LVTX) of the leave
// year the period falls in.
class LeaveBalances {
public:
    explicit LeaveBalances(BlockContext context);
    ~LeaveBalances();

    void Open();  // the leave-year calendar and the ledger
    // Sets the six leave captions for the row's employee.
    void FillLeaveRows(ReportLayout& layout, const RowView& row);

private:
    BlockContext context_;
};

}  // namespace report
