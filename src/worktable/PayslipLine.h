#pragma once

#include <optional>
#include <string>

#include "util/Money.h"

namespace worktable {

// One printed line of one employee's payslip as the build writes it into
// PAYSLIP: earnings on the left (DESC1 ... AMT3), a deduction on the right
// (DESC2 ... DRATE1). An unset optional is written as NULL. RATE1, DAYS and
// HOURS hold either a number's plain text or a padded two-decimal text, so
// they are kept as the text that is stored. USERID is the build's user and is
// added when the line is written.
struct PayslipLine {
    std::string PERIOD;
    std::string CYCLE;
    std::string EMP_NO;
    std::string PRTLINE;
    std::optional<std::string> DESC1;
    std::optional<std::string> RATE1;
    std::optional<std::string> DAYS;
    std::optional<std::string> HOURS;
    std::optional<std::string> TYPE1;
    std::optional<util::Money> AMT1;
    std::optional<util::Money> AMT3;
    std::optional<std::string> IS_OT;
    std::optional<util::Money> ARATE1;
    std::optional<util::Money> ARATE2;
    std::optional<std::string> DESC2;
    std::optional<double> RATE2;
    std::optional<std::string> TYPE2;
    std::optional<util::Money> AMT2;
    std::optional<util::Money> DRATE1;

    // The basic-wage line keeps the employee CPF in AMT2 without a
    // description; a deduction placed there would replace or swallow the CPF
    // and the payslip's deductions would no longer add up, so an amount
    // without a description also occupies the right half.
    bool RightHalfFree() const { return (!DESC2 || DESC2->empty()) && (!AMT2 || AMT2->IsZero()); }
};

// The text a number takes in a text column: its plain shortest decimal form.
std::string NumberText(util::Money value);
std::string NumberText(double value);
// A text column read back as a number; empty or absent text is 0.
util::Money TextAsMoney(const std::optional<std::string>& text);

}  // namespace worktable
