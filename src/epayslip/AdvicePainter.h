#pragma once

#include <string>
#include <vector>

#include "report/engine/Page.h"

namespace epayslip {

// One employee's pages as a PDF of its own.
std::string PaintAdvice(const std::vector<report::Page>& pages);

// Whether every text of the pages is drawn from the characters that a batch's
// shared fonts hold, so that the advice can be painted in a batch.
bool PaintableInBatch(const std::vector<report::Page>& pages);

// Several employees' advices painted as one PDF and cut into one document per
// employee, in the order given. A PDF writer's set-up and its font subsets
// cost far more than a page, so a batch pays them once.
//
// Every document holds its own pages only. The fonts its pages use are shared
// with the batch, so they are kept to a fixed character set (drawn on a first
// page that no document keeps) and checked to hold nothing else: a document
// tells nothing of the other employees' text, not even which characters it
// has. Every advice must be PaintableInBatch. Throws when the batch cannot be
// painted so; the caller paints the advices one by one instead.
std::vector<std::string> PaintAdviceBatch(const std::vector<const std::vector<report::Page>*>& advices);

}  // namespace epayslip
