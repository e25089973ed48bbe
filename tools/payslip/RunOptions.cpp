/*
 * Registers the run dialog's choices as options of one CLI11 command and later copies the parsed
 * values onto a payslip run dialog. Call AddTo before parsing and ApplyTo after it. The sort order
 * and payment date are checked by CLI11 validators while parsing. The cycle, message source and
 * format are only checked in ApplyTo, which throws UsageError for a bad value. Optional and empty
 * text fields leave the dialog's own values in place. The plain bool flags always overwrite the
 * matching parameter, even when they were not given.
 */
#include "RunOptions.h"

#include <cstdint>

#include "SessionOptions.h"
#include "run/TRptParamPaySlip.h"
#include "util/Date.h"

namespace tool {

void RunOptions::AddTo(CLI::App& c) {
    c.add_option("--cycle", cycle, "pay period to print: M, E, S, B, M,E, 1..5 (weeks), C, D (claims)");
    // Makes five flags, --week1 to --week5, each bound to its own slot; for example i = 2 gives
    // --week3, bound to week[2].
    for (int i = 0; i < 5; ++i)
        c.add_flag("--week" + std::to_string(i + 1), week[i], "include week " + std::to_string(i + 1));
    c.add_flag("--bonus", bonus, "include the bonus period");
    c.add_flag("--special", special, "include the special period");
    c.add_flag("--claim1", claim1, "include claims 1");
    c.add_flag("--claim2", claim2, "include claims 2");
    // A value outside 0..11 or one that is not a number fails while parsing, so ApplyTo can pass
    // the number on unchecked.
    c.add_option("--sort", sort, "sort order 0..11 (0 employee no, 1 name, 2 department, ...)")
        ->check(WholeNumber("--sort takes a sort order from 0 to 11", 0, 11));
    c.add_option("--from", from, "first value of the range (default: the first of the sort's list)");
    c.add_option("--to", to, "last value of the range (default: the last of the sort's list)");
    // Called only when given, so that an absent flag keeps the stored option
    // (a flag bound to a variable is set to false when absent).
    c.add_flag_function("--annual-leave,!--no-annual-leave", [this](std::int64_t n) { annualLeave = n > 0; },
                        "print annual leave (default: the stored option)");
    c.add_flag_function("--sick-leave,!--no-sick-leave", [this](std::int64_t n) { sickLeave = n > 0; },
                        "print sick leave (default: the stored option)");
    c.add_option("--message-from", messageFrom, "payslip message from: employee or global");
    c.add_flag("--category", category, "print the category line");
    c.add_flag("--occupation", occupation, "print the occupation line");
    c.add_flag("--no-bank-amount", noBankAmount, "do not print the bank payment amount");
    c.add_flag("--no-bank-details", noBankDetails, "do not print the bank details");
    c.add_flag("--no-ytd", noYtd, "do not print year-to-date amounts");
    c.add_flag("--no-basic-salary", noBasicSalary, "do not print basic salaries");
    c.add_flag("--exclude-nonpositive-net", excludeNonPositiveNet, "exclude net salaries <= 0");
    c.add_flag("--exclude-benefits", excludeBenefits, "exclude benefit entries");
    c.add_flag("--print-password", printPassword, "print the password line");
    c.add_flag("--working-days", workingDays, "print working days");
    c.add_option("--format", format, "payslip format: std or custom1");
    c.add_option("--location", location, "folder for document-load files");
    c.add_option("--payment-date", paymentDate, "date of payment printed on the payslips, YYYY-MM-DD")
        ->check([](const std::string& value) {
            // CLI11 treats an empty string as success; the date is only checked here and is stored
            // as the text given.
            return util::ParseIsoDate(value) ? std::string()
                                             : "Invalid payment date \"" + value + "\": expected YYYY-MM-DD";
        });
    c.add_flag("--password-ok", passwordOk, "answer the password confirmation of PWD sites");
}

void RunOptions::ApplyTo(run::TRptParamPaySlip& dialog) const {
    // An empty cycle leaves the dialog's radio group untouched.
    if (!cycle.empty()) {
        int index = -1;
        // The code text is turned into a radio index by comparing it with the code of each of the
        // twelve indices.
        for (int i = 0; i < 12; ++i)
            if (run::RunParameters::CycleCodeOf(i) == cycle) index = i;
        if (index < 0) throw UsageError("Unknown cycle \"" + cycle + "\": expected M, E, S, B, M,E, 1..5, C or D");
        dialog.SetRadioGroup1(index);
    }
    // Only a given sort replaces the dialog's sort, which also decides the default range.
    if (sort) dialog.SetSort(*sort);
    if (annualLeave) dialog.SetAnnualLeave(*annualLeave);
    if (sickLeave) dialog.SetSickLeave(*sickLeave);
    if (!messageFrom.empty()) {
        if (messageFrom != "employee" && messageFrom != "global")
            throw UsageError("Unknown --message-from \"" + messageFrom + "\": expected employee or global");
        // "employee" selects entry 0 and "global" selects entry 1.
        dialog.SetMessageFrom(messageFrom == "employee" ? 0 : 1);
    }
    // The range and the check boxes are written straight into the parameter block, not through
    // dialog setters.
    run::RunParameters& p = dialog.Parameters();
    if (from) p.wwDBLookupComboDlg1 = *from;
    if (to) p.wwDBLookupComboDlg2 = *to;
    // An absent flag writes false here, so any earlier value of these parameters is replaced.
    p.Week1 = week[0];
    p.Week2 = week[1];
    p.Week3 = week[2];
    p.Week4 = week[3];
    p.Week5 = week[4];
    p.BonusBox = bonus;
    p.SpecBox = special;
    p.CheckBoxCLAIM1 = claim1;
    p.CheckBoxCLAIM2 = claim2;
    p.wwCheckBoxCategory = category;
    p.CheckBoxOccp = occupation;
    // The "no-" flags are inverted, so leaving them out sets the printing parameter to true.
    p.PrintBankAmount = !noBankAmount;
    p.CheckBoxBank = !noBankDetails;
    p.CheckBoxYTD = !noYtd;
    p.chkBASIC = !noBasicSalary;
    // True here means net salaries of 0 or less are left out, as the --exclude-nonpositive-net
    // help says.
    p.CheckBoxNETT = excludeNonPositiveNet;
    p.DBCheckBoxBenefit = excludeBenefits;
    p.chkPassword = printPassword;
    p.chkWDAY = workingDays;
    if (!format.empty()) {
        if (format != "std" && format != "custom1") throw UsageError("Unknown --format \"" + format + "\": expected std or custom1");
        // The lower-case option value is mapped to the upper-case value the parameter holds.
        p.wwDBComboBoxFORMAT = format == "std" ? "STD" : "CUSTOM1";
    }
    if (!location.empty()) p.wwDbEdtLocation = location;
    if (!paymentDate.empty()) p.PaymentDate = paymentDate;
}

}  // namespace tool
