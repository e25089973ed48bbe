#pragma once

#include "report/blocks/BlockContext.h"

namespace report {

// Rebuilds the period's other-payroll rows (OP_HTRX, OP_DTRXAW, OYTDEMPL) from
// the medical claims transferred in the period and replaces the user's payslip
// lines by one line per claim code, in one transaction.
void MergeOtherPayroll(BlockContext context);

}  // namespace report
