#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "report/engine/ReportLayout.h"
#include "report/engine/RowView.h"
#include "report/payslip/ReportSettings.h"

namespace db {
class Connection;
}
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
// routines to their elements; the variants, run options and "Custom 1" change
// it afterwards. The connection, session, run parameters and user interface
// must outlive the form.
class TFormPayslip {
public:
    TFormPayslip(db::Connection& connection, const host::TSessionContext& session,
                 const run::RunParameters& parameters, ui::UserInterface& ui);
    ~TFormPayslip();
    TFormPayslip(const TFormPayslip&) = delete;
    TFormPayslip& operator=(const TFormPayslip&) = delete;

    ReportLayout& Layout();
    ReportSettings& Settings();

    // Variants 1..12 in order (reads Settings() and the session).
    void ApplyLayoutVariants();
    // One variant, 1..12, for a preparation that interleaves them with its
    // other steps; any other number throws std::out_of_range.
    void ApplyLayoutVariant(int number);
    // Leave regions and year-to-date figures from the run options; preview
    // also sets the department line (and sorts 8 and 11 the extra code lines)
    // from the sort order.
    void ApplyRunOptions(bool preview);
    // "Custom 1": does nothing unless the run's format is "CUSTOM1".
    void ApplyCustomFormat();
    // The CPF rows of the group footer, which no print path shows.
    void HideCpfBlock();

    // The code list (CODE rows of the organisation categories), read once;
    // the header routines read it on first use when nobody opened it before.
    void OpenCodeList();
    // DESC of (category, code), or nullopt when the list has no such row.
    std::optional<std::string> CodeDescription(const std::string& category, const std::string& code);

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

private:
    struct CompanySetup {
        std::string company, address1, address2, address3, postalCode;
        std::string registration, telephone, fax, homePage;
        std::string message1, message2;
    };

    void HookRoutines();
    void ShowFooterVariant();
    void LoadWatermark();
    void LoadLogo();
    void SetVisible(std::initializer_list<const char*> ids, bool visible);
    const CompanySetup& Company();
    std::string PayslipMessage(const RowView& row, int line);

    db::Connection& connection_;
    const host::TSessionContext& session_;
    const run::RunParameters& parameters_;
    ui::UserInterface& ui_;
    ReportSettings settings_;
    ReportLayout layout_;
    std::optional<std::map<std::pair<std::string, std::string>, std::string>> codes_;
    std::optional<CompanySetup> company_;
};

}  // namespace report
