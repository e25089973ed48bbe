#pragma once

#include "report/blocks/BlockContext.h"

namespace report {

class ReportLayout;

// The home and host currency split of employees paid in a foreign currency
// (currency-split sites): built per user into P_HISTRPT1 when the form is
// prepared, printed by the currency block.
class CurrencySplit {
public:
    explicit CurrencySplit(BlockContext context);
    ~CurrencySplit();

    // Hooks the currency block's print event and, at currency-split sites,
    // the ARATE1/ARATE2 group sums.
    void Attach(ReportLayout& layout);
    void Build();  // BuildCurrencySplit

private:
    BlockContext context_;
};

}  // namespace report
