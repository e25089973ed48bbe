/*
 * Fills the payslip layout's text routines and applies the option-driven changes to the designed
 * layout. The constructor builds the layout and hooks each routine to its element as a lambda over
 * this form. The routines then run per row at print time. They read the element's field, the
 * settings, the run parameters and the session as they stand at that moment, so whatever the
 * variant, run-option and Custom 1 methods change before printing is what they see. Every database
 * read goes through the PayslipLookups reference, and the form itself holds only the settings and
 * the layout.
 */
#include "report/payslip/TFormPayslip.h"

#include <charconv>

#include "host/TSessionContext.h"
#include "report/engine/BandContext.h"
#include "report/payslip/PayslipImages.h"
#include "report/payslip/PayslipLayout.h"
#include "run/RunParameters.h"
#include "ui/UserInterface.h"
#include "util/Format.h"
#include "util/Text.h"

namespace report {
namespace {

// Pattern of the earnings and deduction amounts; ppDBText5GetText blanks a cell whose formatted
// text is exactly 0.00.
constexpr const char* kAmountPattern = "#,##0.00";
// The salary is shown in the hours/days cell, in parentheses, when a row has neither hours nor
// days.
constexpr const char* kSalaryPattern = "( #,##0.00 )";
// Widths of the description cell in millimetres (inches × 25.4); the detail band's before-print
// routine picks the wider one when the row's DAYS is zero.
constexpr double kDescWidth = 43.65;            // 1.7187 in
constexpr double kDescWidthWithoutDays = 60.96;  // 2.4 in: runs over the empty days and rate columns
// The run's format value that turns on ApplyCustomFormat; any other value leaves the layout alone.
constexpr const char* kCustomFormat = "CUSTOM1";

// The period line names the run's cycle before the month.
std::string CyclePrefix(const run::RunParameters& parameters) {
    // The checks run in this order, so a cycle code always wins over the radio choice. For
    // example, code "3" gives "WK3-". "M&E-" comes only when the code matches none of the listed
    // ones and RadioGroup1 is 4. An empty result adds no prefix.
    const std::string& code = parameters.CycleCode;
    if (code == "C") return "SPE1-";
    if (code == "D") return "SPE2-";
    if (code.size() == 1 && code[0] >= '1' && code[0] <= '5') return "WK" + code + "-";
    if (code == "M") return "MID-";
    if (code == "S") return "SPE-";
    if (code == "B") return "BONUS-";
    if (code == "E") return "END-";
    if (parameters.RadioGroup1 == 4) return "M&E-";
    return {};
}

// 0 (no month, no year) unless the text is a plain whole number.
int PlainNumber(const std::string& text) {
    int month = 0;
    // from_chars accepts no leading blanks or plus sign, and the end check rejects trailing
    // characters, so "07" gives 7 while " 7", "7a", empty text or an out-of-range number give 0. A
    // minus sign does parse, so callers still check the range.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), month);
    return error == std::errc() && end == text.data() + text.size() ? month : 0;
}

// Category of the code list that describes a code field; BRH and SEC have
// none in the list, so their codes print as they are.
const char* CategoryOfField(const std::string& field) {
    struct Pair {
        const char* field;
        const char* category;
    };
    // Fields not listed, such as SUPERVISOR_CODE or COMPANY_CODE, get nullptr and print their raw
    // code.
    static const Pair kMap[] = {
        {"OCCUPATION_CODE", "OCU"}, {"BRANCH_CODE", "BRH"},     {"SECTION_CODE", "SEC"},
        {"DIVISION_CODE", "DIV"},   {"CATEGORY_CODE", "CAT"},   {"DEPARTMENT_CODE", "DEP"},
        {"COST_CENTRE_CODE", "CST"},
    };
    for (const Pair& pair : kMap) {
        if (field == pair.field) return pair.category;
    }
    return nullptr;
}

// Trims each part and drops the empty ones, so the separator appears only between kept parts: {" A
// ", "", "B"} with ", " gives "A, B".
std::string Join(std::initializer_list<std::string> parts, const std::string& separator) {
    std::string text;
    for (const std::string& part : parts) {
        std::string trimmed = util::TrimBlanks(part);
        if (trimmed.empty()) continue;
        if (!text.empty()) text += separator;
        text += trimmed;
    }
    return text;
}

}  // namespace

TFormPayslip::TFormPayslip(PayslipLookups& lookups, const host::TSessionContext& session,
                           const run::RunParameters& parameters, ui::UserInterface& ui)
    : lookups_(lookups), session_(session), parameters_(parameters), ui_(ui), layout_(MakePayslipLayout()) {
    // The hooks capture this, which is why the form cannot be copied: a copy's layout would still
    // call back into the original form.
    HookRoutines();
}

TFormPayslip::~TFormPayslip() = default;

ReportLayout& TFormPayslip::Layout() { return layout_; }
ReportSettings& TFormPayslip::Settings() { return settings_; }
PayslipLookups& TFormPayslip::Lookups() { return lookups_; }

void TFormPayslip::HookRoutines() {
    layout_.Band("ppDetailBand2").beforePrint = [this](const RowView& row, BandContext&) {
        ppDetailBand2BeforeGenerate(row);
    };
    // Element ids and routine names differ here: ppDBTextDAYS uses ppDBText9GetText and ppLabel23
    // uses ppLabel13GetText. The element id is what ties a routine to its place in the layout.
    layout_.Element("ppDBTextDAYS").WithText([this](const RowView& row) { return ppDBText9GetText(row); });
    layout_.Element("ppDBText3").WithText([this](const RowView& row) { return ppDBText3GetText(row); });
    layout_.Element("ppDBText5").WithText([this](const RowView& row) { return ppDBText5GetText(row); });

    layout_.Element("ppLabel9").WithText([this](const RowView& row) { return ppLabel9GetText(row); });
    layout_.Element("ppLabel23").WithText([this](const RowView& row) { return ppLabel13GetText(row); });
    // Both code lines share one routine. Each lambda captures its own element by reference, so it
    // reads the field current at print time, after ApplyRunOptions or ApplyCustomFormat may have
    // changed it.
    for (const char* id : {"ppDBText7", "ppDBTextOccp"}) {
        Element& element = layout_.Element(id);
        element.WithText([this, &element](const RowView& row) { return ppDBText7GetText(element, row); });
    }
    layout_.Element("ppDBTextSTATUS").WithText([this](const RowView& row) { return ppDBTextSTATUSGetText(row); });
    layout_.Element("ppLabelMessage1").WithText([this](const RowView& row) { return ppLabelMessage1GetText(row); });
    layout_.Element("ppLabelMessage2").WithText([this](const RowView& row) { return ppLabelMessage2GetText(row); });
    layout_.Element("plblPassword").WithText([this](const RowView& row) { return plblPasswordGetText(row); });
    layout_.Element("plblSalaryPeriod").WithText([this](const RowView& row) { return SalaryPeriodText(row); });
    layout_.Element("plblPaymentDate").WithText([this](const RowView&) { return PaymentDateText(); });
    layout_.Element("ppDBText4").WithText([this](const RowView& row) { return ppDBText4GetText(row); });
}

void TFormPayslip::SetVisible(std::initializer_list<const char*> ids, bool visible) {
    for (const char* id : ids) layout_.Element(id).visible = visible;
}

// ---- layout variants -------------------------------------------------------

void TFormPayslip::ApplyLayoutVariants() {
    ShowFooterMemo();
    ShowClaimsBlock();
    ShowYearToDateHeadings();
    UseEarningsCaption();
    HideCategoryLineWhenOff();
    ShowOccupationLineWhenOn();
    UseInternCaptions();
    ShowChosenCodeLines();
    LoadWatermark();
    LoadLogo();
    ShowPasswordLine();
    BlankStatusLine();
}

void TFormPayslip::ShowFooterMemo() {
    // Only the exact text YES shows the memo. Any other value, lower case included, hides the
    // region and never calls Company(), so PAYPARA1 is not read for it.
    const bool show = settings_.Footer == "YES";
    layout_.Element("ppRegion6").visible = show;
    if (!show) return;
    const CompanySetup& company = lookups_.Company();
    // The first line joins the name and address parts with commas. The second line joins the
    // registration, telephone and fax with their labels, plus the home page, three blanks apart. A
    // label is added only when its field is non-empty, so an absent field leaves no stray label or
    // separator.
    layout_.Element("ppMemo2").caption =
        Join({company.company, company.address1, company.address2, company.address3, company.postalCode}, ", ") +
        "\n" +
        Join({company.registration.empty() ? "" : "Co. Reg. No. " + company.registration,
              company.telephone.empty() ? "" : "Tel " + company.telephone,
              company.fax.empty() ? "" : "Fax " + company.fax, company.homePage},
             "   ");
}

void TFormPayslip::ShowClaimsBlock() { layout_.Element("ppRegionMedical").visible = !settings_.Claim1.empty(); }

void TFormPayslip::ShowYearToDateHeadings() { SetVisible({"ppLabel28", "ppLabel29"}, parameters_.CheckBoxYTD); }

void TFormPayslip::UseEarningsCaption() {
    // At intern sites, UseInternCaptions runs later in ApplyLayoutVariants and overwrites this
    // caption with TOTAL PAY.
    if (!settings_.TotEarnDisplay.empty()) layout_.Element("plblEARNING1").caption = settings_.TotEarnDisplay;
}

void TFormPayslip::HideCategoryLineWhenOff() {
    if (!parameters_.wwCheckBoxCategory) SetVisible({"pplabelCategory", "plblCATE1", "ppDBTextCategoryDesc"}, false);
}

void TFormPayslip::ShowOccupationLineWhenOn() {
    const bool occupation = parameters_.CheckBoxOccp;
    layout_.Element("ppDBText7").autoSize = !occupation;
    if (occupation) SetVisible({"ppLabelOCCP", "ppLabelOCCP1", "ppDBTextOccp"}, true);
}

void TFormPayslip::UseInternCaptions() {
    if (!session_.Site.InternCaptions) return;
    // Only the label ppLabel22 is hidden; the department-line value stays shown under its new
    // SCHOOL: caption.
    layout_.Element("ppLabel22").visible = false;
    layout_.Element("ppDBText7").visible = true;
    layout_.Element("plblDEPT").caption = "SCHOOL:";
    layout_.Element("plblEMPNO").caption = "INTERN#";
    layout_.Element("ppLabel_DAYS").caption = "DAYS";
    layout_.Element("plblearning").caption = "TOTAL PAY";
    layout_.Element("plblEARNING1").caption = "TOTAL PAY";
}

void TFormPayslip::ShowChosenCodeLines() {
    // Resets these four to hidden first, so the occupation and category lines end up shown exactly
    // when their options are on, whatever earlier variants set. plblCATE1 and ppLabelOCCP1 are not
    // in the reset, so they keep what the design or earlier steps gave them unless an option turns
    // them on.
    SetVisible({"ppDBTextOccp", "ppLabelOCCP", "ppDBTextCategoryDesc", "pplabelCategory"}, false);
    if (parameters_.CheckBoxOccp) SetVisible({"ppLabelOCCP", "ppLabelOCCP1", "ppDBTextOccp"}, true);
    if (parameters_.wwCheckBoxCategory) SetVisible({"plblCATE1", "pplabelCategory", "ppDBTextCategoryDesc"}, true);
}

void TFormPayslip::LoadWatermark() { report::LoadWatermark(layout_, session_.WatermarkPath, ui_); }

void TFormPayslip::LoadLogo() { report::LoadLogo(layout_, session_.LogoPath, ui_); }

void TFormPayslip::ShowPasswordLine() { layout_.Element("plblPassword").visible = parameters_.chkPassword; }

void TFormPayslip::BlankStatusLine() {
    // Clearing the field makes ppDBTextSTATUSGetText return empty text; ApplyCustomFormat later
    // gives the line CATEGORY_CODE and its captions.
    layout_.Element("ppDBTextSTATUS").field.clear();
    layout_.Element("ppLabelSTATUS").caption.clear();
    layout_.Element("ppLabelSTATUS1").caption.clear();
}

// ---- run options and "Custom 1" --------------------------------------------

void TFormPayslip::ApplyRunOptions(bool preview) {
    const run::RunParameters& p = parameters_;
    if (preview) {
        struct SortLine {
            const char* field;    // of ppDBText7; nullptr keeps it
            const char* caption;  // of plblDEPT; nullptr keeps it
        };
        // Indexed by DBRadioGroupSort. Sorts 0 and 1 keep the designed field and caption, and sort
        // 2 changes only the field. Sort 3, for example, shows COST_CENTRE_CODE under the caption
        // CTR, described from category CST.
        static const SortLine kBySort[12] = {
            {nullptr, nullptr},
            {nullptr, nullptr},
            {"DEPARTMENT_CODE", nullptr},
            {"COST_CENTRE_CODE", "CTR"},
            {"SUPERVISOR_CODE", "SUPP"},
            {"CATEGORY_CODE", "CATE"},
            {"DIVISION_CODE", "DIVT"},
            {"SECTION_CODE", "SECT"},
            {"DEPARTMENT_CODE", "DEPT"},
            {"COMPANY_CODE", "COMP"},
            {"DEPARTMENT_CODE", "DEPT"},
            {"DEPARTMENT_CODE", "DEPT"},
        };
        const int sort = p.DBRadioGroupSort;
        // Values outside 0–11 leave the department line as designed.
        if (sort >= 0 && sort < 12) {
            const SortLine& line = kBySort[sort];
            if (line.field) layout_.Element("ppDBText7").field = line.field;
            if (line.caption) layout_.Element("plblDEPT").caption = line.caption;
        }
        // Sorts by two or three codes print each code on a line of its own.
        if (sort == 8 || sort == 11) {
            // Sort 8 puts the category on the occupation line and sort 11 puts the section there;
            // sort 11 also puts the branch on the category line below.
            layout_.Element("ppDBTextOccp").field = sort == 8 ? "CATEGORY_CODE" : "SECTION_CODE";
            layout_.Element("ppLabelOCCP").caption = sort == 8 ? "CATE" : "SECT";
            SetVisible({"ppLabelOCCP", "ppLabelOCCP1", "ppDBTextOccp"}, true);
        }
        if (sort == 11) {
            layout_.Element("ppDBTextCategoryDesc").field = "BRANCH_CODE";
            layout_.Element("pplabelCategory").caption = "BRH ";
            SetVisible({"pplabelCategory", "plblCATE1", "ppDBTextCategoryDesc"}, true);
        }
    }
    // These options apply in print as well as in preview. The pay-date row shows whenever the run
    // gives any payment-date text, and PaymentDateText prints nothing if that text is not an ISO
    // date.
    SetVisible({"plblPAYDATE", "plblPAYDATE1", "plblPaymentDate"}, !p.PaymentDate.empty());
    layout_.Element("ppRegion1").visible = p.wwCheckBoxAnnu;
    layout_.Element("ppRegion2").visible = p.wwCheckBoxSick;
    SetVisible({"plblYTDNETTPAY1", "plblYTDGROSS1"}, p.CheckBoxYTD);
}

void TFormPayslip::ApplyCustomFormat() {
    if (parameters_.wwDBComboBoxFORMAT != kCustomFormat) return;
    // ppLabelRATE is hidden here and shown again below with a new caption, so the net effect is
    // the days heading hidden and RATE/HR shown.
    SetVisible({"ppLabel_DAYS", "ppLabelRATE"}, false);
    SetVisible({"pplabelCategory", "plblCATE1", "ppDBTextCategoryDesc"}, true);

    // The category line becomes the date of joining.
    layout_.Element("pplabelCategory").caption = "DATE OF JOINING";
    // The category-description element now reads HIRED_DATE with a day/month/year pattern and
    // moves left; 35.56 mm is 1.4 × 25.4.
    Element& joined = layout_.Element("ppDBTextCategoryDesc");
    joined.field = "HIRED_DATE";
    joined.pattern = "DD/MM/YYYY";
    joined.box.left = 35.56;                          // 1.4 in
    layout_.Element("plblCATE1").box.left = 34.29;  // 1.35 in

    layout_.Element("ppLabelSTATUS").caption = "EMP STATUS";
    layout_.Element("ppLabelSTATUS1").caption = ":";
    // With this field set, ppDBTextSTATUSGetText prints the CAT description of the row's category
    // code, or the code itself when the list has no entry for it.
    layout_.Element("ppDBTextSTATUS").field = "CATEGORY_CODE";

    layout_.Element("ppDBText7").autoSize = false;
    SetVisible({"ppLabelOCCP", "ppLabelOCCP1", "ppDBTextOccp"}, true);

    // Column headings plblC1 to plblC7 replace the designed description headings hidden on the
    // next line.
    SetVisible({"plblC1", "plblC2", "plblC3", "plblC4", "plblC5", "plblC6", "plblC7"}, true);
    SetVisible({"plblDESC", "plblDESCHRS"}, false);

    Element& rate = layout_.Element("ppLabelRATE");
    rate.caption = "RATE/HR";
    rate.visible = true;
}

void TFormPayslip::HideCpfBlock() {
    // Only visibility changes; the elements stay in the layout.
    for (std::string_view id : kCpfBlock) layout_.Element(id).visible = false;
}

// ---- detail line -----------------------------------------------------------

void TFormPayslip::ppDetailBand2BeforeGenerate(const RowView& row) {
    // A zero DAYS widens the description over the empty days and rate columns: 60.96 mm instead of
    // 43.65 mm.
    layout_.Element("ppDBText2").box.width = row.Double("DAYS") == 0 ? kDescWidthWithoutDays : kDescWidth;
}

std::string TFormPayslip::ppDBText9GetText(const RowView& row) const {
    // Hours win over days, and days over the salary. A row with hours 0, days 2 and AMT3 set shows
    // the days in DisplayFormat. A row where all three are zero shows nothing.
    if (double hours = row.Double("HOURS"); hours != 0) return util::FormatNumber(settings_.DisplayFormat, hours);
    if (double days = row.Double("DAYS"); days != 0) return util::FormatNumber(settings_.DisplayFormat, days);
    if (util::Money salary = row.Money("AMT3"); !salary.IsZero()) return util::FormatNumber(kSalaryPattern, salary);
    return {};
}

std::string TFormPayslip::ppDBText3GetText(const RowView& row) const {
    // A null and a zero amount both print blank, so this cell never shows a zero amount.
    if (row.IsNull("AMT1")) return {};
    util::Money amount = row.Money("AMT1");
    return amount.IsZero() ? std::string() : util::FormatNumber(kAmountPattern, amount);
}

std::string TFormPayslip::ppDBText4GetText(const RowView& row) const {
    std::string text = row.Text("DESC2");
    // The stored line keeps its description empty (other readers know the
    // basic line's deduction as the CPF); only the payslip names it.
    if (text.empty() && row.Text("PRTLINE") == "A00" && !row.IsNull("AMT2") && !row.Money("AMT2").IsZero())
        return "EMPLOYEE CPF";
    // Any non-empty DESC2 is returned as stored, on the basic line too.
    return text;
}

std::string TFormPayslip::ppDBText5GetText(const RowView& row) const {
    // Unlike the earnings cell, the test is on the formatted text, so any amount that formats as
    // exactly 0.00 prints blank.
    if (row.IsNull("AMT2")) return {};
    std::string text = util::FormatNumber(kAmountPattern, row.Money("AMT2"));
    return text == "0.00" ? std::string() : text;
}

// ---- header texts and messages ---------------------------------------------

std::string TFormPayslip::ppLabel9GetText(const RowView& row) {
    // The session's company name is used unless the site takes the line from the code and does not
    // take the name from the host. Only in that case does the line show the COM description of the
    // row's COMPANY_CODE, or the raw code when the list has none.
    if (!session_.Site.CompanyLineFromCode || session_.Site.CompanyNameFromHost) return session_.CompanyName;
    std::string code = row.Text("COMPANY_CODE");
    return lookups_.CodeDescription("COM", code).value_or(code);
}

std::string TFormPayslip::ppLabel13GetText(const RowView&) const {
    const std::string& period = session_.Period;
    // The month comes from the period's characters 5–6 and the year from 1–4. A month that is not
    // a plain number reaches MonthAbbrev as 0. The joined text is then fitted to 15 characters by
    // FitWidth with 'R'.
    std::string text = CyclePrefix(parameters_) + util::MonthAbbrev(PlainNumber(util::SubText(period, 5, 2)), "") + " " +
                       util::SubText(period, 1, 4);
    return util::FitWidth(text, 15, 'R');
}

std::string TFormPayslip::ppDBText7GetText(const Element& element, const RowView& row) {
    // An element whose field is empty prints nothing instead of reading the row.
    if (element.field.empty()) return {};
    std::string code = row.Text(element.field);
    const char* category = CategoryOfField(element.field);
    if (!category) return code;
    // BRH and SEC map to categories that the database look-up never loads, so their codes fall
    // back to the raw text here.
    return lookups_.CodeDescription(category, code).value_or(code);
}

std::string TFormPayslip::ppDBTextSTATUSGetText(const RowView& row) {
    const std::string& field = layout_.Element("ppDBTextSTATUS").field;
    if (field.empty()) return {};
    std::string code = row.Text(field);
    // Always looks in category CAT, whatever field the line is set to.
    return lookups_.CodeDescription("CAT", code).value_or(code);
}

std::string TFormPayslip::ppLabelMessage1GetText(const RowView& row) { return PayslipMessage(row, 1); }
std::string TFormPayslip::ppLabelMessage2GetText(const RowView& row) { return PayslipMessage(row, 2); }

std::string TFormPayslip::PayslipMessage(const RowView& row, int line) {
    constexpr int kGlobalSetup = 1;
    // Option 1 takes both lines from the year's PAYPARA1 set-up, which is empty when there is no
    // row. Any other option reads the row's own MESSAGE1 or MESSAGE2.
    if (parameters_.DBRadioGroupMsg == kGlobalSetup) {
        const CompanySetup& company = lookups_.Company();
        return line == 1 ? company.message1 : company.message2;
    }
    return row.Text(line == 1 ? "MESSAGE1" : "MESSAGE2");
}

std::string TFormPayslip::plblPasswordGetText(const RowView& row) const {
    if (!parameters_.chkPassword) return {};
    // The option check repeats ShowPasswordLine's, so the text stays empty even if the element is
    // shown.
    return " PASSWORD : " + row.Text("E_PASS");
}

std::string TFormPayslip::SalaryPeriodText(const RowView& row) {
    const int year = PlainNumber(util::SubText(session_.Period, 1, 4));
    const int month = PlainNumber(util::SubText(session_.Period, 5, 2));
    // A year or month that is not a plain number, or a month outside 1–12, gives no text rather
    // than an invalid date.
    if (year <= 0 || month < 1 || month > 12) return {};
    // Defaults to the calendar month; this stays when the pay group has no PGRP_TRX row.
    util::Date start{year, month, 1};
    util::Date end{year, month, util::DaysInMonth(year, month)};
    if (auto dates = lookups_.PayGroupPeriod(row.Text("PAY_GROUP"))) {
        // Each calendar date replaces its default only when present.
        if (dates->start) start = *dates->start;
        const bool midMonthRun = parameters_.RadioGroup1 == 0;
        // With RadioGroup1 at 0 the mid date ends the range. If that date is missing, the else
        // branch uses the end date instead. Other runs never use the mid date.
        if (midMonthRun && dates->mid) end = *dates->mid;
        else if (dates->end) end = *dates->end;
    }
    return util::FormatDate("DD/MM/YYYY", start) + " - " + util::FormatDate("DD/MM/YYYY", end);
}

std::string TFormPayslip::PaymentDateText() const {
    // ParseIsoDate gives nullopt for empty or unparseable text, which prints nothing.
    std::optional<util::Date> date = util::ParseIsoDate(parameters_.PaymentDate);
    return date ? util::FormatDate("DD/MM/YYYY", *date) : std::string();
}

}  // namespace report
