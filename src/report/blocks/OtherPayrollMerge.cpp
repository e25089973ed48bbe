#include "report/blocks/OtherPayrollMerge.h"

namespace report {

void MergeOtherPayroll(BlockContext) {}

}  // namespace report
