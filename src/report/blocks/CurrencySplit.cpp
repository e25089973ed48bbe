#include "report/blocks/CurrencySplit.h"

namespace report {

CurrencySplit::CurrencySplit(BlockContext context) : context_(context) {}
CurrencySplit::~CurrencySplit() = default;

void CurrencySplit::Attach(ReportLayout&) {}
void CurrencySplit::Build() {}

}  // namespace report
