#pragma once

#include "report/blocks/BlockContext.h"

namespace report {

class BandContext;
class ReportLayout;
class RowView;
struct ReportSettings;

// The benefit claims block (entitlement, taken in the claim year, balance of
// up to three claim codes) and the site variant that puts a pay code's
// amounts into the sick-leave row.
class ClaimsBlock {
public:
    explicit ClaimsBlock(BlockContext context);
    ~ClaimsBlock();

    void OpenCodeTable();
    void SetClaimsStatement();    // approved MEDICAL claims
    void UsePayCodeStatement();   // the sick-row variant's pay-code totals
    void OpenPayGroupPeriods();

    // The sick-leave row from the pay code (sick-row sites only).
    void FillSickRow(ReportLayout& layout, const RowView& row);
    // The claims block for the row's employee (only when a first claim code is set).
    void FillClaimRegion(ReportLayout& layout, const RowView& row, const ReportSettings& settings,
                         BandContext& band);

private:
    BlockContext context_;
};

}  // namespace report
