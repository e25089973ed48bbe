// Renders N synthetic payslip-like pages (one employee each: a boxed header,
// 20 detail lines, a footer of about 30 texts) into one PDF and prints the
// throughput, the time per page split into layout and drawing, and the peak
// memory. Rows are generated on the fly, so memory should not grow with N.
//
//   report_draw N [OUT.pdf] [--png DIR] [--qt]
//   (--png: also the first 2 pages as PNG; --qt: Qt's PDF writer instead of the direct one)

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "report/engine/BandContext.h"
#include "report/engine/DirectPdfSink.h"
#include "report/engine/PdfSink.h"
#include "report/engine/PngSink.h"
#include "report/engine/Renderer.h"
#include "util/Format.h"

namespace {

using namespace report;
using Clock = std::chrono::steady_clock;

constexpr int kLinesPerEmployee = 20;

long PeakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Prefix test: rfind from position 0 matches only a line that starts with "VmHWM:". strtol
        // then skips the blanks after those 6 characters and stops at the " kB" unit, so the
        // result is the peak resident size in kB. The function returns -1 when /proc is absent or
        // has no such line.
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Employees E000001.. with kLinesPerEmployee lines each, made as they are read.
class SyntheticRows : public RowSource {
public:
    // The order of these names fixes the indices that Next writes, v[0] for EMP_NO through v[11]
    // for MESSAGE1. Adding, removing or reordering a column must be matched there.
    explicit SyntheticRows(int employees)
        : employees_(employees),
          columns_(std::make_shared<ColumnSet>(std::vector<std::string>{
              "EMP_NO", "EMP_NAME", "DEPARTMENT_CODE", "DESC1", "DAYS", "RATE1", "AMT1", "DESC2", "RATE2", "AMT2",
              "SS_NO", "MESSAGE1"})) {}

    std::shared_ptr<const ColumnSet> Columns() const override { return columns_; }
    // Rewinding only resets the counter, so a second pass yields the same rows again. The column
    // set is kept.
    void Rewind() override { next_ = 0; }

    // Produces employees × kLinesPerEmployee rows in total and then returns false. The product is
    // taken in long so that large N cannot overflow int.
    bool Next(RowView& row) override {
        if (next_ >= static_cast<long>(employees_) * kLinesPerEmployee) return false;
        // The row is rebound only when it is attached to another column set (compared by pointer).
        // A RowView reused across calls keeps its binding, and only its values are overwritten.
        if (row.Columns() != columns_.get()) row.Bind(columns_);
        const int employee = static_cast<int>(next_ / kLinesPerEmployee) + 1;
        const int line = static_cast<int>(next_ % kLinesPerEmployee);
        ++next_;
        char empNo[16];
        std::snprintf(empNo, sizeof empNo, "E%06d", employee);
        auto& v = row.Values();
        v[0] = std::string(empNo);
        v[1] = "EMPLOYEE NAME NUMBER " + std::to_string(employee);
        v[2] = std::string("FINANCE");
        v[3] = line < 12 ? "EARNING ITEM " + std::to_string(line) : std::string();
        v[4] = line % 3 == 0 ? 2.5 : 0.0;
        v[5] = line < 12 ? 12.5 : 0.0;
        v[6] = util::Money::FromRaw(line < 12 ? 1000000 + 12345L * line * employee % 9000000 : 0);
        v[7] = line < 8 ? "DEDUCTION ITEM " + std::to_string(line) : std::string();
        v[8] = 0.0;
        v[9] = util::Money::FromRaw(line < 8 ? 250000 + 777L * line : 0);
        v[10] = std::string("S1234567A");
        v[11] = std::string("Thank you for your service this month.");
        return true;
    }

private:
    int employees_;
    std::shared_ptr<const ColumnSet> columns_;
    long next_ = 0;
};

// The page header repeats on each page. The detail band prints once per row. The group footer
// closes each EMP_NO group, and the page footer ends each page. Element ids serve as the handles
// that BandContext::Element looks up.
ReportLayout PayslipLikeLayout() {
    ReportLayout layout;
    layout.page = PageSetup{210, 297, 6.35, 6.35, 12.7, 3.048};
    layout.group.keyField = "EMP_NO";

    Band& header = layout.AddBand(BandKind::PageHeader, "hdr", 75.4, true);
    header.Add(Region("ppRegionHeader", {6.5, 33.6, 172.0, 41.8}).Stretching());
    // Tags each element as belonging to the header region before it is added. The lambda captures
    // the header band by reference and is used only while that band is being filled.
    auto in = [&](Element element) { header.Add(element.In("ppRegionHeader")); };
    in(Label("ppLabel3", {66.2, 35.4, 55.8, 5.0}, "12 b C", "PAYSLIP ADVICE"));
    // The text callback ignores the row, so this label prints the same company line for every
    // employee. The empty static text is never shown.
    in(Label("ppLabel9", {8.9, 44.5, 107.4, 3.8}, "9 b", "").WithText([](const RowView&) {
        return std::string("EXAMPLE TRADING PTE LTD");
    }));
    in(Label("ppLabel13", {117.1, 44.3, 9.5, 2.9}, "7 b", "PERIOD"));
    in(Label("ppLabel27", {135.9, 44.3, 0.8, 2.9}, "7 b C", ":"));
    in(Label("ppLabel23", {137.7, 44.3, 37.4, 2.9}, "7 b", "END-MAY 2024"));
    in(Label("ppLabel10", {8.9, 49.9, 9.1, 2.9}, "7 b", "NAME"));
    in(Label("ppLabel11", {19.2, 49.6, 0.8, 2.9}, "7 b C", ":"));
    in(DataText("ppDBText6", {21.6, 49.8, 94.0, 3.4}, "7 b", "EMP_NAME"));
    in(Label("plblEMPNO", {117.1, 48.4, 17.3, 2.9}, "7 b", "EMPLOYEE#"));
    in(Label("ppLabel26", {135.9, 47.9, 0.8, 2.9}, "7 b C", ":"));
    in(DataText("ppDBText8", {137.7, 48.2, 37.3, 3.4}, "7 b", "EMP_NO"));
    in(Label("plblDEPT", {8.9, 54.4, 9.0, 2.9}, "7 b", "DEPT"));
    in(Label("plblDEPTLBL", {19.2, 54.4, 0.8, 2.9}, "7 b C", ":"));
    in(DataText("ppDBText7", {21.6, 54.3, 93.4, 3.4}, "7 b", "DEPARTMENT_CODE"));
    in(Label("plblDESC", {8.9, 71.1, 17.7, 2.9}, "7 b", "DESCRIPTION "));
    in(Label("ppLabel_DAYS", {41.4, 71.1, 18.3, 2.9}, "7 b", "HOURS / DAYS "));
    in(Label("ppLabelRATE", {62.8, 71.0, 8.6, 2.9}, "7 b", "RATE"));
    in(Label("plblearning", {78.2, 71.0, 12.7, 2.9}, "7 b R", "EARNINGS"));
    in(Label("plblDESCHRS", {131.3, 70.7, 17.6, 2.9}, "7 b R", "HOURS/DAYS"));
    in(Label("ppLabel22", {156.9, 70.7, 16.4, 2.9}, "7 b R", "DEDUCTIONS"));
    header.Add(Line("hline1", 7.8, 42.9, 176.1, 42.9));
    header.Add(Line("hline2", 8.1, 74.8, 176.1, 74.8));
    header.Add(Line("hline3", 7.8, 42.8, 7.8, 74.6));
    header.Add(Line("hline4", 176.0, 42.8, 176.0, 74.6));

    Band& detail = layout.AddBand(BandKind::Detail, "ppDetailBand2", 5.3);
    detail.Add(DataText("ppDBText2", {8.5, 0.8, 43.7, 3.4}, "8 b", "DESC1"));
    // DAYS is shown with two decimals when non-zero (2.5 becomes "2.50") and left blank otherwise.
    detail.Add(DataText("ppDBTextDAYS", {48.5, 0.8, 11.3, 3.2}, "7 R", "DAYS").AutoSized().WithText([](const RowView& row) {
        double days = row.Double("DAYS");
        return days != 0 ? util::FormatNumber("0.00", days) : std::string();
    }));
    detail.Add(DataText("ppDBTextRATE1", {57.0, 0.8, 14.6, 3.2}, "7 R", "RATE1").AutoSized().BlankWhenZero());
    detail.Add(DataText("ppDBText3", {71.4, 0.3, 19.8, 3.4}, "8 b R", "AMT1", "#,##0.00").BlankWhenZero());
    detail.Add(DataText("ppDBText4", {96.0, 0.8, 53.8, 3.4}, "8 b", "DESC2"));
    detail.Add(DataText("ppDBText13", {142.1, 0.8, 7.7, 3.2}, "7 R", "RATE2").AutoSized().BlankWhenZero());
    detail.Add(DataText("ppDBText5", {151.3, 0.8, 20.6, 3.4}, "8 b R", "AMT2", "#,##0.00").BlankWhenZero());
    detail.Add(Line("dl1", 7.9, 0, 7.9, 5.3));
    detail.Add(Line("dl2", 95.0, 0, 95.0, 5.3));
    detail.Add(Line("dl3", 176.0, 0, 176.0, 5.3));
    // Runs against each detail row. When DAYS is zero, the description box widens to 60.96 and so
    // reaches past the DAYS box that starts at 48.5. Otherwise it returns to 43.65. Setting the
    // width in both branches matters: without the reset, a wide value could carry over to the next
    // row.
    detail.beforePrint = [](const RowView& row, BandContext& context) {
        context.Element("ppDBText2").box.width = row.Double("DAYS") == 0 ? 60.96 : 43.65;
    };

    Band& footer = layout.AddBand(BandKind::GroupFooter, "ppGroupFooterBand2", 122.5, true);
    footer.Add(Label("plblEARNING1", {10.1, 1.9, 24.6, 3.4}, "8 b", "TOTAL EARNINGS"));
    footer.Add(GroupSum("ppDBCalc1", {64.8, 2.1, 26.7, 3.4}, "8 b R", "AMT1", "#,##0.00"));
    footer.Add(Label("ppLabel21", {96.3, 2.1, 28.3, 3.4}, "8 b", "TOTAL DEDUCTIONS"));
    footer.Add(GroupSum("ppDBCalc2", {154.3, 1.9, 18.8, 3.4}, "8 b R", "AMT2", "#,##0.00"));
    // Parallel arrays: index i picks the id pair and the top for one bank line, giving four
    // identical transfer lines.
    const char* bank[] = {"ppLabel20", "ppLabel2", "ppLabel6", "ppLabel8"};
    const char* bankAmount[] = {"ppLabel1", "ppLabel5", "ppLabel7", "ppLabel16"};
    const double bankTop[] = {9.8, 16.7, 23.3, 29.1};
    for (int i = 0; i < 4; ++i) {
        footer.Add(Label(bank[i], {11.1, bankTop[i], 53.2, 3.4}, "8 b", "BANK TRANSFER DBS 012-345678-9"));
        footer.Add(Label(bankAmount[i], {66.4, bankTop[i], 25.1, 3.4}, "8 b R", "1,234.50"));
    }
    footer.Add(DataText("ppLabelMessage1", {11.1, 35.7, 53.2, 3.4}, "8 b", "MESSAGE1"));
    // Each of the four ids yields three elements: the caption, a colon with id+"c", and a value
    // with id+"v". Every value shows SS_NO.
    const char* ids[] = {"ppLabel14", "ppLabel18", "ppLabel19", "ppLabel24"};
    const char* captions[] = {"SS NO", "PAG IBIG", "PHI HEALTH NO", "TIN NO"};
    const double tops[] = {47.4, 52.1, 56.4, 60.6};
    for (int i = 0; i < 4; ++i) {
        footer.Add(Label(ids[i], {11.6, tops[i], 18.9, 2.9}, "7 b", captions[i]));
        footer.Add(Label(std::string(ids[i]) + "c", {32.3, tops[i], 1.9, 2.9}, "7 b", ":"));
        footer.Add(DataText(std::string(ids[i]) + "v", {36.2, tops[i], 26.2, 2.9}, "7 b", "SS_NO"));
    }
    footer.Add(Label("ppLabel25", {127.0, 9.8, 22.5, 3.4}, "8 b R", "Current"));
    footer.Add(Label("ppLabel28", {157.5, 10.0, 5.6, 3.4}, "8 b R", "YTD"));
    footer.Add(Label("ppLabel30", {95.8, 15.9, 23.0, 3.4}, "8 b", "NETT PAY"));
    // The amount depends on the row only through the length of EMP_NO. "E%06d" is 7 characters for
    // N below 1,000,000, so the raw value is 12345007.
    footer.Add(Label("ppLabelNETT_CURR", {127.0, 15.9, 22.5, 3.4}, "8 b R", "").WithText([](const RowView& row) {
        return util::FormatNumber("#,###0.00", util::Money::FromRaw(12345000 + row.Text("EMP_NO").size()));
    }));
    footer.Add(Label("plblYTDNETTPAY1", {156.4, 15.9, 18.3, 3.4}, "8 b R", "61,725.00"));
    footer.Add(Label("plblGross", {95.8, 20.4, 28.9, 3.4}, "8 b", "GROSS WAGE"));
    footer.Add(Label("ppLabel41", {127.0, 20.4, 22.5, 3.4}, "8 b R", "1,500.00"));
    footer.Add(Label("plblYTDGROSS1", {156.4, 20.4, 18.3, 3.4}, "8 b R", "7,500.00"));
    footer.Add(Region("ppRegion1", {95.5, 59.0, 80.4, 6.9}));
    footer.Add(Label("ppLabel34", {96.0, 60.3, 21.4, 3.4}, "8 b", "ANNUAL LEAVE").In("ppRegion1"));
    footer.Add(Label("LabelANNUCUR", {143.5, 60.7, 5.5, 3.4}, "8 b R", "1.00").In("ppRegion1"));
    footer.Add(Label("LabelANNUYTD", {158.0, 60.6, 5.8, 3.4}, "8 b R", "4.00").In("ppRegion1"));
    footer.Add(Label("LabelANNUBAL", {164.8, 60.6, 9.3, 3.4}, "8 b R", "10.00").In("ppRegion1"));
    footer.Add(Line("fl1", 8.2, 6.9, 175.9, 6.9));
    footer.Add(Line("fl2", 95.2, 14.6, 175.2, 14.6));
    footer.Add(Line("fl3", 8.2, 76.7, 176.2, 76.7));
    footer.Add(Line("fl4", 7.9, 0.3, 7.9, 77.3));
    footer.Add(Line("fl5", 95.0, 0.3, 95.0, 77.3));
    footer.Add(Line("fl6", 175.9, 0.3, 175.9, 77.3));

    Band& pageFooter = layout.AddBand(BandKind::PageFooter, "ppFooterBand2", 18.8);
    pageFooter.Add(Label("ppLabel32", {10.1, 11.6, 165.4, 4.2}, "10 b C",
                         "This is a computer generated report. No signature is required."));
    return layout;
}

// Times the drawing of each page, so that the rest of the render is layout.
class TimedSink : public PageSink {
public:
    // Holds only a reference to the inner sink, which must outlive this wrapper.
    explicit TimedSink(PageSink& inner) : inner_(inner) {}
    // Only the time spent inside the inner sink's AddPage is accumulated. Whatever the renderer
    // does between calls, including pulling rows from SyntheticRows, is left over for the layout
    // figure.
    void AddPage(const Page& page) override {
        auto start = Clock::now();
        inner_.AddPage(page);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Finish is timed too, so closing out the file counts as drawing.
    void Finish() override {
        auto start = Clock::now();
        inner_.Finish();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    double seconds = 0;

private:
    PageSink& inner_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: report_draw N [OUT.pdf] [--png DIR] [--qt]\n");
        return 2;
    }
    // atoi turns a non-numeric N into 0.
    const int employees = std::atoi(argv[1]);
    std::string out = "/tmp/report_draw.pdf";
    std::string pngDir;
    bool qt = false;
    // --png consumes the next argument. Every other argument, unknown flags included, replaces the
    // output path, and the last one wins. A trailing --png with no directory after it becomes the
    // output path.
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--png" && i + 1 < argc) {
            pngDir = argv[++i];
        } else if (arg == "--qt") {
            qt = true;
        } else {
            out = arg;
        }
    }
    // Benchmarks draw without a display; the engine needs a QGuiApplication.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // These are static because QGuiApplication keeps the argc reference and argv for its whole
    // lifetime.
    static int qtArgc = 1;
    static char qtName[] = "report_draw";
    static char* qtArgv[] = {qtName, nullptr};
    // The application is created only if none exists and is never deleted, so it lasts until exit.
    if (!QCoreApplication::instance()) new QGuiApplication(qtArgc, qtArgv);
    ReportLayout layout = PayslipLikeLayout();
    // The PNG pass renders 2 employees from its own row source before rssBefore is read. Its
    // memory is therefore already inside the "before" peak.
    if (!pngDir.empty()) {
        SyntheticRows rows(2);
        PngSink png(pngDir, 150);
        Renderer(layout).Run(rows, png);
    }

    // VmHWM is a high-water mark, so the "after" figure can never be lower than this one. Equal
    // values mean the PDF render never exceeded the earlier peak.
    const long rssBefore = PeakRssKb();
    SyntheticRows rows(employees);
    std::unique_ptr<PageSink> pdf;
    if (qt) pdf = std::make_unique<PdfSink>(out);
    else pdf = std::make_unique<DirectPdfSink>(out);
    TimedSink timed(*pdf);
    auto start = Clock::now();
    // The same layout is rendered again by a new Renderer. Run returns the number of pages it
    // emitted.
    int pages = Renderer(layout).Run(rows, timed);
    double total = std::chrono::duration<double>(Clock::now() - start).count();
    // Layout time is everything outside the sink's calls: row generation, band evaluation and page
    // building.
    double layoutSeconds = total - timed.seconds;

    std::printf("employees %d, pages %d, %.3f s, %.0f pages/s\n", employees, pages, total, pages / total);
    std::printf("per page: %.3f ms (layout %.3f ms, drawing %.3f ms); target 3 x 0.75 = 2.25 ms\n",
                1000 * total / pages, 1000 * layoutSeconds / pages, 1000 * timed.seconds / pages);
    std::printf("peak RSS: %ld KB before the render, %ld KB after\n", rssBefore, PeakRssKb());
    // Destroying the sink before file_size means anything its destructor writes is included in the
    // reported size.
    pdf.reset();
    std::printf("output: %s (%s writer, %.1f MB)\n", out.c_str(), qt ? "Qt's" : "direct",
                std::filesystem::file_size(out) / 1e6);
    return 0;
}
