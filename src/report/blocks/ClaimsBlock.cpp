#include "report/blocks/ClaimsBlock.h"

namespace report {

ClaimsBlock::ClaimsBlock(BlockContext context) : context_(context) {}
ClaimsBlock::~ClaimsBlock() = default;

void ClaimsBlock::OpenCodeTable() {}
void ClaimsBlock::SetClaimsStatement() {}
void ClaimsBlock::UsePayCodeStatement() {}
void ClaimsBlock::OpenPayGroupPeriods() {}
void ClaimsBlock::FillSickRow(ReportLayout&, const RowView&) {}
void ClaimsBlock::FillClaimRegion(ReportLayout&, const RowView&, const ReportSettings&, BandContext&) {}

}  // namespace report
