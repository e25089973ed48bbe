/*
 * Wires the payslip's computed blocks into one run. The constructor makes the bank, leave, claims
 * and currency blocks, each with its own copy of the context, and each preparation step is
 * forwarded to the block that owns it. Attach must come before printing: it keeps the form and
 * totals, whose pointers the group-footer event dereferences, and it hooks that event.
 */
#include "report/blocks/PayslipBlocks.h"

#include "host/TSessionContext.h"
#include "report/blocks/BankDistribution.h"
#include "report/blocks/ClaimsBlock.h"
#include "report/blocks/CurrencySplit.h"
#include "report/blocks/LeaveBalances.h"
#include "report/blocks/OtherPayrollMerge.h"
#include "report/engine/BandContext.h"
#include "report/payslip/TFormPayslip.h"
#include "report/prepare/PayslipTotals.h"

namespace report {

PayslipBlocks::PayslipBlocks(BlockContext context)
    : context_(context),
      bank_(std::make_unique<BankDistribution>(context)),
      leave_(std::make_unique<LeaveBalances>(context)),
      claims_(std::make_unique<ClaimsBlock>(context)),
      currency_(std::make_unique<CurrencySplit>(context)) {}

// Defined here, where the blocks' types are complete, as std::unique_ptr needs for its deleter.
PayslipBlocks::~PayslipBlocks() = default;

void PayslipBlocks::Attach(TFormPayslip& form, const PayslipTotals& totals) {
    form_ = &form;
    totals_ = &totals;
    ReportLayout& layout = form.Layout();
    // The lambda captures this, so the blocks object must outlive the layout's printing.
    layout.Band("ppGroupFooterBand2").beforePrint = [this](const RowView& row, BandContext& band) {
        FillGroupFooter(row, band);
    };
    currency_->Attach(layout);
}

// The currency split is not given the window; the other three blocks read their rows for the
// employees in it.
void PayslipBlocks::UseEmployeeWindow(const EmployeeWindow& window) {
    bank_->UseEmployeeWindow(window);
    claims_->UseEmployeeWindow(window);
    leave_->UseEmployeeWindow(window);
}

void PayslipBlocks::OpenCodeTable() { claims_->OpenCodeTable(); }
void PayslipBlocks::SetMedicalClaimsStatement() { claims_->SetClaimsStatement(); }
void PayslipBlocks::ClearBankDistribution() { bank_->Clear(); }
void PayslipBlocks::OpenEmployeeMisc() { bank_->OpenEmployeeMisc(); }
void PayslipBlocks::OpenLeaveTables() { leave_->Open(); }
void PayslipBlocks::OpenChequeNumbers() { bank_->OpenChequeNumbers(); }
void PayslipBlocks::BuildCurrencySplit() { currency_->Build(); }
void PayslipBlocks::UseSecondMedicalClaimsStatement() { claims_->UsePayCodeStatement(); }
// Qualified so that it calls the free merge function rather than this member.
void PayslipBlocks::MergeOtherPayroll() { report::MergeOtherPayroll(context_); }
void PayslipBlocks::OpenPayGroupPeriods() { claims_->OpenPayGroupPeriods(); }
void PayslipBlocks::BuildBankDistribution() { bank_->Build(); }

void PayslipBlocks::FillGroupFooter(const RowView& row, BandContext& band) {
    ReportLayout& layout = band.Layout();
    leave_->FillLeaveRows(layout, row);
    // The sick row from a pay code is filled only for sites set to use it.
    if (context_.session.Site.SickRowFromPayCode) claims_->FillSickRow(layout, row);
    // The claims region is filled only when the form's first claim setting is not empty.
    if (!form_->Settings().Claim1.empty()) claims_->FillClaimRegion(layout, row, form_->Settings(), band);
    // Bank lines come last, using the totals kept by Attach.
    bank_->FillBankLines(layout, row, *totals_, band);
}

}  // namespace report
