/*
 * Checks the report engine's output sinks by running one layout from ReportFixture over a small
 * fixed data set of three employees and reading the results back. The outputs covered are a
 * combined PDF, one in-memory PDF per group, PNG pages, the file sink with and without PNGs, and
 * printing together with the on-screen preview. Each test calls Renderer(layout).Run(rows, sink)
 * with a different sink and inspects the output with command-line PDF tools through Shell, with
 * PdfPageCount, or through pixels. Sinks that write files live in their own block, so they are
 * destroyed before their file is read.
 */
#include "report/engine/PdfSink.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <map>

#include "ReportFixture.h"
#include "report/engine/FileSink.h"
#include "report/engine/PdfGroupSink.h"
#include "report/engine/PngSink.h"
#include "report/engine/Renderer.h"
#include "report/view/PreviewWidget.h"
#include "report/view/PrinterSink.h"
#include "support/Shell.h"

namespace {

using namespace report;
using reporttest::MakeLayout;
using reporttest::MakeRows;

using testsupport::Shell;

// Four rows for three employees. E01 has two rows, so its total is 1234.5 + 100 = 1,334.50; only
// E02 has a non-zero fourth value, 12.34.
std::vector<reporttest::TestRow> ThreeEmployees() {
    return {{"E01", "BASIC PAY", 1234.5, 0},
            {"E01", "TRANSPORT", 100, 0},
            {"E02", "BASIC PAY", 2000, 12.34},
            {"E03", "BASIC PAY", 999.99, 0}};
}

class PdfOutput : public ::testing::Test {
protected:
    // Deleted with its contents when each test ends; Path places every file inside it.
    QTemporaryDir dir;
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
};

TEST_F(PdfOutput, StreamsAllGroupsIntoOneFileWithEmbeddedSubsetFonts) {
    auto layout = MakeLayout();
    auto rows = MakeRows(ThreeEmployees());
    const std::string pdf = Path("all.pdf");
    {
        PdfSink sink(pdf);
        sink.SetTitle("Report");
        // Run returns the number of pages it made: one per employee, so 3.
        EXPECT_EQ(Renderer(layout).Run(rows, sink), 3);
        EXPECT_EQ(sink.PageCount(), 3);
    }
    EXPECT_EQ(testsupport::PdfPageCount(pdf), "3");
    EXPECT_NE(Shell("pdfinfo '" + pdf + "'").find("A4"), std::string::npos);

    std::string text = Shell("pdftotext -layout '" + pdf + "' -");
    for (const char* expected : {"PAYSLIP ADVICE", "Name of E01", "Name of E02", "Name of E03", "EMPLOYEE# E02",
                                 "1,234.50", "1,334.50", "12.34", "999.99", "Page 2 of 3",
                                 "This is a computer generated report. No signature is required."}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
    // Both faces are embedded. Qt writes subsets but tags only their font
    // descriptors, so pdffonts reports "sub no"; the file size shows the
    // subsetting: each full face is about 400 KB.
    std::string fonts = Shell("pdffonts '" + pdf + "'");
    for (const char* face : {"LiberationSans-Bold ", "LiberationSans "}) {
        // The leading newline anchors the search at the start of a row. The trailing space in each
        // face name keeps the regular face from matching the Bold row.
        auto pos = fonts.find(std::string("\n") + face);
        ASSERT_NE(pos, std::string::npos) << fonts;
        // Cuts out that one row: pos + 1 skips the newline, and the length runs to the next
        // newline.
        std::string line = fonts.substr(pos + 1, fonts.find('\n', pos + 1) - pos - 1);
        EXPECT_NE(line.find("Identity-H       yes"), std::string::npos) << "not embedded: " << line;
    }
    // 120 KB for the whole file is below the size of one full face, so both embedded faces must be
    // subsets.
    EXPECT_LT(QFile(QString::fromStdString(pdf)).size(), 120 * 1024);
}

TEST_F(PdfOutput, MakesOneDocumentPerGroupInMemory) {
    auto layout = MakeLayout();
    // gpage and gpages are expected to count within a group, so each single-page employee document
    // must read Page 1 of 1.
    layout.Element("pageno").caption = "Page {gpage} of {gpages}";
    auto rows = MakeRows(ThreeEmployees());
    std::map<std::string, QByteArray> documents;
    // The callback receives each finished group's key and PDF bytes; the map keeps one document
    // per employee.
    PdfGroupSink sink([&](const std::string& key, const QByteArray& pdf) { documents[key] = pdf; });
    Renderer(layout).Run(rows, sink);
    ASSERT_EQ(documents.size(), 3u);
    for (const auto& [key, bytes] : documents) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(bytes.startsWith("%PDF-"));
        const std::string path = Path((key + ".pdf").c_str());
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_EQ(testsupport::PdfPageCount(path), "1");
        std::string text = Shell("pdftotext -layout '" + path + "' -");
        EXPECT_NE(text.find("Name of " + key), std::string::npos);
        EXPECT_NE(text.find("Page 1 of 1"), std::string::npos);
        // No document may contain another employee's name, so groups do not leak into each other's
        // files.
        for (const auto& [other, unused] : documents) {
            if (other == key) continue;
            EXPECT_EQ(text.find("Name of " + other), std::string::npos);
        }
    }

    auto one = MakeRows({{"E09", "ONLY", 5, 0}});
    // The checks cover both the PDF header and the %%EOF trailer, ignoring trailing whitespace.
    QByteArray single = RenderPdf(layout, one);
    EXPECT_TRUE(single.startsWith("%PDF-"));
    EXPECT_TRUE(single.trimmed().endsWith("%%EOF"));
}

TEST_F(PdfOutput, WritesOnePngPerPageAtTheGivenResolution) {
    auto layout = MakeLayout();
    auto rows = MakeRows(ThreeEmployees());
    // 100 is the resolution in dots per inch. Files are numbered from 0001, four digits wide.
    PngSink sink(Path("png"), 100);
    Renderer(layout).Run(rows, sink);
    QDir folder(QString::fromStdString(Path("png")));
    EXPECT_EQ(folder.entryList({"*.png"}, QDir::Files, QDir::Name),
              (QStringList{"page-0001.png", "page-0002.png", "page-0003.png"}));
    QImage page(folder.filePath("page-0001.png"));
    // 210 mm and 297 mm at 100 / 25.4 pixels per mm give 826.8 and 1169.3 pixels.
    EXPECT_EQ(page.size(), QSize(827, 1169));  // A4 at 100 dpi
    // The title is drawn in black where the layout puts it: centred around
    // x = 12.7 + 90 mm, from y = 6.35 + 2 mm.
    int dark = 0;
    // The window brackets the title at 100 dpi. x = 102.7 mm is about 404 pixels and y = 8.35 mm
    // about 33 pixels, and the 20 rows cover about 5 mm below that.
    for (int x = 350; x < 500; ++x) {
        for (int y = 32; y < 52; ++y) dark += qGray(page.pixel(x, y)) < 128;
    }
    EXPECT_GT(dark, 100);
    EXPECT_EQ(qGray(page.pixel(5, 5)), 255);
}

TEST_F(PdfOutput, FileSinkWritesThePdfAndOnRequestEveryPageAsPng) {
    struct Case {
        const char* name;
        const char* pngFolder;
        QStringList pngFiles;
    };
    const Case cases[] = {
        {"PDF alone", "", {}},
        {"PDF and PNG pages", "pages", {"page-0001.png", "page-0002.png", "page-0003.png"}},
    };
    for (const Case& c : cases) {
        QTemporaryDir out;
        const std::string pdf = out.filePath("report.pdf").toStdString();
        // An empty folder name becomes an empty PNG path, which asks FileSink for the PDF alone.
        const std::string png = *c.pngFolder ? out.filePath(c.pngFolder).toStdString() : "";
        auto layout = MakeLayout();
        auto rows = MakeRows(ThreeEmployees());
        {
            FileSink sink(pdf, png);
            Renderer(layout).Run(rows, sink);
        }
        EXPECT_EQ(testsupport::PdfPageCount(pdf), "3") << c.name;
        EXPECT_NE(Shell("pdftotext -layout '" + pdf + "' -").find("Name of E03"), std::string::npos) << c.name;
        // Nothing but the PDF (and the PNG folder when asked for) is written.
        QStringList written = QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        EXPECT_EQ(written, *c.pngFolder ? QStringList({c.pngFolder, "report.pdf"}) : QStringList({"report.pdf"}))
            << c.name;
        if (*c.pngFolder) {
            EXPECT_EQ(QDir(QString::fromStdString(png)).entryList({"*.png"}, QDir::Files, QDir::Name), c.pngFiles)
                << c.name;
        }
    }
}

TEST_F(PdfOutput, PrintsThroughAPrinterAndShowsPagesInThePreview) {
    auto layout = MakeLayout();
    auto rows = MakeRows(ThreeEmployees());
    QPrinter printer(QPrinter::HighResolution);
    // PDF output lets the printed result be checked with the same tools, with no physical printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = Path("printed.pdf");
    printer.setOutputFileName(QString::fromStdString(pdf));
    {
        PrinterSink sink(printer);
        Renderer(layout).Run(rows, sink);
    }
    EXPECT_EQ(testsupport::PdfPageCount(pdf), "3");
    EXPECT_NE(Shell("pdftotext -layout '" + pdf + "' -").find("Name of E03"), std::string::npos);

    auto again = MakeRows(ThreeEmployees());
    PageCollector pages;
    Renderer(layout).Run(again, pages);
    PreviewWidget preview;
    preview.resize(600, 800);
    // The widget keeps a pointer to pages. pages is declared first, so it is destroyed after the
    // widget.
    preview.SetPages(&pages);
    preview.show();
    QCoreApplication::processEvents();
    preview.SetZoom(0.5);
    EXPECT_DOUBLE_EQ(preview.Zoom(), 0.5);
    preview.ShowPage(1);
    EXPECT_EQ(preview.CurrentPage(), 1);
    QImage shot = preview.grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

}  // namespace
