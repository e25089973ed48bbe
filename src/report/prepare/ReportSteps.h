#pragma once

namespace report {

class EmployeeWindow;
class PayslipTotals;
class TFormPayslip;

// The steps of the payslip preparation and preview that belong to the
// report's computed blocks (bank distribution, leave, claims, currency split,
// other-payroll merge, publishing). Each default does nothing, so a build
// without a block prints without it. Implementations hold what they need
// (form, connection, session) from their construction.
class ReportSteps {
public:
    virtual ~ReportSteps() = default;

    // Once, when the preparation is made: the blocks hook their group-footer
    // and region events on the form. The totals are opened by RunPreview
    // before anything prints; form and totals outlive the steps' use of them.
    virtual void Attach(TFormPayslip& /*form*/, const PayslipTotals& /*totals*/) {}
    // The employees printed next, for batched reads; outlives the steps' use of it.
    virtual void UseEmployeeWindow(const EmployeeWindow& /*window*/) {}

    // PrepareReportForm, in calling order.
    virtual void OpenCodeTable() {}                    // CODE by CATEGORY, CODE (claims, other payroll)
    virtual void SetMedicalClaimsStatement() {}        // first form of the claims statement
    virtual void ClearBankDistribution() {}            // this user's EMP_BKDS rows emptied
    virtual void OpenEmployeeMisc() {}                 // EMPMISC by EMP_NO
    virtual void OpenLeaveTables() {}                  // LEAVESET, EMP_LVTX
    virtual void OpenChequeNumbers() {}                // cheque-number statement
    virtual void BuildCurrencySplit() {}               // currency-split site only
    virtual void CreatePublishingWindow() {}           // publishing sites only; lives with the form
    virtual void UseSecondMedicalClaimsStatement() {}  // SecondMedicalClaimsStatement sites only
    virtual void MergeOtherPayroll() {}                // OtherPayrollMerge sites only
    virtual void OpenPayGroupPeriods() {}              // PGRP_TRX when not open

    // RunPreview, after the rows are open; skipped at SkipsBankDistribution sites.
    virtual void BuildBankDistribution() {}
};

}  // namespace report
