#include "report/blocks/LeaveBalances.h"

namespace report {

LeaveBalances::LeaveBalances(BlockContext context) : context_(context) {}
LeaveBalances::~LeaveBalances() = default;

void LeaveBalances::Open() {}
void LeaveBalances::FillLeaveRows(ReportLayout&, const RowView&) {}

}  // namespace report
