#pragma once

#include <string>

#include "report/engine/ReportLayout.h"
#include "report/engine/RowView.h"
#include "report/payslip/PayslipLookups.h"
#include "report/payslip/ReportSettings.h"

namespace host {
struct TSessionContext;
}
namespace run {
struct RunParameters;
}
namespace ui {
class UserInterface;
}

namespace report {

// The payslip report form: the layout as data plus its text routines. The
// constructor builds the designed layout and hooks the detail-line and header
// routines to their elements; the layout variants, run options and "Custom 1"
// change it afterwards. Whatever the form reads from the database comes
// through `lookups`. The look-ups, session, run parameters and user interface
// must outlive the form.
class TFormPayslip {
public:
    TFormPayslip(PayslipLookups& lookups, const host::TSessionContext& session,
                 const run::RunParameters& parameters, ui::UserInterface& ui);
    ~TFormPayslip();
    TFormPayslip(const TFormPayslip&) = delete;
    TFormPayslip& operator=(const TFormPayslip&) = delete;

    ReportLayout& Layout();
    ReportSettings& Settings();
    PayslipLookups& Lookups();

    // Layout variants, each reading Settings(), the run options or the site
    // profile. The preparation applies them in the order they are declared
    // here, interleaved with its other steps; later ones win.
    void ShowFooterMemo();            // the company's address block when the footer setting is "YES"
    void ShowClaimsBlock();           // when the first claim code is set
    void ShowYearToDateHeadings();    // with the year-to-date option
    void UseEarningsCaption();        // the earnings caption setting, when set
    void HideCategoryLineWhenOff();   // without the category option
    void ShowOccupationLineWhenOn();  // with the occupation option the department line keeps its box
    void UseInternCaptions();         // school, intern number and pay headings (InternCaptions sites)
    void ShowChosenCodeLines();       // occupation and category lines exactly with their options
    void LoadWatermark();             // the session's watermark file, see PayslipImages.h
    void LoadLogo();                  // the session's logo file
    void ShowPasswordLine();          // with the password option
    void BlankStatusLine();           // the status line prints nothing until "Custom 1" sets it
    // All of them in that order, for a form prepared in one go.
    void ApplyLayoutVariants();

    // Leave regions and year-to-date figures from the run options; preview
    // also sets the department line (and sorts 8 and 11 the extra code lines)
    // from the sort order.
    void ApplyRunOptions(bool preview);
    // "Custom 1": does nothing unless the run's format is "CUSTOM1".
    void ApplyCustomFormat();
    // The CPF rows of the group footer, which no print path shows.
    void HideCpfBlock();

    // Detail line.
    void ppDetailBand2BeforeGenerate(const RowView& row);
    std::string ppDBText9GetText(const RowView& row) const;  // hours/days cell
    std::string ppDBText3GetText(const RowView& row) const;  // earnings amount
    std::string ppDBText5GetText(const RowView& row) const;  // deduction amount

    // Header texts and messages.
    std::string ppLabel9GetText(const RowView& row);   // company line
    std::string ppLabel13GetText(const RowView& row) const;  // period line
    // Code line of ppDBText7 or ppDBTextOccp: the description of the row's
    // value of the element's current field.
    std::string ppDBText7GetText(const Element& element, const RowView& row);
    std::string ppDBTextSTATUSGetText(const RowView& row);
    std::string ppLabelMessage1GetText(const RowView& row);
    std::string ppLabelMessage2GetText(const RowView& row);
    std::string plblPasswordGetText(const RowView& row) const;
    // "dd/mm/yyyy - dd/mm/yyyy" of the row's pay group in the period: start to
    // mid-month date for a mid-month run, else start to end; the calendar
    // month where the pay calendar has no dates.
    std::string SalaryPeriodText(const RowView& row);
    // The run's date of payment as dd/mm/yyyy; empty when none is given.
    std::string PaymentDateText() const;
    // The deduction's description; the basic-wage line's bare amount is the
    // employee's CPF and is named so.
    std::string ppDBText4GetText(const RowView& row) const;

private:
    void HookRoutines();
    void SetVisible(std::initializer_list<const char*> ids, bool visible);
    std::string PayslipMessage(const RowView& row, int line);

    PayslipLookups& lookups_;
    const host::TSessionContext& session_;
    const run::RunParameters& parameters_;
    ui::UserInterface& ui_;
    ReportSettings settings_;
    ReportLayout layout_;
};

}  // namespace report
