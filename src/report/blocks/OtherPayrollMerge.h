#pragma once

#include "report/blocks/BlockContext.h"

namespace report {

// Rebuilds the period's other-payroll rows (OP_HTRX, OP_DTRXAW, OYTDEMPL) from
// the medical claims transferred in the period and replaces the user's payslip
// lines by one line per claim code, padded with blank lines to line 31.
//
// All of it is one transaction under the period's write lock: two users
// merging the same period run one after the other, and a claim code without
// its CODE row ("ERR 6001. ...", thrown as std::runtime_error) leaves the
// period's rows and the user's lines as they were. A stop asked for in the
// progress window keeps the employees finished so far, as a payslip build
// does. A stop while waiting for the lock changes nothing.
void MergeOtherPayroll(BlockContext context);

}  // namespace report
