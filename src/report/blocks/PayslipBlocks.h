#pragma once

#include <memory>

#include "report/blocks/BlockContext.h"
#include "report/prepare/ReportSteps.h"

namespace report {

class BandContext;
class BankDistribution;
class ClaimsBlock;
class CurrencySplit;
class LeaveBalances;
class RowView;

// The computed blocks of one payslip run, as the preparation's steps: made
// for one preview (or one generate run) and released with it.
class PayslipBlocks : public ReportSteps {
public:
    explicit PayslipBlocks(BlockContext context);
    ~PayslipBlocks() override;
    PayslipBlocks(const PayslipBlocks&) = delete;
    PayslipBlocks& operator=(const PayslipBlocks&) = delete;

    void Attach(TFormPayslip& form, const PayslipTotals& totals) override;
    void UseEmployeeWindow(const EmployeeWindow& window) override;

    void OpenCodeTable() override;
    void SetMedicalClaimsStatement() override;
    void ClearBankDistribution() override;
    void OpenEmployeeMisc() override;
    void OpenLeaveTables() override;
    void OpenChequeNumbers() override;
    void BuildCurrencySplit() override;
    void UseSecondMedicalClaimsStatement() override;
    void MergeOtherPayroll() override;
    void OpenPayGroupPeriods() override;
    void BuildBankDistribution() override;

    BankDistribution& Bank() { return *bank_; }

private:
    // Before the group footer is laid out: leave rows, the sick-row variant,
    // the claims block, then the bank lines.
    void FillGroupFooter(const RowView& row, BandContext& band);

    BlockContext context_;
    TFormPayslip* form_ = nullptr;
    const PayslipTotals* totals_ = nullptr;
    std::unique_ptr<BankDistribution> bank_;
    std::unique_ptr<LeaveBalances> leave_;
    std::unique_ptr<ClaimsBlock> claims_;
    std::unique_ptr<CurrencySplit> currency_;
};

}  // namespace report
