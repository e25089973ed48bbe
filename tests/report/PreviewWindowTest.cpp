/*
 * Exercises the preview window and the page store behind it. The tests cover paging by buttons,
 * keys, the page box, thumbnails and scrolling, as well as zoom modes, find with wrap-around,
 * pages arriving from a render on a worker, stopping that render on close, render errors, saving
 * and printing, and GrowingPageStore alone. Pages come from GeneratedRows run through
 * OnePassLayout. They are either collected first and handed to SetPages, or produced inside a
 * Render callback while the window is shown. Widgets are reached by object name through Child.
 * State that the window updates from its event queue is checked with QTRY_ macros, which retry
 * until they pass or time out.
 */
#include "report/view/PreviewWindow.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <semaphore>

#include "ReportFixture.h"
#include "report/engine/Renderer.h"
#include "report/view/GrowingPageStore.h"
#include "support/Shell.h"

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using namespace report;
using testsupport::Shell;

// One page per employee, no page count (so pages leave the renderer as soon
// as they are laid out); the rows are made as they are read, so a report of
// any size costs no memory in the test.
class GeneratedRows : public RowSource {
public:
    // Makes two rows for each of employees employees. The column set is built once and shared by
    // every row bound to it.
    explicit GeneratedRows(int employees)
        : employees_(employees),
          columns_(std::make_shared<ColumnSet>(std::vector<std::string>{"EMP_NO", "EMP_NAME", "DESC1", "AMT1"})) {}

    std::shared_ptr<const ColumnSet> Columns() const override { return columns_; }
    // Fills the caller's row in place and returns false after employees * 2 rows; Rewind starts it
    // over.
    bool Next(RowView& row) override {
        if (next_ >= employees_ * 2) return false;
        // Binds only when the row is not already bound to this column set, so a row view reused
        // across calls is bound once.
        if (row.Columns() != columns_.get()) row.Bind(columns_);
        // Rows come in pairs: rows 0 and 1 are employee 1, and rows 2 and 3 are employee 2.
        // snprintf pads the number to five digits, giving E00001.
        int employee = next_ / 2 + 1;
        char number[16];
        std::snprintf(number, sizeof number, "E%05d", employee);
        auto& values = row.Values();
        values[0] = std::string(number);
        values[1] = "Name of " + std::string(number);
        values[2] = std::string(next_ % 2 == 0 ? "BASIC PAY" : "TRANSPORT");
        // Both rows of an employee carry 1000 plus the employee number, so employee 3 prints
        // 1,003.00, which the save and print test looks for.
        values[3] = util::Money::FromDouble(1000 + employee);
        ++next_;
        return true;
    }
    void Rewind() override { next_ = 0; }

private:
    int employees_;
    int next_ = 0;
    std::shared_ptr<const ColumnSet> columns_;
};

// Grouping on EMP_NO gives each employee a page. The header holds the title, the employee's name
// and a rule, and the detail band holds each row's description and amount.
ReportLayout OnePassLayout() {
    ReportLayout layout;
    layout.page = PageSetup{210, 297, 6.35, 6.35, 12.7, 3.048};
    layout.group.keyField = "EMP_NO";
    Band& header = layout.AddBand(BandKind::PageHeader, "hdr", 30);
    header.Add(Label("title", {60, 2, 60, 5}, "12 b C", "PAYSLIP ADVICE"));
    header.Add(DataText("name", {10, 10, 80, 3.4}, "7 b", "EMP_NAME"));
    header.Add(Line("hline", 7.8, 28, 176.1, 28));
    Band& detail = layout.AddBand(BandKind::Detail, "det", 5.3);
    detail.Add(DataText("desc", {8.5, 0.8, 43.7, 3.4}, "8 b", "DESC1"));
    detail.Add(DataText("amt1", {71.4, 0.3, 19.8, 3.4}, "8 b R", "AMT1", "#,##0.00"));
    return layout;
}

// Renders the whole report up front, for tests that hand finished pages to the window.
PageCollector RenderEmployees(int employees) {
    auto layout = OnePassLayout();
    GeneratedRows rows(employees);
    PageCollector pages;
    Renderer(layout).Run(rows, pages);
    return pages;
}

// Records a test failure naming the widget when it is missing, and still returns the null pointer.
template <typename T>
T* Child(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// There are 25.4 mm to the inch, so a logical 96 dpi gives about 3.78 pixels per mm.
double PixelsPerMm(PreviewWidget& pages) { return pages.logicalDpiX() / 25.4; }

class PreviewWindowTest : public ::testing::Test {
protected:
    // pages is null for tests that feed the window through Render instead. Waiting until the
    // window is exposed gives it real sizes, scroll positions and grabs before any check.
    void Open(PreviewWindow& window, const PageProvider* pages) {
        window.resize(1100, 800);
        if (pages) window.SetPages(pages);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QTemporaryDir dir;
};

TEST_F(PreviewWindowTest, ButtonsKeysPageBoxAndThumbnailsGoToTheirPage) {
    PageCollector pages = RenderEmployees(5);
    PreviewWindow window("Query Report", PreviewZoom::Percent(100));
    Open(window, &pages);
    auto* view = &window.Pages();
    auto* pageBox = Child<QSpinBox>(window, "pageBox");
    auto* thumbnails = Child<QListView>(window, "thumbnails");
    ASSERT_EQ(thumbnails->model()->rowCount(), 5);
    // The page box shows one-based numbers with the total, while CurrentPage counts from 0.
    EXPECT_EQ(pageBox->text(), "1 of 5");
    EXPECT_FALSE(Child<QToolButton>(window, "previousPage")->isEnabled());

    // Each helper returns an action to run later. click presses the named toolbar button, and key
    // sends a key to the page view.
    auto click = [&](const char* name) { return [&window, name] { QTest::mouseClick(Child<QToolButton>(window, name), Qt::LeftButton); }; };
    auto key = [&](Qt::Key k) { return [view, k] { QTest::keyClick(view, k); }; };
    struct Case {
        const char* step;
        std::function<void()> act;
        int page;  // from 0
    };
    // The cases run in order, each starting from the page the one before left. End jumps to 4, and
    // PgDn there stays on 4. PageUp also works with the focus on a toolbar button, and PgDn in the
    // thumbnail list. Typing 3 in the page box goes to index 2.
    const Case cases[] = {
        {"Next button", click("nextPage"), 1},
        {"PgDn", key(Qt::Key_PageDown), 2},
        {"End goes to the last page", key(Qt::Key_End), 4},
        {"PgDn stays on the last page", key(Qt::Key_PageDown), 4},
        {"PgUp", key(Qt::Key_PageUp), 3},
        {"PgUp with the focus on a toolbar button",
         [&window] { QTest::keyClick(Child<QToolButton>(window, "print"), Qt::Key_PageUp); }, 2},
        {"PgDn in the outline", [thumbnails] { QTest::keyClick(thumbnails, Qt::Key_PageDown); }, 3},
        {"Home", key(Qt::Key_Home), 0},
        {"Last button", click("lastPage"), 4},
        {"Previous button", click("previousPage"), 3},
        {"First button", click("firstPage"), 0},
        {"typed page number",
         [pageBox] {
             pageBox->selectAll();
             QTest::keyClicks(pageBox, "3");
             QTest::keyClick(pageBox, Qt::Key_Enter);
         },
         2},
        {"thumbnail click",
         [thumbnails] {
             QRect item = thumbnails->visualRect(thumbnails->model()->index(1, 0));
             QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {}, item.center());
         },
         1},
    };
    // After each step, the window, the view, the page box, the thumbnail selection and the enabled
    // state of next and first must all agree.
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(window.CurrentPage(), c.page) << c.step;
        EXPECT_EQ(view->CurrentPage(), c.page) << c.step << ": the view scrolled there";
        EXPECT_EQ(pageBox->text(), QString("%1 of 5").arg(c.page + 1)) << c.step;
        EXPECT_EQ(thumbnails->currentIndex().row(), c.page) << c.step;
        EXPECT_EQ(Child<QToolButton>(window, "nextPage")->isEnabled(), c.page < 4) << c.step;
        EXPECT_EQ(Child<QToolButton>(window, "firstPage")->isEnabled(), c.page > 0) << c.step;
    }

    // Scrolling by hand moves the page box along.
    view->verticalScrollBar()->setValue(static_cast<int>(3 * (297 * PixelsPerMm(*view) + 12)) + 20);
    EXPECT_EQ(pageBox->text(), "4 of 5");
}

TEST_F(PreviewWindowTest, ZoomModesScaleThePageToTheView) {
    PageCollector pages = RenderEmployees(3);
    PreviewWindow window("Query Report", PreviewZoom::Percent(85));
    Open(window, &pages);
    PreviewWidget& view = window.Pages();
    auto* zoomBox = Child<QComboBox>(window, "zoomBox");
    EXPECT_DOUBLE_EQ(view.Zoom(), 0.85) << "the caller's zoom";
    EXPECT_EQ(zoomBox->currentText(), "85 %");

    const double unit = PixelsPerMm(view);
    // Moves the selection with Up and Down until it reaches the item. ASSERT_GE returns only from
    // this lambda, so an unknown item is recorded and the test goes on.
    auto choose = [&](const QString& item) {
        int index = zoomBox->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        zoomBox->setFocus();
        // Step through the list by keys, as a user without a mouse would.
        while (zoomBox->currentIndex() != index)
            QTest::keyClick(zoomBox, zoomBox->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    };

    choose("50 %");
    EXPECT_DOUBLE_EQ(view.Zoom(), 0.5);
    choose("200 %");
    EXPECT_DOUBLE_EQ(view.Zoom(), 2.0);

    choose("Fit width");
    // 210 mm times pixels per mm times the zoom must fit the viewport and leave less than 60
    // pixels spare.
    double width = 210 * unit * view.Zoom();
    EXPECT_LE(width, view.viewport()->width()) << "the page is not cut at the side";
    EXPECT_GT(width, view.viewport()->width() - 60) << "the page fills the width";

    choose("Fit page");
    double height = 297 * unit * view.Zoom();
    EXPECT_LE(height, view.viewport()->height());
    EXPECT_GT(height, view.viewport()->height() - 40) << "the page fills the height (the window is wide)";

    // A fitted zoom follows the window's size.
    double before = view.Zoom();
    // Only the height shrinks, so the fitted zoom must drop while the window's zoom mode stays
    // FitPage.
    window.resize(1100, 600);
    QCoreApplication::processEvents();
    EXPECT_LT(view.Zoom(), before);
    EXPECT_EQ(window.Zoom(), PreviewZoom::FitPage());
}

TEST_F(PreviewWindowTest, FindMarksTheTextAndWrapsAround) {
    PageCollector pages = RenderEmployees(4);
    PreviewWindow window("Report", PreviewZoom::Percent(100));
    Open(window, &pages);
    auto* findBox = Child<QLineEdit>(window, "findBox");
    auto* status = Child<QLabel>(window, "findStatus");

    // Typed and entered: found on the third page, in any letter case.
    findBox->setFocus();
    QTest::keyClicks(findBox, "name of e00003");
    QTest::keyClick(findBox, Qt::Key_Return);
    TextMatch match = window.CurrentMatch();
    ASSERT_TRUE(match.Valid());
    EXPECT_EQ(match.page, 2);
    // match.run indexes the page's texts, which is how the matched text is read back.
    EXPECT_EQ(pages.pages[2].texts[static_cast<std::size_t>(match.run)].text, "Name of E00003");
    EXPECT_EQ(status->text(), "Page 3");
    EXPECT_EQ(window.CurrentPage(), 2);

    // The mark is on screen where the text is: orange over white paper.
    PreviewWidget& view = window.Pages();
    // MatchRect is in the coordinates of the view's inner widget. mapTo converts its centre to the
    // viewport, where it must lie for the grab to show the mark.
    QRectF box = view.MatchRect(match);
    QPoint inView = view.widget()->mapTo(view.viewport(), box.center().toPoint());
    ASSERT_TRUE(view.viewport()->rect().contains(inView));
    QImage shot = view.viewport()->grab().toImage();
    int marked = 0;
    for (int x = static_cast<int>(box.left()) + 1; x < static_cast<int>(box.right()); ++x) {
        QColor pixel = shot.pixelColor(view.widget()->mapTo(view.viewport(), QPoint(x, static_cast<int>(box.top()) + 1)));
        // A pixel counts as orange when red is above 200, green between 100 and 200 and blue below
        // 60. The scanned row lies one pixel inside the top of the box.
        if (pixel.red() > 200 && pixel.green() > 100 && pixel.green() < 200 && pixel.blue() < 60) ++marked;
    }
    EXPECT_GT(marked, box.width() / 3) << "the match is painted orange";

    // Each page has one BASIC PAY: next runs through the pages and wraps.
    findBox->clear();
    QTest::keyClicks(findBox, "BASIC PAY");
    // Starting on page 0, the first Next finds the match on that same page. The fifth Next wraps
    // from 3 back to 0, and Previous then wraps from 0 to 3.
    window.GoToPage(0);
    struct Step {
        const char* button;
        int page;
    };
    const Step steps[] = {{"findNext", 0},     {"findNext", 1},     {"findNext", 2}, {"findNext", 3},
                          {"findNext", 0},     {"findPrevious", 3}, {"findPrevious", 2}};
    for (const auto& step : steps) {
        QTest::mouseClick(Child<QToolButton>(window, step.button), Qt::LeftButton);
        EXPECT_EQ(window.CurrentMatch().page, step.page) << step.button;
        EXPECT_EQ(window.CurrentPage(), step.page) << step.button;
    }

    // A text on one page only: next wraps back to it.
    findBox->clear();
    QTest::keyClicks(findBox, "E00002");
    QTest::mouseClick(Child<QToolButton>(window, "findNext"), Qt::LeftButton);
    // E00002 is only on page index 1: the first Next finds it and the second wraps round to it.
    QTest::mouseClick(Child<QToolButton>(window, "findNext"), Qt::LeftButton);
    EXPECT_EQ(window.CurrentMatch().page, 1);

    findBox->clear();
    QTest::keyClicks(findBox, "no such text");
    QTest::keyClick(findBox, Qt::Key_Return);
    EXPECT_FALSE(window.CurrentMatch().Valid());
    EXPECT_EQ(status->text(), "Not found");
}

TEST_F(PreviewWindowTest, PagesShowWhileTheRenderGoesOn) {
    PageCollector rendered = RenderEmployees(5);
    // Each release lets the worker add one page. The gate starts closed, so no page exists until
    // the test allows it, and it can hold at most 16 permits.
    std::counting_semaphore<16> gate(0);
    PreviewWindow window("Report", PreviewZoom::Percent(100));
    Open(window, nullptr);
    // The callback must run on another thread: it blocks on the gate, and the releases below come
    // from the test's thread. The final checks wait for Finish, called after the last page.
    window.Render([&](PageSink& sink) {
        for (const auto& page : rendered.pages) {
            gate.acquire();
            sink.AddPage(page);
        }
        sink.Finish();
    });
    auto* pageBox = Child<QSpinBox>(window, "pageBox");
    auto* save = Child<QToolButton>(window, "savePdf");
    auto* thumbnails = Child<QListView>(window, "thumbnails");

    // Nothing to search yet.
    QTest::keyClicks(Child<QLineEdit>(window, "findBox"), "E00001");
    QTest::keyClick(Child<QLineEdit>(window, "findBox"), Qt::Key_Return);
    EXPECT_EQ(Child<QLabel>(window, "findStatus")->text(), "Not found");

    // The window hears of new pages through its event queue, so the tests
    // wait for what it shows, not only for the store.
    gate.release();
    QTRY_COMPARE(window.PageCount(), 1);
    EXPECT_TRUE(window.Rendering());
    // The total follows the pages received so far.
    QTRY_COMPARE(pageBox->text(), QString("1 of 1"));
    EXPECT_FALSE(save->isEnabled()) << "saving waits for the last page";
    EXPECT_TRUE(window.Store()->PageAt(0).HasText("Name of E00001"));

    gate.release(2);
    QTRY_COMPARE(window.PageCount(), 3);
    QTRY_COMPARE(thumbnails->model()->rowCount(), 3);
    QTRY_COMPARE(pageBox->text(), QString("1 of 3"));  // the page shown stays while pages arrive
    QTest::mouseClick(Child<QToolButton>(window, "lastPage"), Qt::LeftButton);
    EXPECT_EQ(pageBox->text(), "3 of 3");

    // The last page then known, index 2, stays shown while two more arrive, so the box ends at 3
    // of 5.
    gate.release(2);
    QTRY_VERIFY(!window.Rendering());
    EXPECT_EQ(window.PageCount(), 5);
    QTRY_COMPARE(pageBox->text(), QString("3 of 5"));
    QTRY_VERIFY(save->isEnabled());
    QTRY_COMPARE(Child<QLabel>(window, "renderStatus")->text(), QString("5 pages"));
    EXPECT_TRUE(window.RenderError().isEmpty());
}

TEST_F(PreviewWindowTest, ClosingMidRenderStopsAndJoinsTheWorker) {
    // Large enough that the render is expected to be still running when the window closes.
    constexpr int kEmployees = 100000;
    PreviewWindow window("Report", PreviewZoom::FitPage());
    Open(window, nullptr);
    // This overload hands the callback the store itself. As the store test shows, both the store
    // and the StoppableRowSource around the rows throw RenderStopped once a stop is requested, and
    // that ends Run.
    window.Render([](GrowingPageStore& pages) {
        auto layout = OnePassLayout();
        GeneratedRows rows(kEmployees);
        StoppableRowSource stoppable(rows, pages);
        Renderer(layout).Run(stoppable, pages);
    });
    QTRY_VERIFY(window.PageCount() >= 1);
    EXPECT_TRUE(window.Rendering()) << "the first page shows long before the last";
    EXPECT_TRUE(window.Store()->PageAt(0).HasText("Name of E00001"));

    window.close();
    EXPECT_FALSE(window.Rendering()) << "close waited for the worker";
    EXPECT_TRUE(window.Store()->StopRequested());
    int stoppedAt = window.PageCount();
    EXPECT_LT(stoppedAt, kEmployees);
    // Allows 50 ms for a late page to arrive; the count must not move.
    QTest::qWait(50);
    EXPECT_EQ(window.PageCount(), stoppedAt) << "no page arrives after the close";
}

TEST_F(PreviewWindowTest, ARenderErrorEndsTheRenderAndShows) {
    PageCollector rendered = RenderEmployees(2);
    PreviewWindow window("Report", PreviewZoom::Percent(100));
    Open(window, nullptr);
    // One page is added, then the callback throws. The window must catch the exception, end the
    // render and keep the page.
    window.Render([&](PageSink& sink) {
        sink.AddPage(rendered.pages[0]);
        throw std::runtime_error("the report rows could not be read");
    });
    QTRY_VERIFY(!window.Rendering());
    EXPECT_EQ(window.PageCount(), 1) << "the pages before the error stay";
    // The exception's what() text must appear both as RenderError and in the status label.
    EXPECT_EQ(window.RenderError(), "the report rows could not be read");
    EXPECT_EQ(Child<QLabel>(window, "renderStatus")->text(), "the report rows could not be read");
}

TEST_F(PreviewWindowTest, SaveAndPrintWriteEveryPage) {
    PageCollector pages = RenderEmployees(3);
    PreviewWindow window("Report", PreviewZoom::Percent(100));
    Open(window, &pages);
    const QString saved = dir.filePath("Report.pdf");
    const QString printed = dir.filePath("printed.pdf");
    // These stand in for the file and print dialogs. The chooser names the file, and the setup
    // sends printer output to a PDF file and returns true to go ahead.
    window.SetSaveFileChooser([&] { return saved; });
    window.SetPrintSetup([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    struct Case {
        const char* button;
        QString file;
    };
    for (const Case& c : {Case{"savePdf", saved}, Case{"print", printed}}) {
        QTest::mouseClick(Child<QToolButton>(window, c.button), Qt::LeftButton);
        const std::string path = c.file.toStdString();
        EXPECT_EQ(testsupport::PdfPageCount(path), "3") << c.button;
        std::string text = Shell("pdftotext -layout '" + path + "' -");
        // 1,003.00 is employee 3's amount, 1000 + 3, so the file must include the last page.
        for (const char* expected : {"PAYSLIP ADVICE", "Name of E00001", "Name of E00003", "1,003.00"})
            EXPECT_NE(text.find(expected), std::string::npos) << c.button << ": " << expected;
    }

    // A cancelled choice writes nothing.
    window.SetSaveFileChooser([] { return QString(); });
    // Removed first, so the check below shows the cancelled save wrote nothing rather than that an
    // old file survived.
    QFile::remove(saved);
    QTest::mouseClick(Child<QToolButton>(window, "savePdf"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(saved));
}

TEST(GrowingPageStoreTest, GivesBackEveryPageAsItWasAndKeepsImagesOnce) {
    PageCollector rendered = RenderEmployees(3);
    // One picture is shared by every page through the same pointer, so the store can be checked
    // for keeping a single instance.
    auto picture = std::make_shared<const QImage>(QImage(20, 10, QImage::Format_RGB32));
    for (auto& page : rendered.pages) page.images.push_back({"logo", {1, 2, 30, 15}, picture});

    // Pages go in through AddPage and Finish closes the store. PageCount, PageAt and PageSize then
    // read them back by index from 0.
    GrowingPageStore store;
    for (const auto& page : rendered.pages) store.AddPage(page);
    store.Finish();
    ASSERT_EQ(store.PageCount(), 3);
    EXPECT_TRUE(store.Finished());
    for (int i = 0; i < 3; ++i) {
        const Page& original = rendered.pages[static_cast<std::size_t>(i)];
        const Page& kept = store.PageAt(i);
        EXPECT_EQ(kept.number, original.number);
        EXPECT_EQ(kept.groupKey, original.groupKey);
        EXPECT_EQ(kept.pageInGroup, original.pageInGroup);
        // 297 is the page height set in OnePassLayout.
        EXPECT_EQ(store.PageSize(i).height, 297);
        ASSERT_EQ(kept.texts.size(), original.texts.size());
        for (std::size_t t = 0; t < kept.texts.size(); ++t) {
            EXPECT_EQ(kept.texts[t].text, original.texts[t].text);
            EXPECT_EQ(kept.texts[t].elementId, original.texts[t].elementId);
            EXPECT_EQ(kept.texts[t].box, original.texts[t].box) << "positions are kept exactly";
            EXPECT_EQ(kept.texts[t].font, original.texts[t].font);
            EXPECT_EQ(kept.texts[t].align, original.texts[t].align);
        }
        ASSERT_EQ(kept.lines.size(), original.lines.size());
        // lines[0] is the header's rule, compared by its end x.
        EXPECT_EQ(kept.lines[0].x2, original.lines[0].x2);
        ASSERT_EQ(kept.images.size(), 1u);
        EXPECT_EQ(kept.images[0].image, picture) << "the same picture, not a copy";
        EXPECT_EQ(kept.images[0].box, (Rect{1, 2, 30, 15}));
    }

    // After RequestStop, both AddPage and a StoppableRowSource bound to this store throw
    // RenderStopped, which is how a close stops a running render.
    store.RequestStop();
    EXPECT_THROW(store.AddPage(rendered.pages[0]), RenderStopped);
    GeneratedRows rows(1);
    StoppableRowSource stoppable(rows, store);
    RowView row;
    EXPECT_THROW(stoppable.Next(row), RenderStopped);
}

// Not a check: a picture of the window to look at, written when asked for.
TEST_F(PreviewWindowTest, Screenshot) {
    // Skipped unless PAYSLIP_SCREENSHOT_DIR names a folder; the picture is saved there as
    // preview-window.png.
    const QByteArray folder = qgetenv("PAYSLIP_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set PAYSLIP_SCREENSHOT_DIR to write the window's picture";
    auto layout = reporttest::MakeLayout();
    auto rows = reporttest::MakeRows({{"E01", "BASIC PAY", 1234.5, 0},
                                      {"E01", "TRANSPORT", 100, 0},
                                      {"E02", "BASIC PAY", 2000, 12.34},
                                      {"E03", "BASIC PAY", 999.99, 0}});
    PageCollector pages;
    Renderer(layout).Run(rows, pages);
    PreviewWindow window("Query Report", PreviewZoom::Percent(85));
    Open(window, &pages);
    window.resize(1280, 900);
    // A search is entered so that the picture shows marked matches.
    QTest::keyClicks(Child<QLineEdit>(window, "findBox"), "BASIC");
    QTest::keyClick(Child<QLineEdit>(window, "findBox"), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QString::fromUtf8(folder) + "/preview-window.png"));
}

}  // namespace
