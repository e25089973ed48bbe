// The query listing report: its page model (positions, 50 rows to a page,
// page n of m, the total), the printer choice, a real PDF and PNG, and rows
// read from a real database on every engine.

#include "query/TFormQueryRpt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "report/engine/FileSink.h"
#include "report/prepare/QueryRowSource.h"
#include "support/PayrollFixture.h"
#include "support/Shell.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"

namespace query {
namespace {

using report::FieldValue;
using report::MemoryRowSource;
using report::PageCollector;
using testsupport::Shell;

const std::vector<std::string> kColumns = {"PAY_GROUP",        "EMP_NO",     "EMP_NAME", "HIRED_DATE", "LAST_PAYMENT_DATE",
                                           "TERMINATION_DATE", "DEPARTMENT", "CATEGORY"};

// Employee i (from 1): "E0001", "Staff 0001", hired on day i of 2020 in
// January or February, terminated only when i is even.
std::vector<FieldValue> Employee(int i) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", i);
    // The month is 1 + (i - 1) / 28 % 12 and the day is 1 + (i - 1) % 28, so days stay within
    // 1..28 and every date is valid. For example, i = 28 gives 28/01/2020, i = 29 gives 01/02/2020
    // and i = 57 gives 01/03/2020.
    const util::Date hired{2020, 1 + (i - 1) / 28 % 12, 1 + (i - 1) % 28};
    // Odd employees keep an empty termination value, and even ones get 30/06/2024. That is why the
    // first termination run in the layout test belongs to the second row.
    FieldValue terminated = std::monostate();
    if (i % 2 == 0) terminated = util::ToIso(util::Date{2024, 6, 30});
    // The hired date is passed as an ISO string rather than a util::Date, so these rows test the
    // string date path. The last payment date is always empty.
    return {std::string("M"), "E" + std::string(number), "Staff " + std::string(number), util::ToIso(hired),
            std::monostate(), terminated, std::string("D1"), std::string("C2")};
}

// Builds every row in memory up front, unlike GeneratedEmployees, which makes each row as it is
// read.
MemoryRowSource Employees(int count) {
    std::vector<std::vector<FieldValue>> rows;
    for (int i = 1; i <= count; ++i) rows.push_back(Employee(i));
    return MemoryRowSource(kColumns, std::move(rows));
}

// Makes each row as it is asked for, so that nothing grows with the count.
class GeneratedEmployees : public report::RowSource {
public:
    explicit GeneratedEmployees(int count) : count_(count) {}
    std::shared_ptr<const report::ColumnSet> Columns() const override { return columns_; }
    // Returns false once count_ rows have been given. The pre-increment makes the first row
    // employee 1.
    bool Next(report::RowView& row) override {
        if (next_ >= count_) return false;
        // Binds only when the view is not already bound to this source's column set, checked by
        // pointer, so later rows reuse the binding.
        if (row.Columns() != columns_.get()) row.Bind(columns_);
        row.Values() = Employee(++next_);
        return true;
    }
    // Restarts at employee 1 and counts the restarts. The streaming test expects exactly one,
    // between the counting pass and the printing pass.
    void Rewind() override {
        next_ = 0;
        ++rewinds;
    }
    int rewinds = 0;

private:
    // A single column set is shared by every row. Next compares against this pointer to skip
    // rebinding.
    std::shared_ptr<const report::ColumnSet> columns_ = std::make_shared<report::ColumnSet>(kColumns);
    int count_;
    int next_ = 0;
};

// Keeps only what the tests read of each page, not the pages.
class PageSummary : public report::PageSink {
public:
    void AddPage(const report::Page& page) override {
        // The number of EmpNo runs is the number of detail rows on the page.
        rowsOnPage.push_back(static_cast<int>(page.TextsOf("EmpNo").size()));
        const report::TextRun* number = page.FindText("PageNumber");
        // Records an empty string for a page that has no PageNumber run, so pageTexts still has
        // one entry per page.
        pageTexts.push_back(number ? number->text : "");
        // Only the page carrying the TotalCount run sets these fields. If several did, the last
        // one would win.
        if (const report::TextRun* total = page.FindText("TotalCount")) {
            totalPage = page.number;
            totalText = total->text;
        }
    }
    std::vector<int> rowsOnPage;
    std::vector<std::string> pageTexts;
    int totalPage = 0;
    std::string totalText;
};

host::TSessionContext Session() {
    host::TSessionContext session = testsupport::StandardSession();
    session.CompanyName = "Acme Pte Ltd";
    // A negative index asks for the default printer. With the empty printer lists most tests pass,
    // that gives "Default" on Letter paper (see ChoosesPrinterAndPaper), hence the 215.9 × 279.4
    // mm pages.
    session.PrinterIndex = -1;
    return session;
}

// Titled and printed at a fixed moment, as the editor's preview would show it.
void Prepare(TFormQueryRpt& listing) {
    // The report adds the prefix itself, so the header and Title() read "Query Listing : Staff in
    // D1".
    listing.SetTitle("Staff in D1");
    // Fixed so the header text is stable. It prints as "31/05/2024 14:05", with the seconds
    // dropped.
    listing.SetPrintTime({2024, 5, 31}, {14, 5, 9});
}

TEST(QueryListingReport, NobodySelectedPrintsTheHeadersAndATotalOfZero) {
    // An empty installed-printer list together with index -1 gives a Letter page.
    TFormQueryRpt listing(Session(), {});
    Prepare(listing);
    MemoryRowSource rows(kColumns, {});
    PageCollector pages;
    // Even with no rows, exactly one page is printed.
    ASSERT_EQ(listing.Print(rows, pages), 1);
    const report::Page& page = pages.pages.at(0);
    for (const char* text : {"Acme Pte Ltd", "Query Listing : Staff in D1", "31/05/2024 14:05", "Page 1 of 1",
                             "Employee#", "Name", "Department", "Category", "Hired Date", "Termination Date",
                             "Total Employee", "0"}) {
        EXPECT_TRUE(page.HasText(text)) << text;
    }
    EXPECT_TRUE(page.TextsOf("EmpNo").empty());
    // The only line drawn is the header rule, so an empty listing adds no other lines.
    EXPECT_EQ(page.lines.size(), 1u);
    EXPECT_EQ(listing.Title(), "Query Listing : Staff in D1");
}

// Fifty rows to a page on either paper (a Letter page would hold 53, an A4
// page 57); the total follows the last row on the same page while it fits.
TEST(QueryListingReport, PrintsFiftyRowsToAPageWithPageNOfM) {
    struct Case {
        const char* name;
        int rows;
        bool a4;
        std::vector<int> rowsOnPage;
    };
    // The 100-row case is the edge case. The total fits below the fiftieth row of page 2, so no
    // third page is started.
    const Case cases[] = {
        {"one row", 1, false, {1}},
        {"exactly one page", 50, false, {50}},
        {"one row over", 51, false, {50, 1}},
        {"two full pages and the total below", 100, false, {50, 50}},
        {"three pages", 120, false, {50, 50, 20}},
        {"three pages on A4, which holds more", 120, true, {50, 50, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The single printer has its third field set, which marks it as the default, so index -1
        // takes its paper: A4 when c.a4 is true, Letter otherwise.
        TFormQueryRpt listing(Session(), {{"Office", c.a4, true}});
        Prepare(listing);
        EXPECT_EQ(listing.Layout().page.height, c.a4 ? 297.0 : 279.4);
        MemoryRowSource rows = Employees(c.rows);
        PageSummary pages;
        EXPECT_EQ(listing.Print(rows, pages), static_cast<int>(c.rowsOnPage.size()));
        EXPECT_EQ(pages.rowsOnPage, c.rowsOnPage);
        // The last page number is the count every page must print as "of m", so m has to be known
        // before page 1 is emitted.
        const int total = static_cast<int>(c.rowsOnPage.size());
        std::vector<std::string> expected;
        for (int n = 1; n <= total; ++n) expected.push_back("Page " + std::to_string(n) + " of " + std::to_string(total));
        EXPECT_EQ(pages.pageTexts, expected);
        // The total prints on the last page only, and its text is the row count.
        EXPECT_EQ(pages.totalPage, total);
        EXPECT_EQ(pages.totalText, std::to_string(c.rows));
    }
}

TEST(QueryListingReport, PagesContinueInTheRowsOrder) {
    TFormQueryRpt listing(Session(), {});
    Prepare(listing);
    MemoryRowSource rows = Employees(120);
    PageCollector pages;
    // 120 rows give pages of 50, 50 and 20.
    ASSERT_EQ(listing.Print(rows, pages), 3);
    EXPECT_EQ(pages.pages[0].TextsOf("EmpNo").front()->text, "E0001");
    EXPECT_EQ(pages.pages[0].TextsOf("EmpNo").back()->text, "E0050");
    EXPECT_EQ(pages.pages[1].TextsOf("EmpNo").front()->text, "E0051");
    EXPECT_EQ(pages.pages[2].TextsOf("EmpNo").back()->text, "E0120");
    // The header repeats on every page; the total prints once.
    for (const report::Page& page : pages.pages) EXPECT_TRUE(page.HasText("Employee#"));
    // The total caption is missing from the first two pages, so it appears only after the last
    // row.
    EXPECT_EQ(pages.pages[0].FindText("TotalCaption"), nullptr);
    EXPECT_EQ(pages.pages[1].FindText("TotalCaption"), nullptr);
}

// Many rows: each is made when read, read once to count the pages and once to
// print them, and the last page still knows the count.
TEST(QueryListingReport, StreamsTenThousandRowsInTwoPasses) {
    TFormQueryRpt listing(Session(), {});
    Prepare(listing);
    GeneratedEmployees rows(10000);
    PageSummary pages;
    // 10000 rows at 50 a page give 200 pages.
    EXPECT_EQ(listing.Print(rows, pages), 200);
    // One rewind means the source was read twice: once to count the pages and once to print them.
    EXPECT_EQ(rows.rewinds, 1);
    EXPECT_EQ(pages.pageTexts.back(), "Page 200 of 200");
    EXPECT_EQ(pages.totalText, "10000");
}

// Positions on the page: the left margin and the top margin (6.35 mm) plus
// the band's place plus the element's place in its band.
TEST(QueryListingReport, PlacesEveryElementAsDesigned) {
    TFormQueryRpt listing(Session(), {});
    Prepare(listing);
    MemoryRowSource rows = Employees(20);
    PageCollector pages;
    // Twenty rows fit on one page, so every expected position below is on page 0.
    ASSERT_EQ(listing.Print(rows, pages), 1);
    const report::Page& page = pages.pages[0];
    EXPECT_EQ(page.width, 215.9);
    EXPECT_EQ(page.height, 279.4);

    const double margin = 6.35;
    // The header band is 30.163 mm tall, so the first detail row starts 36.513 mm from the top.
    const double detailTop = margin + 30.163;             // below the header band
    // 6.35 + 30.163 + 20 × 4.233 = 121.173 mm, the top of the summary band.
    const double summaryTop = detailTop + 20 * 4.233;     // below the twentieth row
    struct Case {
        const char* id;
        const char* text;  // of the first run
        double left;       // from the left margin
        double top;        // from the page's top
        double size;
        bool bold;
    };
    // In these cases, left is measured from the left margin and gets the margin added in the
    // check, while top already includes it.
    const Case cases[] = {
        {"CompanyName", "Acme Pte Ltd", 6.615, margin + 3.704, 12, true},
        {"ReportTitle", "Query Listing : Staff in D1", 6.35, margin + 11.642, 10, false},
        {"PrintedAt", "31/05/2024 14:05", 139.436, margin + 4.498, 10, false},
        {"PageNumber", "Page 1 of 1", 156.898, margin + 11.113, 10, false},
        {"EmpNoTitle", "Employee#", 5.292, margin + 24.606, 10, false},
        {"NameTitle", "Name", 31.221, margin + 24.606, 10, false},
        {"DepartmentTitle", "Department", 96.309, margin + 24.606, 10, false},
        {"CategoryTitle", "Category", 118.269, margin + 24.606, 10, false},
        {"HiredDateTitle", "Hired Date", 139.7, margin + 24.606, 10, false},
        {"TerminationDateTitle", "Termination Date", 163.248, margin + 24.606, 10, false},
        // First row: employee 1 is hired 01/01/2020 and not terminated, so the
        // termination column is read from the second row (one band lower).
        {"EmpNo", "E0001", 5.292, detailTop, 10, false},
        {"EmpName", "Staff 0001", 31.221, detailTop, 10, false},
        {"Department", "D1", 96.309, detailTop, 10, false},
        {"Category", "C2", 118.269, detailTop, 10, false},
        {"HiredDate", "01/01/2020", 139.7, detailTop, 10, false},
        {"TerminationDate", "30/06/2024", 163.248, detailTop + 4.233 + 0.529, 10, false},
        {"TotalCaption", "Total Employee", 5.556, summaryTop + 2.381, 10, false},
        {"TotalCount", "20", 32.544, summaryTop + 2.381, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const report::TextRun* run = page.FindText(c.id);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->text, c.text);
        EXPECT_NEAR(run->box.left, margin + c.left, 1e-9);
        EXPECT_NEAR(run->box.top, c.top, 1e-9);
        EXPECT_EQ(run->font.family, "Arial");
        EXPECT_EQ(run->font.size, c.size);
        EXPECT_EQ(run->font.bold, c.bold);
    }
    // Field widths cut long values at the column's edge.
    const double widths[][2] = {{5.292, 24.606}, {31.221, 63.236}, {96.309, 19.05},
                                {118.269, 19.05}, {139.7, 19.05}, {163.248, 19.05}};
    const char* fields[] = {"EmpNo", "EmpName", "Department", "Category", "HiredDate", "TerminationDate"};
    for (int i = 0; i < 6; ++i) {
        // Widths are read from the layout's elements, not from the printed runs.
        EXPECT_NEAR(listing.Layout().Element(fields[i]).box.width, widths[i][1], 1e-9) << fields[i];
    }

    ASSERT_EQ(page.lines.size(), 1u);
    const report::LineItem& rule = page.lines[0];
    EXPECT_EQ(rule.elementId, "HeaderRule");
    EXPECT_NEAR(rule.x1, margin + 2.117, 1e-9);
    EXPECT_NEAR(rule.x2, margin + 2.117 + 190.5, 1e-9);
    // The rule sits 29.104 mm into the header, just above the detail band, which starts at 30.163.
    EXPECT_NEAR(rule.y1, margin + 29.104, 1e-9);
    EXPECT_NEAR(rule.y2, margin + 29.104, 1e-9);
    EXPECT_EQ(rule.penWidth, 0.75);

    // Band heights: the footer band stays free at the bottom.
    const report::ReportLayout& layout = listing.Layout();
    EXPECT_EQ(layout.FindBand(report::BandKind::PageHeader)->height, 30.163);
    EXPECT_EQ(layout.FindBand(report::BandKind::Detail)->height, 4.233);
    // The footer band holds no elements but still takes its 11.377 mm at the bottom of each page.
    EXPECT_EQ(layout.FindBand(report::BandKind::PageFooter)->height, 11.377);
    EXPECT_TRUE(layout.FindBand(report::BandKind::PageFooter)->Elements().empty());
    EXPECT_EQ(layout.FindBand(report::BandKind::Summary)->height, 8.731);
}

TEST(QueryListingReport, DatesPrintInTheShortFormatWhateverTheirType) {
    TFormQueryRpt listing(Session(), {});
    Prepare(listing);
    // Row one has a util::Date hire date and an empty-string termination date. Row two has an ISO
    // string hire date and a leap-day util::Date termination date.
    MemoryRowSource rows(kColumns, {{std::string("M"), std::string("E1"), std::string("A"), util::Date{2021, 3, 9},
                                     std::monostate(), std::string(""), std::string("D"), std::string("C")},
                                    {std::string("M"), std::string("E2"), std::string("B"), std::string("1999-12-31"),
                                     std::monostate(), util::Date{2024, 2, 29}, std::string("D"), std::string("C")}});
    PageCollector pages;
    ASSERT_EQ(listing.Print(rows, pages), 1);
    auto texts = [&](const char* id) {
        std::vector<std::string> out;
        for (const report::TextRun* run : pages.pages[0].TextsOf(id)) out.push_back(run->text);
        return out;
    };
    EXPECT_EQ(texts("HiredDate"), (std::vector<std::string>{"09/03/2021", "31/12/1999"}));
    // An empty termination date prints nothing.
    EXPECT_EQ(texts("TerminationDate"), (std::vector<std::string>{"29/02/2024"}));
}

// Which printer and paper the listing is created with.
TEST(QueryListingReport, ChoosesPrinterAndPaper) {
    // Each printer's fields are name, A4 paper and default mark. "Office A4" is the marked default
    // here.
    const std::vector<SystemPrinter> printers = {{"Front desk", false, false}, {"Office A4", true, true}};
    const std::vector<SystemPrinter> letterDefault = {{"Front desk", false, true}, {"Office A4", true, false}};
    const std::vector<SystemPrinter> noDefault = {{"Office A4", true, false}};
    struct Case {
        const char* name;
        int index;
        const std::vector<SystemPrinter>* installed;
        ListingPrinter expected;
    };
    const std::vector<SystemPrinter> none;
    const Case cases[] = {
        {"negative: the default printer, on its A4 paper", -1, &printers, {"Default", "A4"}},
        {"negative: the default printer, on its Letter paper", -1, &letterDefault, {"Default", "Letter"}},
        {"negative with no default marked: Letter", -1, &noDefault, {"Default", "Letter"}},
        {"0: the first installed printer, its paper Letter", 0, &printers, {"Front desk", "Letter"}},
        {"1: the second, its paper A4", 1, &printers, {"Office A4", "A4"}},
        {"past the end of the list: the default printer and Letter", 2, &printers, {"Default", "Letter"}},
        {"no printer list: the default printer and Letter", 0, &none, {"Default", "Letter"}},
        {"no printer list, negative index", -1, &none, {"Default", "Letter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListingPrinter chosen = ChooseListingPrinter(c.index, *c.installed);
        EXPECT_EQ(chosen.printer, c.expected.printer);
        EXPECT_EQ(chosen.paper, c.expected.paper);
    }

    // The session's index picks for the report too, and its paper sizes the page.
    host::TSessionContext session = Session();
    // Index 1 is "Office A4", so the report's page becomes A4 width (210 mm) while the left margin
    // stays at 6.35 mm.
    session.PrinterIndex = 1;
    TFormQueryRpt listing(session, printers);
    EXPECT_EQ(listing.Printer().printer, "Office A4");
    EXPECT_EQ(listing.Printer().paper, "A4");
    EXPECT_EQ(listing.Layout().page.width, 210.0);
    EXPECT_EQ(listing.Layout().page.marginLeft, 6.35);
}

TEST(QueryListingReport, InstalledPrintersHaveNames) {
    // The offscreen platform may or may not see a print system; either way
    // every printer listed can be named and the choice stays defined.
    const std::vector<SystemPrinter> installed = InstalledPrinters();
    for (const SystemPrinter& printer : installed) EXPECT_FALSE(printer.name.empty());
    ListingPrinter chosen = ChooseListingPrinter(0, installed);
    // Whether the list is empty or not, index 0 gives a named printer and one of the two paper
    // sizes.
    EXPECT_FALSE(chosen.printer.empty());
    EXPECT_TRUE(chosen.paper == "A4" || chosen.paper == "Letter") << chosen.paper;
}

TEST(QueryListingReport, WritesAPdfAndPngsThatReadBack) {
    const std::string dir = testsupport::MakeTempDir("listing");
    const std::string pdf = dir + "/listing.pdf";
    TFormQueryRpt listing(Session(), {});
    Prepare(listing);
    MemoryRowSource rows = Employees(120);
    {
        report::FileSink sink(pdf, dir + "/png");
        ASSERT_EQ(listing.Print(rows, sink), 3);
    }
    EXPECT_EQ(testsupport::PdfPageCount(pdf), "3");
    // 612 × 792 points is 8.5 × 11 inches, the Letter page of the default session.
    EXPECT_NE(Shell("pdfinfo '" + pdf + "'").find("612 x 792 pts (letter)"), std::string::npos);

    const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
    for (const char* expected : {"Acme Pte Ltd", "Query Listing : Staff in D1", "31/05/2024 14:05", "1 of 3", "2 of 3",
                                 "3 of 3", "Employee#", "Termination Date", "Staff 0120", "Total Employee"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
    // One row reads as one line, columns in their order.
    EXPECT_NE(text.find("E0002"), std::string::npos);
    // Takes the text from "E0002" up to the end of that line, which is the whole second row.
    const std::string row2 = text.substr(text.find("E0002"), text.find('\n', text.find("E0002")) - text.find("E0002"));
    std::size_t at = 0;
    for (const char* column : {"E0002", "Staff 0002", "D1", "C2", "02/01/2020", "30/06/2024"}) {
        std::size_t found = row2.find(column, at);
        ASSERT_NE(found, std::string::npos) << column << " in: " << row2;
        // Each column is searched for after the previous match, so the test also checks the column
        // order.
        at = found + 1;
    }
    // -f 3 -l 3 limits the extraction to the last page, where the total has to be.
    const std::string lastPage = Shell("pdftotext -layout -f 3 -l 3 '" + pdf + "' -");
    EXPECT_NE(lastPage.find("Total Employee"), std::string::npos);
    EXPECT_NE(lastPage.find("120"), std::string::npos);

    for (const char* name : {"page-0001.png", "page-0002.png", "page-0003.png"}) {
        QImage png(QString::fromStdString(dir + "/png/" + name));
        ASSERT_FALSE(png.isNull()) << name;
        // Converts the pixel width at 150 dpi to millimetres: 215.9 mm is 8.5 inches, or about
        // 1275 pixels.
        EXPECT_NEAR(png.width() / 150.0 * 25.4, 215.9, 0.5) << name;
    }
}

// Rows as the editor's preview reads them, from a real database: the dates
// come back as each engine gives them and still print DD/MM/YYYY.
class QueryListingOnDatabase : public ::testing::TestWithParam<testsupport::EngineCase> {};

TEST_P(QueryListingOnDatabase, ListsTheUsersEmployeesWithTheirDatesAndCodes) {
    auto c = GetParam().Create();
    testsupport::PayrollFixture f(*c);
    f.Users({"ADMIN"});
    f.Company("2024", "Acme Pte Ltd");
    // Bob is written before Amy, so any Amy-first output comes from the query's ORDER BY EMP_NAME.
    f.Employee("E002").Name("Bob Ong").Hired("2019-07-15").Terminated("2024-03-31").ServiceSet("DEPARTMENT", "SALES")
        .ServiceSet("CATEGORY", "STAFF");
    f.Employee("E001").Name("Amy Lim").Hired("2020-01-02").ServiceSet("DEPARTMENT", "HR").ServiceSet("CATEGORY", "MGR");
    f.Write();

    // :USERID is bound to ADMIN, the one user created by the fixture.
    report::QueryRowSource rows(
        *c,
        "select employee.pay_group,employee.emp_no,employee.emp_name,hired_date,last_payment_date,termination_date,"
        "EMPSERV.department,EMPSERV.category from \"EMPLOYEE.ADT\" EMPLOYEE,\"EMPSERV.ADT\" empserv "
        "where employee.emp_no = empSERV.emp_no and EMPSERV.userid = :USERID ORDER BY EMPLOYEE.EMP_NAME",
        {{"USERID", std::string("ADMIN")}});
    TFormQueryRpt listing(Session(), {});
    Prepare(listing);
    PageCollector pages;
    ASSERT_EQ(listing.Print(rows, pages), 1);
    const report::Page& page = pages.pages[0];
    auto column = [&](const char* id) {
        std::vector<std::string> out;
        for (const report::TextRun* run : page.TextsOf(id)) out.push_back(run->text);
        return out;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(column("EmpNo"), (Texts{"E001", "E002"}));
    EXPECT_EQ(column("EmpName"), (Texts{"Amy Lim", "Bob Ong"}));
    EXPECT_EQ(column("Department"), (Texts{"HR", "SALES"}));
    EXPECT_EQ(column("Category"), (Texts{"MGR", "STAFF"}));
    // The hire dates were stored as ISO text and come back in DD/MM/YYYY, in name order: Amy, then
    // Bob.
    EXPECT_EQ(column("HiredDate"), (Texts{"02/01/2020", "15/07/2019"}));
    // Only Bob has a termination date, so this column has a single run.
    EXPECT_EQ(column("TerminationDate"), (Texts{"31/03/2024"}));
    EXPECT_EQ(page.FindText("TotalCount")->text, "2");
}

// Runs the database test once per engine that is available, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, QueryListingOnDatabase, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace query
