#pragma once

#include <array>
#include <string_view>

#include "report/engine/ReportLayout.h"

namespace report {

// The payslip as designed: page, group, bands and every element with its
// design position, font, caption or field, pattern and default visibility.
// Text routines, band events and the layout variants are TFormPayslip's.
ReportLayout MakePayslipLayout();

// The CPF rows of the group footer: kept in the layout, hidden by every print path.
inline constexpr std::array<std::string_view, 12> kCpfBlock = {
    "ppLabelCPFWAGE", "ppLabelERCPF1", "ppLabelEECPF1", "ppLabel44", "ppLabel47",  "ppLabelCPFEECUR",
    "plblYTDCPFER",   "ppLabelCPFEEYTD", "ppLabel4",    "ppLabel35", "ppLabel50", "ppLabel51",
};

}  // namespace report
