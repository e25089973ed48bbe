/*
 * Builds the query listing report's layout, runs it through the report renderer, and picks the
 * printer and paper the listing is created with. ChooseListingPrinter maps the session's printer
 * index onto the list InstalledPrinters reads from Qt, and the paper it returns sets the page size
 * that Impl builds the layout on. Impl adds the header, detail, footer and summary bands once, in
 * its constructor, and SetTitle only changes the title label's caption afterwards. Print wraps the
 * caller's rows in a counter whose total the summary band reads, and clears that pointer again
 * when the run ends.
 */
#include "query/TFormQueryRpt.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPrinterInfo>
#include <optional>

#include "host/TSessionContext.h"
#include "report/engine/Renderer.h"

namespace query {
namespace {

// The printer name returned whenever no particular installed printer is chosen, whatever the
// paper.
constexpr const char* kDefaultPrinter = "Default";
constexpr const char* kLetter = "Letter";
constexpr const char* kA4 = "A4";

// Text heights of the designed boxes: one line of Arial at 10 and 12 points.
constexpr double kLine10 = 4.233;
constexpr double kLine12 = 5.027;

// One listing column: its header title and element id, the row field and detail element id, its
// left edge and width in the same units as the band positions, the field's offset down from the
// detail band's top, and its display pattern (empty for plain text).
struct Column {
    const char* title;
    const char* titleId;
    const char* field;
    const char* fieldId;
    double left;
    double width;
    double top;
    const char* pattern;
};

// The six columns: titles in the header and fields in the detail band share
// their left edges.
constexpr Column kColumns[] = {
    {"Employee#", "EmpNoTitle", "EMP_NO", "EmpNo", 5.292, 24.606, 0, ""},
    {"Name", "NameTitle", "EMP_NAME", "EmpName", 31.221, 63.236, 0, ""},
    {"Department", "DepartmentTitle", "DEPARTMENT", "Department", 96.309, 19.05, 0, ""},
    {"Category", "CategoryTitle", "CATEGORY", "Category", 118.269, 19.05, 0, ""},
    {"Hired Date", "HiredDateTitle", "HIRED_DATE", "HiredDate", 139.7, 19.05, 0, "DD/MM/YYYY"},
    {"Termination Date", "TerminationDateTitle", "TERMINATION_DATE", "TerminationDate", 163.248, 19.05, 0.529,
     "DD/MM/YYYY"},
};

// Counts the rows as the renderer reads them, from 0 again on every pass, so
// that the summary prints the number listed without holding the rows.
class CountingRows : public report::RowSource {
public:
    // Keeps only a reference: the wrapped source must outlive this object, which Print ensures by
    // making it a local.
    explicit CountingRows(report::RowSource& rows) : rows_(rows) {}

    std::shared_ptr<const report::ColumnSet> Columns() const override { return rows_.Columns(); }
    // Counts only rows actually delivered, so the false returned at the end leaves the count
    // unchanged.
    bool Next(report::RowView& row) override {
        if (!rows_.Next(row)) return false;
        ++count_;
        return true;
    }
    // Resetting here makes the second pass end with the true number: 120 employees read once for
    // the page count and once for the pages would otherwise show 240.
    void Rewind() override {
        rows_.Rewind();
        count_ = 0;
    }
    long long Count() const { return count_; }

private:
    report::RowSource& rows_;
    long long count_ = 0;
};

// Any paper other than "A4" gets Letter, 215.9 by 279.4; all four margins are 6.35 on either
// paper.
report::PageSetup PageFor(const std::string& paper) {
    const double margin = 6.35;
    if (paper == kA4) return {210.0, 297.0, margin, margin, margin, margin};
    return {215.9, 279.4, margin, margin, margin, margin};
}

}  // namespace

// Example: printerIndex 1 with three installed printers gives the second printer's name and its
// paper; printerIndex 3 is past the end and gives "Default" on Letter.
ListingPrinter ChooseListingPrinter(int printerIndex, const std::vector<SystemPrinter>& installed) {
    auto paperOf = [](const SystemPrinter& printer) { return printer.defaultPaperIsA4 ? kA4 : kLetter; };
    if (printerIndex < 0) {
        for (const SystemPrinter& printer : installed) {
            if (printer.isDefault) return {kDefaultPrinter, paperOf(printer)};
        }
        return {kDefaultPrinter, kLetter};
    }
    // The cast comes after the negative case has returned, so a non-negative index compares with
    // the size without sign trouble.
    if (static_cast<std::size_t>(printerIndex) >= installed.size()) return {kDefaultPrinter, kLetter};
    const SystemPrinter& printer = installed[static_cast<std::size_t>(printerIndex)];
    return {printer.name, paperOf(printer)};
}

std::vector<SystemPrinter> InstalledPrinters() {
    std::vector<SystemPrinter> printers;
    // The print system's plugins load through the application; without one
    // there is no printer list to ask.
    if (!QCoreApplication::instance()) return printers;
    // An empty default name marks no printer as default, so ChooseListingPrinter finds none and
    // falls back to Letter for a negative index.
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        printers.push_back({info.printerName().toStdString(), info.defaultPageSize().id() == QPageSize::A4,
                            !defaultName.isEmpty() && info.printerName() == defaultName});
    }
    return printers;
}

// Holds the built layout and the print moment; printTime is used only when printDate has been set.
struct TFormQueryRpt::Impl {
    report::ReportLayout layout;
    std::optional<util::Date> printDate;
    util::Time printTime;
    // The rows of the pass being laid out; the summary reads their count.
    const CountingRows* rows = nullptr;

    Impl(const host::TSessionContext& session, const std::string& paper);
};

// The bands are added in the order page header, detail, page footer (left empty), summary.
TFormQueryRpt::Impl::Impl(const host::TSessionContext& session, const std::string& paper) {
    layout.page = PageFor(paper);
    layout.defaultFont = {"Arial", 10};
    layout.detailsPerPage = kRowsPerPage;
    // A query that selects nobody still shows its headers and a total of 0.
    layout.printWhenEmpty = true;

    report::Band& header = layout.AddBand(report::BandKind::PageHeader, "HeaderBand", 30.163);
    header.Add(report::Label("CompanyName", {6.615, 3.704, 120.0, kLine12}, "12 b", session.CompanyName));
    header.Add(report::Label("ReportTitle", {6.35, 11.642, 130.0, kLine10}, "10", "Query Listing"));
    header.Add(report::SystemText("PrintedAt", {139.436, 4.498, 50.0, kLine10}, "10", "{date} {time}"));
    header.Add(report::SystemText("PageNumber", {156.898, 11.113, 40.0, kLine10}, "10", "Page {page} of {pages}"));
    for (const Column& column : kColumns) {
        header.Add(report::Label(column.titleId, {column.left, 24.606, column.width, kLine10}, "10", column.title));
    }
    header.Add(report::Line("HeaderRule", 2.117, 29.104, 2.117 + 190.5, 29.104, 0.75));

    // The detail band is one 10-point line high, so 50 rows fit each page body.
    report::Band& detail = layout.AddBand(report::BandKind::Detail, "DetailBand", 4.233);
    for (const Column& column : kColumns) {
        // The lowered field keeps its whole line inside the band.
        const double height = kLine10 - column.top;
        detail.Add(report::DataText(column.fieldId, {column.left, column.top, column.width, height}, "10", column.field,
                                    column.pattern));
    }

    layout.AddBand(report::BandKind::PageFooter, "FooterBand", 11.377);

    report::Band& summary = layout.AddBand(report::BandKind::Summary, "SummaryBand", 8.731);
    summary.Add(report::Label("TotalCaption", {5.556, 2.381, 25.0, kLine10}, "10", "Total Employee"));
    // The designed "0" is replaced at render time by the counter's total; outside Print, when no
    // counter is set, it stays 0.
    summary.Add(report::Label("TotalCount", {32.544, 2.381, 25.0, kLine10}, "10", "0")
                    .WithText([this](const report::RowView&) { return std::to_string(rows ? rows->Count() : 0); }));
}

// impl_ is created in the body because it needs printer_.paper, and it is declared before
// printer_, so making it in the initializer list would read printer_ before printer_ is
// constructed.
TFormQueryRpt::TFormQueryRpt(const host::TSessionContext& session, const std::vector<SystemPrinter>& installed)
    : printer_(ChooseListingPrinter(session.PrinterIndex, installed)) {
    impl_ = std::make_unique<Impl>(session, printer_.paper);
}

TFormQueryRpt::~TFormQueryRpt() = default;

// The full text is kept in title_ so Title() returns what the report shows.
void TFormQueryRpt::SetTitle(const std::string& description) {
    title_ = "Query Listing : " + description;
    impl_->layout.Element("ReportTitle").caption = title_;
}

// Only stored here; each Print hands it to the renderer it creates, so the same moment shows on
// every run.
void TFormQueryRpt::SetPrintTime(util::Date date, util::Time time) {
    impl_->printDate = date;
    impl_->printTime = time;
}

int TFormQueryRpt::Print(report::RowSource& rows, report::PageSink& sink) {
    // The counter lives only for this call; Forget clears impl_->rows on every way out, including
    // an exception from Run, so the summary callback never reads a destroyed counter.
    CountingRows counted(rows);
    impl_->rows = &counted;
    struct Forget {
        Impl& impl;
        ~Forget() { impl.rows = nullptr; }
    } forget{*impl_};
    report::Renderer renderer(impl_->layout);
    if (impl_->printDate) renderer.SetPrintTime(*impl_->printDate, impl_->printTime);
    // Run reads the counted rows, not the caller's, so the summary total includes every row the
    // pages took.
    return renderer.Run(counted, sink);
}

const report::ReportLayout& TFormQueryRpt::Layout() const { return impl_->layout; }

}  // namespace query
