/*
 * Builds the payslip-like layout and matching in-memory rows that the renderer tests render.
 * MakeLayout returns a fresh ReportLayout on each call, so a test may change its elements freely.
 * MakeRows turns TestRow lines into a seven-column MemoryRowSource whose field names match what
 * the layout's data texts and callbacks read.
 */
#pragma once

#include <string>
#include <vector>

#include "report/engine/BandContext.h"
#include "report/engine/ReportLayout.h"
#include "report/engine/RowSource.h"

// A small payslip-like layout and its rows, shared by the renderer and the
// output tests. Page A4, margins top/bottom 6.35, left 12.7; page header 30,
// detail 5.3, group footer 40 (grows), page footer 10.
namespace reporttest {

// Margins and band heights are shared so tests can compute expected positions; for example, the
// first detail band starts at kTop + kHeader = 36.35.
inline constexpr double kTop = 6.35;
inline constexpr double kLeft = 12.7;
inline constexpr double kHeader = 30;
inline constexpr double kDetail = 5.3;

inline report::ReportLayout MakeLayout() {
    using namespace report;
    ReportLayout layout;
    // A4 at 210 × 297 mm, with top and bottom margins of 6.35 and a left margin of kLeft, as the
    // namespace comment states.
    layout.page = PageSetup{210, 297, kTop, 6.35, kLeft, 3.048};
    layout.group.keyField = "EMP_NO";

    Band& header = layout.AddBand(BandKind::PageHeader, "hdr", kHeader);
    header.Add(Label("title", {60, 2, 60, 5}, "12 b C", "PAYSLIP ADVICE"));
    header.Add(DataText("name", {10, 10, 80, 3.4}, "7 b", "EMP_NAME"));
    header.Add(Label("caption", {10, 15, 40, 3.4}, "7 b", "EMPLOYEE#"));
    header.Add(SystemText("pageno", {150, 2, 40, 3.4}, "7 R", "Page {page} of {pages}"));
    header.Add(SystemText("gpage", {150, 6, 40, 3.4}, "7 R", "{gpage}/{gpages}"));
    header.Add(Line("hline", 7.8, 28, 176.1, 28));
    // Rewrites the caption from the current row on every print, which the before-print test reads
    // back as "EMPLOYEE# E01".
    header.beforePrint = [](const RowView& row, BandContext& context) {
        context.Element("caption").caption = "EMPLOYEE# " + row.Text("EMP_NO");
    };

    Band& detail = layout.AddBand(BandKind::Detail, "det", kDetail);
    detail.Add(DataText("desc", {8.5, 0.8, 43.7, 3.4}, "8 b", "DESC1"));
    // amt1 sits 0.3 from the band top, unlike the other texts at 0.8, and blanks zero, so a zero
    // row prints no amt1 run at all.
    detail.Add(DataText("amt1", {71.4, 0.3, 19.8, 3.4}, "8 b R", "AMT1", "#,##0.00").BlankWhenZero());
    detail.Add(DataText("hired", {96, 0.8, 30, 3.4}, "8", "HIRED_DATE", "DD/MM/YYYY"));
    detail.Add(DataText("amt2", {151.3, 0.8, 20.6, 3.4}, "8 b R", "AMT2", "#,##0.00"));
    detail.Add(Line("dline", 7.9, 0, 7.9, kDetail));

    // The trailing true makes the footer take the height of what it prints, as the growing-band
    // tests check.
    Band& footer = layout.AddBand(BandKind::GroupFooter, "foot", 40, true);
    footer.Add(GroupSum("sum1", {64.8, 2.1, 26.7, 3.4}, "8 b R", "AMT1", "#,##0.00"));
    // With no field, this sum never accumulates; it stays 0 and is blanked.
    footer.Add(GroupSum("sumz", {125.7, 2.1, 17.2, 3.4}, "8 b R", "", "0.00").BlankWhenZero());
    // The callback reads the current row, which at footer time is the group's last row.
    footer.Add(Label("lastdesc", {96, 2.1, 20, 3.4}, "8", "").WithText([](const RowView& row) {
        return row.Text("DESC1");
    }));
    footer.Add(Region("r3", {7.8, 10, 168, 6}));
    footer.Add(Label("r3label", {9.4, 11, 30, 3.4}, "8 b", "HOME BANK").In("r3"));
    // rmed starts 0.2 below r3's bottom at 16 and follows r3 when it hides; Stretching lets it
    // grow with the memo inside it.
    footer.Add(Region("rmed", {7.6, 16.2, 169, 8}).Below("r3").Stretching());
    footer.Add(Memo("memo", {9.7, 17, 60, 4}, "7", "").In("rmed").Stretching().WithText([](const RowView& row) {
        return row.Text("MSG");
    }));
    footer.Add(Label("below", {10, 25, 50, 3.4}, "8", "BELOW").Below("rmed"));
    // "after" has no Below link, so it keeps its designed top of 30 whatever moves above it.
    footer.Add(Label("after", {10, 30, 50, 3.4}, "8", "END"));

    Band& pageFooter = layout.AddBand(BandKind::PageFooter, "pf", 10);
    pageFooter.Add(Label("closing", {10, 2, 165, 4.2}, "10 b C",
                         "This is a computer generated report. No signature is required."));
    return layout;
}

struct TestRow {
    TestRow(std::string empNo, std::string desc, double amt1 = 0, double amt2 = 0, std::string msg = {})
        : empNo(std::move(empNo)), desc(std::move(desc)), amt1(amt1), amt2(amt2), msg(std::move(msg)) {}
    std::string empNo;
    std::string desc;
    double amt1 = 0;
    double amt2 = 0;
    std::string msg;
};

// AMT1 is stored as Money and AMT2 as a plain double, and every row gets the same ISO hire date,
// so tests exercise both number kinds and date-pattern formatting.
inline report::MemoryRowSource MakeRows(const std::vector<TestRow>& lines) {
    std::vector<std::vector<report::FieldValue>> rows;
    for (const auto& line : lines) {
        rows.push_back({line.empNo, "Name of " + line.empNo, line.desc, util::Money::FromDouble(line.amt1),
                        line.amt2, std::string("2024-05-31"), line.msg});
    }
    return report::MemoryRowSource({"EMP_NO", "EMP_NAME", "DESC1", "AMT1", "AMT2", "HIRED_DATE", "MSG"},
                                   std::move(rows));
}

}  // namespace reporttest
