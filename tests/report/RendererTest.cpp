/*
 * Exercises the band renderer against the shared payslip layout and a few small inline layouts.
 * The checks cover placement relative to margins and bands, formatting patterns, grouping with
 * page breaks and sums, before-print events, hiding and stretching regions, overflow, page counts,
 * cutting text, empty input, page backgrounds and error messages. Each test builds a layout and
 * feeds rows through Render, which runs a Renderer into a PageCollector. It then inspects the
 * collected pages' text runs, lines and images by element id. ReportLayout lookups, Style parsing,
 * RowView field access and the font mapping get smaller direct checks at the end.
 */
#include "report/engine/Renderer.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>

#include "ReportFixture.h"
#include "report/engine/Fonts.h"

namespace {

using namespace report;
using reporttest::kDetail;
using reporttest::kHeader;
using reporttest::kLeft;
using reporttest::kTop;
using reporttest::MakeLayout;
using reporttest::MakeRows;
using reporttest::TestRow;

// Runs one full render with a fixed print time, so any printed date or time is the same on every
// run. Before handing back the pages, it checks that the count Run returns equals the number of
// pages the collector received.
std::vector<Page> Render(ReportLayout& layout, RowSource& rows) {
    PageCollector pages;
    Renderer renderer(layout);
    renderer.SetPrintTime(util::Date{2024, 5, 31}, util::Time{14, 5, 0});
    int count = renderer.Run(rows, pages);
    EXPECT_EQ(count, pages.PageCount());
    return pages.pages;
}

// Turns TestRow lines into the fixture's seven-column source first; that source is local, so a
// test that must reuse or inspect its source calls the other overload.
std::vector<Page> Render(ReportLayout& layout, const std::vector<TestRow>& lines) {
    auto rows = MakeRows(lines);
    return Render(layout, rows);
}

// Throws with the id and the page number when FindText finds nothing, so an absent element fails
// the test with a readable message instead of a null dereference.
const TextRun& Text(const Page& page, std::string_view id) {
    const TextRun* run = page.FindText(id);
    if (!run) throw std::runtime_error("no text of " + std::string(id) + " on page " + std::to_string(page.number));
    return *run;
}

// Gathers the text of every run of one element on a page, in the order TextsOf yields them, so
// repeated detail texts can be compared as one vector.
std::vector<std::string> TextsOf(const Page& page, std::string_view id) {
    std::vector<std::string> texts;
    for (const auto* run : page.TextsOf(id)) texts.push_back(run->text);
    return texts;
}

TEST(Renderer, PlacesLabelsAndDataTextsAtTheirPositionsWithTheirFonts) {
    auto layout = MakeLayout();
    auto pages = Render(layout, {{"E01", "BASIC PAY", 1234.5, 80}, {"E01", "OVERTIME", 0, 0}});
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages[0];

    // Band positions are relative to the margins: the header starts at the top margin.
    const TextRun& title = Text(page, "title");
    EXPECT_EQ(title.text, "PAYSLIP ADVICE");
    // Band-relative x 60 plus the 12.7 left margin gives 72.7; the top 2 plus the 6.35 top margin
    // gives 8.35.
    EXPECT_DOUBLE_EQ(title.box.left, kLeft + 60);
    EXPECT_DOUBLE_EQ(title.box.top, kTop + 2);
    EXPECT_DOUBLE_EQ(title.box.width, 60);
    EXPECT_EQ(title.align, Align::Center);
    // Style strings carry no font family (the Style test shows an empty one), so the "Arial"
    // expected here does not come from "12 b C".
    EXPECT_EQ(title.font, (FontDef{"Arial", 12, true, false, false}));

    EXPECT_EQ(Text(page, "name").text, "Name of E01");

    // Details flow under the header, one band height apart.
    auto descs = page.TextsOf("desc");
    ASSERT_EQ(descs.size(), 2u);
    EXPECT_EQ(descs[0]->text, "BASIC PAY");
    // The first detail band starts right under the 30 mm header: 6.35 + 30 + 0.8 = 37.15; the
    // second is one 5.3 mm band lower, at 42.45.
    EXPECT_DOUBLE_EQ(descs[0]->box.top, kTop + kHeader + 0.8);
    EXPECT_DOUBLE_EQ(descs[1]->box.top, kTop + kHeader + kDetail + 0.8);
    EXPECT_DOUBLE_EQ(descs[0]->box.left, kLeft + 8.5);

    // The page footer sits on the bottom margin.
    EXPECT_DOUBLE_EQ(Text(page, "closing").box.top, 297 - 6.35 - 10 + 2);

    // Lines move with their band too.
    ASSERT_EQ(page.lines.size(), 3u);  // header rule and one rule per detail
    // The header rule at band y 28 lands at 34.35, the detail rule's x 7.9 is shifted by the left
    // margin, and its length equals the detail band height.
    EXPECT_DOUBLE_EQ(page.lines[0].y1, kTop + 28);
    EXPECT_DOUBLE_EQ(page.lines[1].x1, kLeft + 7.9);
    EXPECT_DOUBLE_EQ(page.lines[1].y2 - page.lines[1].y1, kDetail);
}

// The fixture stores AMT1 as Money and AMT2 as a double, so both value kinds pass through
// "#,##0.00"; 1234567.891 rounds to 1,234,567.89.
TEST(Renderer, FormatsDataTextsWithPatternsAndBlanksZeroWhereAsked) {
    auto layout = MakeLayout();
    auto pages = Render(layout, {{"E01", "BASIC PAY", 1234.5, 1234567.891}, {"E01", "NOTHING", 0, 0}});
    ASSERT_EQ(pages.size(), 1u);
    // amt1 blanks zero (no run at all); amt2 does not.
    EXPECT_EQ(TextsOf(pages[0], "amt1"), (std::vector<std::string>{"1,234.50"}));
    EXPECT_EQ(TextsOf(pages[0], "amt2"), (std::vector<std::string>{"1,234,567.89", "0.00"}));
    // A date kept as ISO text takes the date pattern.
    EXPECT_EQ(TextsOf(pages[0], "hired"), (std::vector<std::string>{"31/05/2024", "31/05/2024"}));
}

// Five rows fall into three employee groups; the fixture leaves group.newPage untouched, so each
// group gets exactly one page with matching page and group numbers.
TEST(Renderer, StartsEveryGroupOnANewPageAndResetsItsSums) {
    auto layout = MakeLayout();
    auto pages = Render(layout, {{"E01", "A", 100, 0},
                                 {"E01", "B", 23.45, 0},
                                 {"E02", "C", 1000, 0},
                                 {"E03", "D", 0.5, 0},
                                 {"E03", "E", 0.25, 0}});
    ASSERT_EQ(pages.size(), 3u);
    struct Expected {
        const char* key;
        const char* sum;
        const char* lastDesc;  // the group footer sees the group's last row
    };
    // Expected sums are 100 + 23.45 = 123.45 for E01, 1000 for E02, and 0.5 + 0.25 = 0.75 for E03,
    // which shows the sum restarts with each group.
    const Expected expected[] = {{"E01", "123.45", "B"}, {"E02", "1,000.00", "C"}, {"E03", "0.75", "E"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(pages[i].groupKey, expected[i].key);
        EXPECT_EQ(pages[i].number, i + 1);
        EXPECT_EQ(pages[i].groupNumber, i + 1);
        EXPECT_EQ(Text(pages[i], "name").text, std::string("Name of ") + expected[i].key);
        EXPECT_EQ(Text(pages[i], "sum1").text, expected[i].sum);
        EXPECT_EQ(Text(pages[i], "lastdesc").text, expected[i].lastDesc);
        // A sum without a field stays 0 and is blank.
        EXPECT_EQ(pages[i].FindText("sumz"), nullptr);
    }
}

// A region handler is added on top of the header band's own handler; both receive the current row
// and rewrite captions through the BandContext before printing.
TEST(Renderer, BeforePrintEventsOfBandsAndRegionsChangeCaptions) {
    auto layout = MakeLayout();
    int regionEvents = 0;
    layout.Element("r3").beforePrint = [&regionEvents](const RowView& row, BandContext& context) {
        ++regionEvents;
        context.Element("r3label").caption = "BANK OF " + row.Text("EMP_NO");
    };
    auto pages = Render(layout, {{"E01", "A"}, {"E02", "B"}});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Text(pages[0], "caption").text, "EMPLOYEE# E01");
    EXPECT_EQ(Text(pages[1], "caption").text, "EMPLOYEE# E02");
    EXPECT_EQ(Text(pages[1], "r3label").text, "BANK OF E02");
    // Each of the two groups prints r3 once per pass, and the {pages} placeholder needs a counting
    // pass before the real one: 2 × 2 = 4.
    EXPECT_EQ(regionEvents, 4);  // the layout prints the page count: two passes

    // A hidden region's event does not run.
    layout.Element("r3").visible = false;
    regionEvents = 0;
    Render(layout, {{"E01", "A"}});
    EXPECT_EQ(regionEvents, 0);
}

// Sixty E01 rows overflow the first page, and the rest continue on a second page that repeats the
// page header. The group footer and its sum appear only after the group's last row.
TEST(Renderer, OverflowingDetailsContinueOnANewPageUnderARepeatedHeader) {
    auto layout = MakeLayout();
    std::vector<TestRow> rows;
    for (int i = 1; i <= 60; ++i) rows.push_back({"E01", "LINE " + std::to_string(i), 1, 0});
    rows.push_back({"E02", "OTHER", 1, 0});
    auto pages = Render(layout, rows);
    ASSERT_EQ(pages.size(), 3u);
    // Room between header and page footer: 297 - 2 * 6.35 - 30 - 10 = 244.3 mm, 46 lines of 5.3 mm.
    EXPECT_EQ(pages[0].TextsOf("desc").size(), 46u);
    // No sum yet on page one, because the group footer is printed only when the group ends.
    EXPECT_EQ(pages[0].FindText("sum1"), nullptr);
    const Page& second = pages[1];
    EXPECT_EQ(second.groupKey, "E01");
    EXPECT_EQ(second.pageInGroup, 2);
    EXPECT_EQ(Text(second, "title").text, "PAYSLIP ADVICE");
    auto descs = second.TextsOf("desc");
    ASSERT_EQ(descs.size(), 14u);
    EXPECT_EQ(descs[0]->text, "LINE 47");
    EXPECT_DOUBLE_EQ(descs[0]->box.top, kTop + kHeader + 0.8);
    // The sum covers all sixty rows of 1 across both pages; E02's own page starts again from zero
    // and shows 1.00.
    EXPECT_EQ(Text(second, "sum1").text, "60.00");
    EXPECT_EQ(Text(pages[2], "sum1").text, "1.00");
}

// Fifty E01 rows put 46 on page 1 and 4 on page 2, and E02 takes page 3. That gives document
// counts of 3 and group counts of 2 and 1.
TEST(Renderer, PrintsPageNumbersOfTheDocumentAndOfTheGroup) {
    auto layout = MakeLayout();
    std::vector<TestRow> rows;
    for (int i = 0; i < 50; ++i) rows.push_back({"E01", "X", 1, 0});
    rows.push_back({"E02", "Y", 1, 0});
    auto pages = Render(layout, rows);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(Text(pages[0], "pageno").text, "Page 1 of 3");
    EXPECT_EQ(Text(pages[2], "pageno").text, "Page 3 of 3");
    EXPECT_EQ(Text(pages[0], "gpage").text, "1/2");
    EXPECT_EQ(Text(pages[1], "gpage").text, "2/2");
    EXPECT_EQ(Text(pages[2], "gpage").text, "1/1");
}

TEST(Renderer, HiddenRegionHidesItsElementsAndTheRegionBelowMovesUp) {
    const double footerTop = kTop + kHeader + kDetail;
    struct Case {
        const char* name;
        bool r3Visible;
        double memoTop;   // band-relative
        double belowTop;  // band-relative
    };
    // rmed is designed 0.2 below r3 (10 + 6); hidden, r3 counts as no height
    // at its place, so rmed and what stays below it move up by r3's 6 mm.
    const Case cases[] = {{"visible", true, 17, 25}, {"hidden", false, 11, 19}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto layout = MakeLayout();
        layout.Element("r3").visible = c.r3Visible;
        auto pages = Render(layout, {{"E01", "A", 1, 0, "short"}});
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].FindText("r3label") != nullptr, c.r3Visible);
        // Positions are sums of millimetre doubles, so a tolerance is used instead of exact
        // equality.
        EXPECT_NEAR(Text(pages[0], "memo").box.top, footerTop + c.memoTop, 1e-9);
        EXPECT_NEAR(Text(pages[0], "below").box.top, footerTop + c.belowTop, 1e-9);
        // Elements that do not move relative to anything stay where designed.
        EXPECT_NEAR(Text(pages[0], "after").box.top, footerTop + 30, 1e-9);
    }
}

TEST(Renderer, StretchingMemoGrowsItsRegionAndTheBand) {
    auto layout = MakeLayout();
    layout.group.newPage = false;  // so the next group shows where the footer ended
    std::string longText;
    for (int i = 0; i < 60; ++i) longText += "word" + std::to_string(i) + " ";
    auto pages = Render(layout, {{"E01", "A", 1, 0, longText}, {"E02", "B", 1, 0, "short"}});
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages[0];
    auto memo = page.TextsOf("memo");
    ASSERT_EQ(memo.back()->text, "short");  // the second group's
    memo.pop_back();
    ASSERT_GT(memo.size(), 6u);  // 60 words in 60 mm of 7 pt
    double lineHeight = memo[1]->box.top - memo[0]->box.top;
    EXPECT_GT(lineHeight, 2.5);  // 7 pt Liberation Sans: about 2.84 mm
    EXPECT_LT(lineHeight, 3.2);
    const double footerTop = kTop + kHeader + kDetail;
    // The memo is designed 4 mm high, so its region and whatever sits below it grow by the printed
    // lines' total height minus those 4 mm; at least seven lines over 2.5 mm each make this more
    // than 13.5.
    double growth = memo.size() * lineHeight - 4;
    // "below" keeps its distance under the grown region...
    EXPECT_NEAR(Text(page, "below").box.top, footerTop + 25 + growth, 1e-9);
    // ...and the band grows to hold it, so the next group starts under it.
    auto descs = page.TextsOf("desc");
    ASSERT_EQ(descs.size(), 2u);
    // The next group's detail band starts where the grown footer ends, at the bottom of "below"
    // (top plus its 3.4 height), and desc sits 0.8 into it. "after" stays at 30 and ends at 33.4,
    // which is higher, so it does not set the band height here.
    EXPECT_NEAR(descs[1]->box.top, footerTop + 25 + growth + 3.4 + 0.8, 1e-9);
}

// A growing band also shrinks: its height becomes the bottom of its lowest printed element rather
// than the designed 40 mm.
TEST(Renderer, GrowingBandTakesTheHeightOfWhatItPrints) {
    struct Case {
        const char* name;
        std::vector<const char*> hidden;
        double nextBand;  // where the next group's detail band starts, relative to the footer
    };
    // The footer is designed 40 high; its lowest element "after" ends at 33.4,
    // "below" at 28.4, and "below" moves up 6 with r3 hidden.
    const Case cases[] = {
        {"all shown", {}, 33.4},
        {"lowest label hidden", {"after"}, 28.4},
        {"and the region above moved up", {"after", "r3"}, 22.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto layout = MakeLayout();
        layout.group.newPage = false;
        for (const char* id : c.hidden) layout.Element(id).visible = false;
        auto pages = Render(layout, {{"E01", "A", 1, 0, "short"}, {"E02", "B", 1, 0, "short"}});
        ASSERT_EQ(pages.size(), 1u);
        auto descs = pages[0].TextsOf("desc");
        ASSERT_EQ(descs.size(), 2u);
        // For example, with "after" and r3 hidden, the lowest element is "below", whose bottom
        // moves from 28.4 up to 22.4.
        EXPECT_NEAR(descs[1]->box.top, kTop + kHeader + kDetail + c.nextBand + 0.8, 1e-9);
    }
}

// Labels print their whole caption unless marked FixedWidth, while data texts are cut at the box
// unless AutoSized. The cut result must be a non-empty prefix of the caption.
TEST(Renderer, CutsDataTextsAndFixedWidthLabelsAtTheBox) {
    ReportLayout layout;
    Band& band = layout.AddBand(BandKind::Detail, "det", 5);
    band.Add(Label("cut", {0, 0, 10, 4}, "10", "A VERY LONG CAPTION").FixedWidth());
    band.Add(Label("whole", {0, 0, 10, 4}, "10", "A VERY LONG CAPTION"));
    band.Add(DataText("field", {0, 0, 10, 4}, "10", "X"));
    band.Add(DataText("wholefield", {0, 0, 10, 4}, "10", "X").AutoSized());
    MemoryRowSource rows({"X"}, {{std::string("A VERY LONG CAPTION")}});
    auto pages = Render(layout, rows);
    ASSERT_EQ(pages.size(), 1u);
    const std::string cut = Text(pages[0], "cut").text;
    EXPECT_FALSE(cut.empty());
    EXPECT_LT(cut.size(), 8u);  // 10 mm of 10 pt holds about five capitals
    // rfind starting at position 0 returns 0 only when cut is a prefix of the caption.
    EXPECT_EQ(std::string("A VERY LONG CAPTION").rfind(cut, 0), 0u);
    EXPECT_EQ(Text(pages[0], "whole").text, "A VERY LONG CAPTION");
    // With the same 10 mm box and style, the cut data text must equal the cut fixed-width label.
    EXPECT_EQ(Text(pages[0], "field").text, cut);
    EXPECT_EQ(Text(pages[0], "wholefield").text, "A VERY LONG CAPTION");
}

// With detailsPerPage 2, five rows give pages of 2, 2 and 1. The summary band prints only after
// the last row, so the counter its text callback reads has reached 5.
TEST(Renderer, LimitsDetailsPerPageAndPrintsTheSummaryOnceAtTheEnd) {
    ReportLayout layout;
    layout.detailsPerPage = 2;
    layout.AddBand(BandKind::Detail, "det", 5).Add(DataText("v", {0, 0, 20, 4}, "10", "V"));
    int count = 0;
    layout.Band("det").beforePrint = [&count](const RowView&, BandContext&) { ++count; };
    // The callback runs when the summary label prints, after all five detail beforePrint calls;
    // with no {pages} placeholder there is a single pass, so the count is exactly 5.
    layout.AddBand(BandKind::Summary, "sum", 5).Add(Label("total", {0, 0, 50, 4}, "10", "").WithText([&](const RowView&) {
        return "Total " + std::to_string(count);
    }));
    MemoryRowSource rows({"V"}, {{1.0}, {2.0}, {3.0}, {4.5}, {5.0}});
    auto pages = Render(layout, rows);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(TextsOf(pages[0], "v"), (std::vector<std::string>{"1", "2"}));
    // Values without a pattern print in a short form: 1.0 as "1" and 4.5 as "4.5".
    EXPECT_EQ(TextsOf(pages[1], "v"), (std::vector<std::string>{"3", "4.5"}));
    EXPECT_EQ(TextsOf(pages[2], "v"), (std::vector<std::string>{"5"}));
    EXPECT_EQ(pages[1].FindText("total"), nullptr);
    EXPECT_EQ(Text(pages[2], "total").text, "Total 5");
}

// The payslip layout produces no pages for no rows. A layout with printWhenEmpty gets one page
// with its header and summary labels and no detail runs.
TEST(Renderer, EmptyRowsGiveNoPagesUnlessTheLayoutPrintsWhenEmpty) {
    auto layout = MakeLayout();
    auto none = Render(layout, {});
    EXPECT_TRUE(none.empty());

    ReportLayout listing;
    listing.printWhenEmpty = true;
    listing.AddBand(BandKind::PageHeader, "hdr", 10).Add(Label("head", {0, 0, 50, 4}, "10", "Employee#"));
    listing.AddBand(BandKind::Detail, "det", 5).Add(DataText("v", {0, 0, 20, 4}, "10", "V"));
    listing.AddBand(BandKind::Summary, "sum", 5).Add(Label("total", {0, 0, 50, 4}, "10", "Total Employee"));
    MemoryRowSource rows({"V"}, {});
    auto pages = Render(listing, rows);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].HasText("Employee#"));
    EXPECT_TRUE(pages[0].HasText("Total Employee"));
    EXPECT_EQ(pages[0].FindText("v"), nullptr);
}

TEST(Renderer, PageBackgroundIsDrawnFirstOnlyWhenSwitchedOn) {
    auto layout = MakeLayout();
    Band& background = layout.AddBand(BandKind::PageBackground, "bg", 255.1);
    Element& image = background.Add(Image("ppImage1", {13.8, 86.5, 147.6, 67.2}, ImageFit::KeepAspect));
    auto picture = std::make_shared<QImage>(200, 100, QImage::Format_ARGB32);
    picture->fill(Qt::gray);
    image.image = picture;

    EXPECT_TRUE(Render(layout, {{"E01", "A"}})[0].images.empty());  // off by default
    background.visible = true;
    auto pages = Render(layout, {{"E01", "A"}});
    ASSERT_EQ(pages[0].images.size(), 1u);
    // Kept in proportion (2:1) and centred in its box.
    const Rect& box = pages[0].images[0].box;
    // A 200 × 100 image in a 147.6 × 67.2 box is limited by height, so it is 67.2 × 2 = 134.4 wide
    // and leaves (147.6 − 134.4) / 2 = 6.6 mm on each side.
    EXPECT_NEAR(box.width, 134.4, 1e-9);
    EXPECT_NEAR(box.height, 67.2, 1e-9);
    EXPECT_NEAR(box.left, kLeft + 13.8 + (147.6 - 134.4) / 2, 1e-9);
    EXPECT_NEAR(box.top, kTop + 86.5, 1e-9);
}

// Without {pages} or {gpages}, one pass over the rows is enough, so a source that cannot rewind
// still renders. Once {pages} returns, a second pass is needed and the rewind error comes out of
// Run.
TEST(Renderer, ReadsRowsOnceWhenThePageCountIsNotPrinted) {
    auto layout = MakeLayout();
    layout.Element("pageno").caption = "Page {page}";
    layout.Element("gpage").caption = "{gpage}";
    // A source that cannot rewind is enough without page counts.
    struct Once : MemoryRowSource {
        using MemoryRowSource::MemoryRowSource;
        // Calls the base RowSource::Rewind instead of MemoryRowSource's, which the second half
        // shows fails with "this row source cannot be read twice".
        void Rewind() override { RowSource::Rewind(); }
    };
    // The row supplies all seven fields the fixture layout reads, with empty text for the hire
    // date and the message.
    Once rows({"EMP_NO", "EMP_NAME", "DESC1", "AMT1", "AMT2", "HIRED_DATE", "MSG"},
              {{std::string("E01"), std::string("N"), std::string("D"), 1.0, 2.0, std::string(), std::string()}});
    auto pages = Render(layout, rows);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Text(pages[0], "pageno").text, "Page 1");

    layout.Element("pageno").caption = "Page {page} of {pages}";
    Once again({"EMP_NO", "EMP_NAME", "DESC1", "AMT1", "AMT2", "HIRED_DATE", "MSG"},
               {{std::string("E01"), std::string("N"), std::string("D"), 1.0, 2.0, std::string(), std::string()}});
    PageCollector sink;
    EXPECT_THROW(
        {
            try {
                Renderer(layout).Run(again, sink);
            } catch (const std::logic_error& error) {
                EXPECT_STREQ(error.what(), "this row source cannot be read twice");
                throw;
            }
        },
        std::logic_error);
}

// Each case breaks one reference in the fixture layout or names an absent field. Run must then
// fail with a message naming the element, region or field involved.
TEST(Renderer, LayoutAndDataErrorsNameTheElement) {
    struct Case {
        const char* name;
        std::function<void(ReportLayout&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"missing region", [](ReportLayout& l) { l.Element("r3label").parent = "ppRegion9"; },
         "region ppRegion9 of report element r3label is not in band foot"},
        {"parent not a region", [](ReportLayout& l) { l.Element("r3label").parent = "below"; },
         "report element r3label sits in below, which is not a region"},
        {"moves below itself", [](ReportLayout& l) { l.Element("rmed").shiftRelativeTo = "memo"; },
         "report element rmed is placed relative to itself"},
        {"unknown field", [](ReportLayout& l) { l.Element("desc").field = "NOPE"; },
         "no field NOPE in the report rows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto layout = MakeLayout();
        c.change(layout);
        auto rows = MakeRows({{"E01", "A"}});
        PageCollector sink;
        try {
            Renderer(layout).Run(rows, sink);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// Lookups throw with the id for unknown names, and adding rejects duplicate element ids and a
// second band of one kind. Style::Parse rejects unknown words and negative sizes.
TEST(ReportLayout, FindsElementsAndRejectsBadDefinitions) {
    auto layout = MakeLayout();
    EXPECT_EQ(layout.Element("memo").kind, ElementKind::Memo);
    EXPECT_EQ(layout.BandOf("memo"), &layout.Band("foot"));
    EXPECT_EQ(layout.FindElement("nope"), nullptr);
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* message;
    };
    const Case cases[] = {
        {"unknown element", [&] { layout.Element("nope"); }, "no report element nope"},
        {"unknown band", [&] { layout.Band("nope"); }, "no report band nope"},
        {"duplicate id", [&] { layout.Band("det").Add(Label("title", {}, "", "")); },
         "report element title already exists"},
        {"second band of a kind", [&] { layout.AddBand(BandKind::Detail, "det2", 5); },
         "the layout already has a band of the kind of det2"},
        {"bad style word", [] { Style::Parse("8 x"); }, "bad style \"8 x\""},
        {"bad style size", [] { Style::Parse("-1 b"); }, "bad style \"-1 b\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.action();
            ADD_FAILURE() << "no error";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// A style string is a size followed by single-letter words: b sets bold, u sets the last FontDef
// flag, and R or C set alignment, which defaults to Left.
TEST(Style, ReadsTheCompactFormOfTheLayoutTables) {
    Style style("10 b u R");
    EXPECT_EQ(style.font, (FontDef{"", 10, true, false, true}));
    EXPECT_EQ(style.align, Align::Right);
    EXPECT_EQ(Style("7.5 C").font.size, 7.5);
    EXPECT_EQ(Style("7.5 C").align, Align::Center);
    EXPECT_EQ(Style("").align, Align::Left);
}

// Field names match in any case, and Money reads back both as Money and as the text "12.5". A Date
// reads as ISO text, a null FieldValue as empty text and 0, and an unknown field throws
// out_of_range.
TEST(RowView, ReadsFieldsInAnyCaseAsTextNumberAndMoney) {
    MemoryRowSource rows({"Emp_No", "AMT", "RATE", "HIRED", "NOTE"},
                         {{std::string("E01"), util::Money::FromDouble(12.5), 0.125, util::Date{2024, 2, 29},
                           FieldValue{}}});
    RowView row;
    ASSERT_TRUE(rows.Next(row));
    EXPECT_EQ(row.Text("EMP_NO"), "E01");
    EXPECT_EQ(row.Text("emp_no"), "E01");
    EXPECT_EQ(row.Text("amt"), "12.5");
    EXPECT_EQ(row.Money("AMT"), util::Money::FromDouble(12.5));
    EXPECT_DOUBLE_EQ(row.Double("RATE"), 0.125);
    EXPECT_EQ(row.Text("HIRED"), "2024-02-29");
    EXPECT_TRUE(row.IsNull("NOTE"));
    EXPECT_EQ(row.Text("NOTE"), "");
    EXPECT_DOUBLE_EQ(row.Double("NOTE"), 0);
    EXPECT_FALSE(rows.Next(row));
    EXPECT_THROW(row.Text("NOPE"), std::out_of_range);
}

// The stretching test's line-height bounds assume this mapping of Arial to Liberation Sans.
TEST(Fonts, ArialDrawsAsTheMetricCompatibleLiberationSans) {
    QFontInfo info(ToQFont(FontDef{"Arial", 10, false, false, false}));
    EXPECT_EQ(info.family().toStdString(), "Liberation Sans");
}

}  // namespace
