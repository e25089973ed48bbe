#include "report/blocks/BankDistribution.h"

namespace report {

BankDistribution::BankDistribution(BlockContext context) : context_(context) {}
BankDistribution::~BankDistribution() = default;

void BankDistribution::Clear() {}
void BankDistribution::OpenEmployeeMisc() {}
void BankDistribution::OpenChequeNumbers() {}
void BankDistribution::Build() {}
void BankDistribution::FillBankLines(ReportLayout&, const RowView&, const PayslipTotals&, BandContext&) {}

}  // namespace report
