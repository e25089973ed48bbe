#pragma once

#include "report/blocks/BlockContext.h"

namespace report {

class BandContext;
class PayslipTotals;
class ReportLayout;
class RowView;

// How each employee's pay for the run went out: bank accounts, cheques and
// cash, built into EMP_BKDS before the report starts and printed as the group
// footer's four bank lines.
class BankDistribution {
public:
    explicit BankDistribution(BlockContext context);
    ~BankDistribution();

    void Clear();              // the run's distribution rows emptied
    void OpenEmployeeMisc();   // EMPMISC, for the second-account line
    void OpenChequeNumbers();  // the cheque-number statement
    void Build();              // BuildBankDistribution

    // The group footer's bank lines for the row's employee.
    void FillBankLines(ReportLayout& layout, const RowView& row, const PayslipTotals& totals, BandContext& band);

private:
    BlockContext context_;
};

}  // namespace report
