#pragma once

#include "demo/Context.h"

namespace demo {

class RowWriter;

// The employer's set-up of a standard site (no site variant switched on):
// company rows of the period's year and the year before, site settings,
// pay groups and calendars (including the CLAIM group), leave years, codes,
// pay codes, overtime, shift and rest-day types, levy classes, benefit
// schemes with their bands, banks, and the query editor's dictionary, lists
// and saved queries.
void WriteCompanySetup(const Context& ctx, RowWriter& out);

// The company name the set-up rows carry.
const char* DemoCompanyName();

}  // namespace demo
