/*
 * Builds the payslip's ReportLayout in code: page setup, default font, grouping by EMP_NO, and
 * seven bands filled with labels, data fields, sums, regions and rules at band-relative positions
 * in millimetres. Detail rows carry earnings (DESC1, AMT1) left of the middle rule and deductions
 * (DESC2, AMT2) right of it. Elements and bands are named, and PayslipImages.cpp looks up
 * ppImage1, ppImage2 and ppPageStyle1 by name, so a rename must be made in both places. Many
 * blocks start hidden.
 */
#include "report/payslip/PayslipLayout.h"

namespace report {
namespace {

// Name shared by the header region and every element placed in it.
constexpr const char* kHeaderRegion = "ppRegionHeader";

void AddPageHeader(ReportLayout& layout) {
    // Positions count from the band's top: the region below runs from 33.6 to 33.6 + 41.8 = 75.4
    // mm, exactly the band's height.
    Band& band = layout.AddBand(BandKind::PageHeader, "ppHeaderBand2", 75.4, true);
    // The logo keeps the picture's own size; empty until a logo file loads.
    band.Add(Image("ppImage2", {6.9, 0.8, 46.3, 21.2}, ImageFit::Natural));
    // Stretching region that holds the employee block and both sets of column headings.
    band.Add(Region(kHeaderRegion, {6.5, 33.6, 172.0, 41.8}).Stretching());

    // Caption, colon and value keep their x positions in step: captions at 8.9 or 117.1, colons at
    // 19.2 or 138.6, values at about 21.6 or 140.4.
    const Element inRegion[] = {
        Label("ppLabel3", {66.2, 35.4, 55.8, 5.0}, "12 b C", "PAYSLIP ADVICE"),
        Label("ppLabel9", {8.9, 44.5, 107.4, 3.8}, "9 b", "").FixedWidth(),
        Label("ppLabel13", {117.1, 44.3, 9.5, 2.9}, "7 b", "PERIOD"),
        Label("ppLabel27", {138.6, 44.3, 0.8, 2.9}, "7 b C", ":"),
        Label("ppLabel23", {140.4, 44.3, 34.7, 2.9}, "7 b", ""),
        Label("ppLabel10", {8.9, 49.9, 9.1, 2.9}, "7 b", "NAME"),
        Label("ppLabel11", {19.2, 49.6, 0.8, 2.9}, "7 b C", ":"),
        DataText("ppDBText6", {21.6, 49.8, 94.0, 3.4}, "7 b", "EMP_NAME"),
        Label("plblEMPNO", {117.1, 48.4, 17.3, 2.9}, "7 b", "EMPLOYEE#"),
        Label("ppLabel26", {138.6, 47.9, 0.8, 2.9}, "7 b C", ":"),
        DataText("ppDBText8", {140.4, 48.2, 34.6, 3.4}, "7 b", "EMP_NO"),
        Label("plblDEPT", {8.9, 54.4, 9.0, 2.9}, "7 b", "DEPT"),
        Label("plblDEPTLBL", {19.2, 54.4, 0.8, 2.9}, "7 b C", ":"),
        DataText("ppDBText7", {21.6, 54.3, 93.4, 3.4}, "7 b", "DEPARTMENT_CODE"),
        Label("ppLabelSTATUS", {117.1, 52.7, 17.1, 2.9}, "7 b", "EMP STATUS"),
        Label("ppLabelSTATUS1", {138.6, 53.9, 0.8, 2.9}, "7 b C", ":"),
        DataText("ppDBTextSTATUS", {140.4, 52.9, 34.6, 3.4}, "7 b", "CATEGORY_CODE"),
        // The pay's dates, which a payslip must state: the salary period always,
        // the date of payment when the run names one. Their captions are the
        // column's longest, so the column's colons and values sit right of them.
        Label("plblSALPRD", {117.1, 57.2, 17.3, 2.9}, "7 b", "SALARY PERIOD"),
        Label("plblSALPRD1", {138.6, 57.2, 0.8, 2.9}, "7 b C", ":"),
        Label("plblSalaryPeriod", {140.4, 57.2, 34.7, 2.9}, "7 b", ""),
        Label("plblPAYDATE", {117.1, 61.4, 17.3, 2.9}, "7 b", "PAYMENT DATE").Hidden(),
        Label("plblPAYDATE1", {138.6, 61.4, 0.8, 2.9}, "7 b C", ":").Hidden(),
        Label("plblPaymentDate", {140.4, 61.4, 34.7, 2.9}, "7 b", "").Hidden(),
        Label("ppLabelOCCP", {8.9, 58.9, 8.9, 2.9}, "7 b", "OCCP").Hidden(),
        Label("ppLabelOCCP1", {19.2, 58.9, 0.8, 2.9}, "7 b C", ":").Hidden(),
        DataText("ppDBTextOccp", {21.6, 59.0, 93.4, 3.4}, "7 b", "OCCUPATION_CODE").Hidden(),
        Label("pplabelCategory", {8.9, 63.0, 8.0, 2.9}, "7 b", "CATE").Hidden(),
        Label("plblCATE1", {19.2, 63.1, 0.8, 2.9}, "7 b C", ":").Hidden(),
        DataText("ppDBTextCategoryDesc", {21.8, 63.1, 93.5, 3.4}, "7 b", "CATEGORY_CODE").Hidden(),
        // Column headings of the "Custom 1" format.
        Label("plblC1", {8.9, 67.0, 17.7, 2.9}, "7 b", "DESCRIPTION ").Hidden(),
        Label("plblC2", {41.4, 67.0, 18.2, 2.9}, "7 b", "OT HR/MTH").Hidden(),
        Label("plblC3", {62.8, 67.0, 10.6, 2.9}, "7 b", "OT").Hidden(),
        Label("plblC7", {73.8, 67.0, 16.9, 2.9}, "7 b R", "TOTAL WAGES").Hidden(),
        Label("plblC4", {96.1, 67.0, 17.7, 2.9}, "7 b", "DESCRIPTION ").Hidden(),
        Label("plblC5", {131.3, 67.0, 17.6, 2.9}, "7 b R", "DAYS/MTH").Hidden(),
        Label("plblC6", {158.3, 67.0, 15.3, 2.9}, "7 b R", "TOTAL").Hidden(),
        // Column headings of the standard format.
        Label("plblDESC", {8.9, 71.1, 17.7, 2.9}, "7 b", "DESCRIPTION "),
        Label("ppLabel_DAYS", {41.4, 71.1, 18.3, 2.9}, "7 b", "HOURS / DAYS "),
        Label("ppLabelRATE", {62.8, 71.0, 8.6, 2.9}, "7 b", "RATE"),
        Label("plblearning", {78.2, 71.0, 12.7, 2.9}, "7 b R", "EARNINGS"),
        Label("plblDESCHRS", {131.3, 70.7, 17.6, 2.9}, "7 b R", "HOURS/DAYS"),
        Label("ppLabel22", {156.9, 70.7, 16.4, 2.9}, "7 b R", "DEDUCTIONS"),
    };
    // Each element is copied out of the const array before In ties it to the region, then added to
    // the band.
    for (const Element& element : inRegion) band.Add(Element(element).In(kHeaderRegion));

    // The box around the employee block and the column headings.
    band.Add(Line("ppLineHeaderTop", 7.8, 42.9, 176.1, 42.9));
    band.Add(Line("ppLineHeaderBottom", 8.1, 74.8, 176.1, 74.8));
    // The box's sides at x 7.8 and 176.0 line up with the detail and footer rules at 7.9 and 176.0
    // or 175.9, so the borders run on down the page.
    band.Add(Line("ppLineHeaderLeft", 7.8, 42.8, 7.8, 74.6));
    band.Add(Line("ppLineHeaderRight", 176.0, 42.8, 176.0, 74.6));
}

void AddDetail(ReportLayout& layout) {
    // Each detail row is 5.3 mm tall. The vertical rules below span 0 to this height, so
    // consecutive rows join into unbroken column lines.
    constexpr double kHeight = 5.3;
    Band& band = layout.AddBand(BandKind::Detail, "ppDetailBand2", kHeight);
    // Left half: description, days, rate and earnings amount, the amount formatted with the
    // pattern #,##0.00.
    band.Add(DataText("ppDBText2", {8.5, 0.8, 43.7, 3.4}, "8 b", "DESC1"));
    band.Add(DataText("ppDBTextDAYS", {48.5, 0.8, 11.3, 3.2}, "7 R", "").AutoSized());
    band.Add(DataText("ppDBTextRATE1", {57.0, 0.8, 14.6, 3.2}, "7 R", "RATE1").AutoSized());
    band.Add(DataText("ppDBText3", {71.4, 0.3, 19.8, 3.4}, "8 b R", "AMT1", "#,##0.00"));
    // Right half, past the middle rule at 95.0: deduction description, rate and amount.
    band.Add(DataText("ppDBText4", {96.0, 0.8, 53.8, 3.4}, "8 b", "DESC2"));
    band.Add(DataText("ppDBText13", {142.1, 0.8, 7.7, 3.2}, "7 R", "RATE2").AutoSized());
    band.Add(DataText("ppDBText5", {151.3, 0.8, 20.6, 3.4}, "8 b R", "AMT2", "#,##0.00"));
    band.Add(Line("ppLineDetailLeft", 7.9, 0, 7.9, kHeight));
    band.Add(Line("ppLineDetailMiddle", 95.0, 0, 95.0, kHeight));
    band.Add(Line("ppLineDetailRight", 176.0, 0, 176.0, kHeight));
}

// A totals row at the footer's top, then payment lines on the left and net and gross figures,
// current and YTD, right of the middle rule.
void AddTotalsAndBankLines(Band& band) {
    // The sums of AMT1 and AMT2 are right-aligned under the detail amount columns and use the same
    // #,##0.00 pattern.
    const Element elements[] = {
        Label("plblEARNING1", {10.1, 1.9, 24.6, 3.4}, "8 b", "TOTAL EARNINGS"),
        GroupSum("ppDBCalc3", {34.9, 2.1, 17.2, 3.4}, "8 b R", "").BlankWhenZero(),
        DataText("ppDBText1", {54.5, 2.1, 10.8, 3.4}, "8 b", "FCURR_CODE"),
        GroupSum("ppDBCalc1", {64.8, 2.1, 26.7, 3.4}, "8 b R", "AMT1", "#,##0.00"),
        Label("ppLabel21", {96.3, 2.1, 28.3, 3.4}, "8 b", "TOTAL DEDUCTIONS"),
        GroupSum("ppDBCalc4", {125.7, 2.1, 17.2, 3.4}, "8 b R", "", "0.00").BlankWhenZero(),
        DataText("ppDBText12", {144.2, 2.1, 9.0, 3.4}, "8 b", "FCURR_CODE"),
        GroupSum("ppDBCalc2", {154.3, 1.9, 18.8, 3.4}, "8 b R", "AMT2", "#,##0.00"),
        // Bank, cheque and cash lines: text and amount, set per employee.
        Label("ppLabel20", {11.1, 9.8, 53.2, 3.4}, "8 b", ""),
        Label("ppLabel1", {66.4, 9.8, 25.1, 3.4}, "8 b R", ""),
        Label("ppLabel2", {11.1, 16.7, 53.2, 3.4}, "8 b", ""),
        Label("ppLabel5", {66.4, 16.7, 25.1, 3.4}, "8 b R", ""),
        Label("ppLabel6", {11.1, 23.3, 53.2, 3.4}, "8 b", ""),
        Label("ppLabel7", {66.4, 23.3, 25.1, 3.4}, "8 b R", ""),
        Label("ppLabel8", {11.1, 29.1, 53.2, 3.4}, "8 b", ""),
        Label("ppLabel16", {66.4, 29.1, 25.1, 3.4}, "8 b R", ""),
        Label("ppLabelMessage1", {11.1, 35.7, 53.2, 3.4}, "8 b", ""),
        Label("ppLabelMessage2", {11.1, 40.5, 53.2, 3.4}, "8 b", ""),
        // Statutory numbers.
        Label("ppLabel14", {11.6, 47.4, 7.7, 2.9}, "7 b", "SS NO"),
        Label("ppLabel31", {32.3, 47.4, 1.9, 2.9}, "7 b", ":"),
        DataText("ppDBText9", {36.2, 47.4, 26.2, 2.9}, "7 b", "SS_NO"),
        Label("ppLabel18", {11.6, 52.1, 10.8, 2.9}, "7 b", "PAG IBIG"),
        Label("ppLabel37", {32.3, 52.1, 1.9, 2.9}, "7 b", ":"),
        DataText("ppDBText10", {36.2, 52.1, 26.2, 2.9}, "7 b", "PAG_IBIG"),
        Label("ppLabel19", {11.6, 56.4, 18.9, 2.9}, "7 b", "PHI HEALTH NO"),
        Label("ppLabel40", {32.0, 56.4, 1.9, 2.9}, "7 b", ":"),
        DataText("ppDBText11", {36.2, 56.4, 26.2, 2.9}, "7 b", "PHIC_NO"),
        Label("ppLabel24", {11.6, 60.6, 14.0, 2.9}, "7 b", "TIN NO"),
        Label("ppLabel43", {31.8, 60.6, 1.9, 2.9}, "7 b", ":"),
        DataText("ppDBText14", {36.2, 60.6, 26.2, 2.9}, "7 b", "INCOME_TAX_AC_NO"),
        // Net and gross pay, current and year to date.
        Label("ppLabel25", {127.0, 9.8, 22.5, 3.4}, "8 b R", "Current"),
        // Right-aligned clear of "Balance", so the two headings read as two words.
        Label("ppLabel28", {155.0, 10.0, 5.6, 3.4}, "8 b R", "YTD"),
        Label("ppLabel29", {163.5, 10.0, 10.8, 3.4}, "8 b R", "Balance"),
        Label("ppLabel30", {95.8, 15.9, 23.0, 3.4}, "8 b", "NETT PAY"),
        Label("ppLabelNETT_CURR", {127.0, 15.9, 22.5, 3.4}, "8 b R", ""),
        Label("plblYTDNETTPAY1", {156.4, 15.9, 18.3, 3.4}, "8 b R", ""),
        Label("plblGross", {95.8, 20.4, 28.9, 3.4}, "8 b", "GROSS WAGE"),
        Label("ppLabel41", {127.0, 20.4, 22.5, 3.4}, "8 b R", ""),
        Label("plblYTDGROSS1", {156.4, 20.4, 18.3, 3.4}, "8 b R", ""),
    };
    for (const Element& element : elements) band.Add(element);
}

// Never printed (every print path hides it), kept so the layout stays whole.
void AddCpfBlock(Band& band) {
    // Its rows from 25.1 to 44.2 fall between GROSS WAGE at 20.4 and the leave regions at 59.0, in
    // the same caption and value columns at 95.8, 127.0 and 156.3.
    const Element elements[] = {
        Label("ppLabelCPFWAGE", {95.8, 25.1, 28.9, 3.4}, "8 b", "CPF WAGE"),
        Label("ppLabelERCPF1", {95.8, 29.6, 28.9, 3.4}, "8 b", "EMPLOYER CPF "),
        Label("ppLabelEECPF1", {95.8, 34.4, 28.9, 3.4}, "8 b", "EMPLOYEE CPF "),
        Label("ppLabel44", {127.0, 25.1, 22.5, 3.4}, "8 b R", ""),
        Label("ppLabel47", {127.0, 29.6, 22.5, 3.4}, "8 b R", ""),
        Label("ppLabelCPFEECUR", {127.0, 34.4, 22.5, 3.4}, "8 b R", ""),
        Label("plblYTDCPFER", {156.3, 29.6, 18.3, 3.4}, "8 b R", ""),
        Label("ppLabelCPFEEYTD", {156.3, 34.4, 18.3, 3.4}, "8 b R", ""),
        Label("ppLabel4", {127.0, 39.2, 22.5, 3.4}, "8 b R", "0.00"),
        Label("ppLabel35", {156.3, 39.2, 18.3, 3.4}, "8 b R", "0.00"),
        Label("ppLabel50", {127.0, 44.2, 22.5, 3.4}, "8 b R", "0.00"),
        Label("ppLabel51", {156.3, 44.2, 18.3, 3.4}, "8 b R", "0.00"),
    };
    for (const Element& element : elements) band.Add(element);
}

// Annual and sick leave sit in small fixed-size regions, each with current, year-to-date and
// balance values. The password and working-days lines share the 72.2 mm row.
void AddLeaveRowsAndPassword(Band& band) {
    // Not stretching, unlike the header region and the blocks further down.
    band.Add(Region("ppRegion1", {95.5, 59.0, 80.4, 6.9}));
    band.Add(Label("ppLabel34", {96.0, 60.3, 21.4, 3.4}, "8 b", "ANNUAL LEAVE").In("ppRegion1"));
    band.Add(Label("LabelANNUCUR", {143.5, 60.7, 5.5, 3.4}, "8 b R", "").In("ppRegion1"));
    band.Add(Label("LabelANNUYTD", {158.0, 60.6, 5.8, 3.4}, "8 b R", "").In("ppRegion1"));
    band.Add(Label("LabelANNUBAL", {164.8, 60.6, 9.3, 3.4}, "8 b R", "").In("ppRegion1"));

    band.Add(Region("ppRegion2", {95.5, 65.4, 80.4, 6.9}));
    band.Add(Label("plblSICK", {96.0, 66.9, 16.7, 3.4}, "8 b", "SICK LEAVE").In("ppRegion2"));
    band.Add(Label("LabelSICKCUR", {143.5, 66.8, 5.5, 3.4}, "8 b R", "").In("ppRegion2"));
    band.Add(Label("LabelSICKYTD", {151.3, 66.7, 12.4, 3.4}, "8 b R", "").In("ppRegion2"));
    band.Add(Label("LabelSICKBAL", {164.8, 66.7, 9.3, 3.4}, "8 b R", "").In("ppRegion2"));

    band.Add(Label("plblPassword", {11.1, 72.2, 53.2, 3.4}, "8 b", ""));
    band.Add(Label("plbl2", {96.3, 72.2, 16.0, 3.4}, "8 b", "WORKING DAYS"));
    band.Add(Label("ppLabel33", {123.8, 72.2, 21.2, 3.4}, "8 b R", ""));
}

// Hidden stretching region for a home and host bank split with FX and SGD headings. It starts at
// 76.5, next to the footer's bottom rule at 76.7.
void AddCurrencySplit(Band& band) {
    constexpr const char* kRegion = "ppRegion3";
    band.Add(Region(kRegion, {7.8, 76.5, 168.0, 19.6}).Stretching().Hidden());
    const Element elements[] = {
        Label("ppLabelFCURR", {49.4, 77.8, 25.9, 4.2}, "10 b", ""),
        Label("ppLabel36", {99.6, 77.8, 4.5, 4.2}, "10 b u", "FX"),
        Label("ppLabel38", {133.2, 77.8, 7.6, 4.2}, "10 b u", "SGD"),
        Label("ppLabel39", {167.8, 77.8, 7.7, 4.2}, "10 b u", "SGD"),
        Label("ppLabel42", {9.4, 82.5, 17.4, 3.4}, "8 b", "HOME BANK"),
        Label("ppLabel_HOME", {57.8, 82.5, 17.5, 3.4}, "8 b R", ""),
        Label("ppLabel45", {9.4, 87.0, 16.6, 3.4}, "8 b", "HOST BANK"),
        Label("ppLabel_HOST1", {56.9, 86.8, 18.4, 3.4}, "8 b R", ""),
        Label("ppLabel_HOST2", {95.2, 87.3, 10.5, 3.4}, "8 b R", ""),
        Label("ppLabel_HOST3", {122.8, 87.3, 18.4, 3.4}, "8 b R", ""),
        Label("ppLabel_HOST4", {157.1, 87.3, 18.4, 3.4}, "8 b R", ""),
        Label("ppLabel48", {9.3, 91.3, 20.1, 3.4}, "8 b", "NET PAY"),
        Label("ppLabelNETT", {63.2, 91.3, 12.1, 3.4}, "8 b R", ""),
        // Frame the net pay figure.
        Line("ppLineFxTop", 49.9, 91.0, 75.3, 91.0),
        Line("ppLineFxBottom", 49.9, 95.0, 75.3, 95.0),
    };
    // Copied out of the const array and tied to ppRegion3, as in the page header.
    for (const Element& element : elements) band.Add(Element(element).In(kRegion));
}

void AddClaimsBlock(Band& band) {
    constexpr const char* kRegion = "ppRegionMedical";
    // The region ends with its last row: a growing band is as tall as its
    // lowest element, so blank space kept below the rows would push a
    // 17-line payslip onto a second page.
    band.Add(Region(kRegion, {7.6, 96.2, 169.1, 22.8}).Stretching().Below("ppRegion3").Hidden());
    // Headings are 10 pt bold underlined; the rows below are 8 pt.
    band.Add(Label("ppLabel12", {9.7, 98.1, 45.8, 4.2}, "10 b u", "Claim Description").In(kRegion));
    band.Add(Label("ppLabel15", {93.7, 98.1, 22.1, 4.2}, "10 b u R", "Entitlement$ ").In(kRegion));
    band.Add(Label("ppLabel17", {124.8, 98.1, 20.0, 4.2}, "10 b u", "YTD Taken$").In(kRegion));
    band.Add(Label("ppLabel54", {156.8, 98.1, 16.4, 4.2}, "10 b u", " Balance$").In(kRegion));

    struct ClaimRow {
        const char* number;
        double top;
        const char* caption;
    };
    // Tops 104.2, 109.7 and 115.6. The last row ends at 115.6 + 3.4 = 119.0, the region's own
    // bottom (96.2 + 22.8).
    const ClaimRow rows[] = {{"1", 104.2, "Medical "}, {"2", 109.7, "Flexi Claim"}, {"3", 115.6, "Other  benefits"}};
    for (const ClaimRow& row : rows) {
        // A std::string, so + can join it to a string literal; two const char* cannot be added.
        const std::string n = row.number;
        // Names end in the row number: the first row gives plbl_Claim1, plblENT1, plblTAKEN1 and
        // plblBAL1.
        band.Add(Label("plbl_Claim" + n, {9.7, row.top, 78.8, 3.4}, "8 b", row.caption).In(kRegion));
        band.Add(Label("plblENT" + n, {93.6, row.top, 21.7, 3.4}, "8 b R", "0.00").In(kRegion));
        band.Add(Label("plblTAKEN" + n, {124.9, row.top, 18.8, 3.4}, "8 b R", "0.00").In(kRegion));
        band.Add(Label("plblBAL" + n, {157.0, row.top, 16.2, 3.4}, "8 b R", "0.00").In(kRegion));
    }
}

// The claims region's Below names ppRegion3, which AddCurrencySplit has added by the time
// AddClaimsBlock runs.
void AddGroupFooter(ReportLayout& layout) {
    // 122.5 mm tall; the claims region, the lowest block, ends at 119.0.
    Band& band = layout.AddBand(BandKind::GroupFooter, "ppGroupFooterBand2", 122.5, true);
    AddTotalsAndBankLines(band);
    AddCpfBlock(band);
    AddLeaveRowsAndPassword(band);
    AddCurrencySplit(band);
    AddClaimsBlock(band);

    // Horizontal rules under the totals row (6.9) and under the Current/YTD/Balance headings on
    // the right half (14.6), then the box's bottom and its three vertical rules down to 77.3.
    band.Add(Line("ppLineTotals", 8.2, 6.9, 175.9, 6.9));
    band.Add(Line("ppLineHeadings", 95.2, 14.6, 175.2, 14.6));
    band.Add(Line("ppLineFooterBottom", 8.2, 76.7, 176.2, 76.7));
    band.Add(Line("ppLineFooterLeft", 7.9, 0.3, 7.9, 77.3));
    band.Add(Line("ppLineFooterMiddle", 95.0, 0.3, 95.0, 77.3));
    band.Add(Line("ppLineFooterRight", 175.9, 0.3, 175.9, 77.3));
}

void AddPageFooter(ReportLayout& layout) {
    Band& band = layout.AddBand(BandKind::PageFooter, "ppFooterBand2", 18.8);
    // Hidden at first; the memo inside is stretching, centred 7 pt text that starts empty.
    band.Add(Region("ppRegion6", {7.4, 0.3, 170.4, 9.7}).Stretching().Hidden());
    band.Add(Memo("ppMemo2", {8.3, 1.7, 165.6, 6.8}, "7 C", "").Stretching().In("ppRegion6"));
    // Placed with Below relative to ppRegion6, holding the fixed computer-generated notice.
    band.Add(Region("ppRegion5", {7.7, 9.8, 172.0, 8.2}).Below("ppRegion6"));
    band.Add(Label("ppLabel32", {10.1, 11.6, 165.4, 4.2}, "10 b C",
                   "This is a computer generated report. No signature is required.")
                 .In("ppRegion5"));
}

void AddPageBackground(ReportLayout& layout) {
    // ppPageStyle1 and ppImage1 are the names LoadWatermark looks up; the image stretches to its
    // 147.6 × 67.2 mm box.
    Band& band = layout.AddBand(BandKind::PageBackground, "ppPageStyle1", 255.1);
    band.visible = false;  // on only when a watermark loads
    band.Add(Image("ppImage1", {13.8, 86.5, 147.6, 67.2}, ImageFit::Stretch));
}

}  // namespace

// Builds a fresh layout on each call and returns it by value; bands are added in the order listed
// below.
ReportLayout MakePayslipLayout() {
    ReportLayout layout;
    layout.page = PageSetup{210, 297, 6.35, 6.35, 12.7, 3.048};
    // The style strings here all give a size, so this default supplies only the Arial family to
    // elements whose FontDef leaves it empty.
    layout.defaultFont = FontDef{"Arial", 10};
    layout.group = GroupSetup{"EMP_NO", true};

    // The title and group header bands have a height of 0 and no elements.
    layout.AddBand(BandKind::Title, "ppTitleBand1", 0);
    AddPageHeader(layout);
    layout.AddBand(BandKind::GroupHeader, "ppGroupHeaderBand2", 0);
    AddDetail(layout);
    AddGroupFooter(layout);
    AddPageFooter(layout);
    AddPageBackground(layout);
    return layout;
}

}  // namespace report
