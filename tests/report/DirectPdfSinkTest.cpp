#include "report/engine/DirectPdfSink.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "report/engine/PdfSink.h"
#include "support/Shell.h"

namespace {

using namespace report;
using testsupport::Shell;

TextRun Text(double left, double top, const char* text, const char* style = "", double width = 60) {
    Style s = Style::Parse(style);
    s.font.family = "Liberation Sans";
    if (s.font.size == 0) s.font.size = 9;
    return TextRun{"t", Rect{left, top, width, 8}, s.font, s.align, text};
}

// A page with what payslips draw: faces and sizes, right and centred
// amounts, an underlined heading, boxes, a picture with transparency, and
// names in scripts the faces do not cover. Without `uncovered`, no script
// that no installed font has (Qt's writer draws those as solid bars).
Page SamplePage(bool uncovered = true) {
    Page page;
    auto image = std::make_shared<QImage>(40, 20, QImage::Format_ARGB32);
    image->fill(Qt::transparent);
    for (int y = 4; y < 16; ++y)
        for (int x = 4; x < 36; ++x) image->setPixelColor(x, y, QColor(20, 60, 160));
    page.images.push_back(ImageItem{"logo", Rect{150, 10, 40, 20}, image});
    page.lines.push_back(LineItem{"box", 10, 40, 200, 40, 0.75});
    page.lines.push_back(LineItem{"box", 10, 40, 10, 120, 2});
    page.lines.push_back(LineItem{"box", 200, 40, 200, 120, 0.75});
    page.texts = {
        Text(10, 10, "PAYSLIP ADVICE", "24 b", 130),
        Text(12, 45, "NAME : Pang Jun Wen"),
        Text(12, 55, "Claim Description", "10 b u"),
        Text(100, 45, "1,234.50", "R"),
        Text(100, 55, "999.99", "b R"),
        Text(100, 65, "centred", "C"),
        Text(100, 75, "EFFECT * yearly (\\)", "R"),  // glyph ids holding the bytes of ( ) \ and CR
        Text(12, 75, "Wishing you a safe and productive year ahead.", "9 i", 120),
        Text(12, 85, "\xe9\x99\x88\xe5\xa4\xa7\xe6\x96\x87"),  // CJK
        Text(12, 95, "\xe0\xae\x9a\xe0\xaf\x81\xe0\xae\xaa\xe0\xaf\x8d\xe0\xae\xaa\xe0\xae\xbf\xe0\xae\xb0\xe0\xae\xae"
                     "\xe0\xae\xa3\xe0\xae\xbf\xe0\xae\xaf\xe0\xae\xae\xe0\xaf\x8d"),  // Tamil
    };
    if (!uncovered) page.texts.pop_back();
    page.texts.push_back(
        Text(12, 105, "Ren\xc3\xa9\xc3\xa9 O'Brien-M\xc3\xbcller \xf0\x9f\x98\x80 (\\x) <b>"));
    return page;
}

// Rows and columns of ink of page 1 at 100 dpi.
struct Ink {
    std::vector<double> rows, columns;
    double total = 0;
};

Ink InkOf(const std::string& pdf, const std::string& prefix) {
    Shell("pdftoppm -r 100 -gray -png -f 1 -l 1 -singlefile '" + pdf + "' '" + prefix + "'");
    QImage image(QString::fromStdString(prefix + ".png"));
    Ink ink;
    ink.rows.assign(static_cast<std::size_t>(image.height()), 0);
    ink.columns.assign(static_cast<std::size_t>(image.width()), 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double dark = (255 - qGray(image.pixel(x, y))) / 255.0;
            ink.rows[static_cast<std::size_t>(y)] += dark;
            ink.columns[static_cast<std::size_t>(x)] += dark;
            ink.total += dark;
        }
    }
    return ink;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    const double n = static_cast<double>(a.size());
    const double ma = std::accumulate(a.begin(), a.end(), 0.0) / n, mb = std::accumulate(b.begin(), b.end(), 0.0) / n;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

class DirectPdf : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
};

TEST_F(DirectPdf, DrawsAndReadsAsTheQtWriterDoes) {
    const Page page = SamplePage();
    const std::string direct = Path("direct.pdf"), covered = Path("covered.pdf"), qt = Path("qt.pdf");
    {
        DirectPdfSink sink(direct);
        sink.SetTitle("Payslips \xe2\x80\x94 May");
        sink.AddPage(page);
        sink.Finish();
        EXPECT_EQ(sink.PageCount(), 1);
    }
    for (const std::string& path : {covered, qt}) {
        auto sink = path == qt ? std::unique_ptr<PageSink>(std::make_unique<PdfSink>(path))
                               : std::unique_ptr<PageSink>(std::make_unique<DirectPdfSink>(path));
        sink->AddPage(SamplePage(false));
        sink->Finish();
    }
    EXPECT_NE(Shell("qpdf --check '" + direct + "' 2>&1").find("No syntax or stream encoding errors"), std::string::npos);
    EXPECT_NE(Shell("pdfinfo '" + direct + "'").find("Payslips \xe2\x80\x94 May"), std::string::npos);

    // Every text reads back, the uncovered scripts too (carried by the run).
    const std::string text = Shell("pdftotext -raw '" + direct + "' -");
    for (const TextRun& run : page.texts) EXPECT_NE(text.find(run.text), std::string::npos) << run.text << "\n" << text;

    // Ink lands where the Qt writer puts it: same rows (baselines, sizes),
    // same columns (alignment, advances), about as much of it (faces, weights).
    const Ink a = InkOf(covered, Path("covered")), b = InkOf(qt, Path("qt"));
    EXPECT_GT(Correlation(a.rows, b.rows), 0.97);
    EXPECT_GT(Correlation(a.columns, b.columns), 0.95);
    EXPECT_NEAR(a.total / b.total, 1.0, 0.06);

    // Each face used is embedded once, as a tagged subset with a character map.
    const std::string fonts = Shell("pdffonts '" + direct + "'");
    for (const char* face : {"+LiberationSans ", "+LiberationSans-Bold ", "+LiberationSans-Italic "}) {
        auto at = fonts.find(face);
        ASSERT_NE(at, std::string::npos) << face << "\n" << fonts;
        const std::string line = fonts.substr(at, fonts.find('\n', at) - at);
        EXPECT_NE(line.find("CID TrueType      Identity-H       yes yes yes"), std::string::npos) << line;
    }
}

TEST_F(DirectPdf, ManyPagesShareFontsAndPictures) {
    const Page page = SamplePage();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        DirectPdfSink sink(buffer);
        for (int i = 0; i < 300; ++i) {
            Page numbered = page;
            numbered.texts.push_back(Text(12, 115, ("Page " + std::to_string(i + 1) + " of 300").c_str()));
            sink.AddPage(numbered);
        }
        sink.Finish();
    }
    const std::string pdf = Path("many.pdf");
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    EXPECT_EQ(testsupport::PdfPageCount(pdf), "300");
    EXPECT_NE(Shell("pdftotext -f 300 -l 300 '" + pdf + "' -").find("Page 300 of 300"), std::string::npos);
    // One picture and its mask, and each face once, for all 300 pages.
    const std::string images = Shell("pdfimages -list '" + pdf + "' | tail -n +3 | awk '{print $3}' | sort | uniq -c");
    EXPECT_NE(images.find("300 image"), std::string::npos) << images;
    EXPECT_NE(images.find("300 smask"), std::string::npos) << images;
    const std::string faces = Shell("pdffonts '" + pdf + "' | tail -n +3 | wc -l");
    EXPECT_EQ(std::to_string(bytes.count("/FontFile2")) + "\n", faces);
    EXPECT_EQ(bytes.count("/Subtype/Image"), 2);
    EXPECT_LT(bytes.size(), 300 * 2500);
}

TEST_F(DirectPdf, EmptyRunsFullDisksAndStoppedRuns) {
    {
        const std::string pdf = Path("empty.pdf");
        DirectPdfSink sink(pdf);
        sink.Finish();
        EXPECT_EQ(testsupport::PdfPageCount(pdf), "1");
    }
    // A disk that fills up fails the run with one line naming the file.
    try {
        DirectPdfSink sink("/dev/full");
        for (int i = 0; i < 50; ++i) sink.AddPage(SamplePage());
        sink.Finish();
        FAIL() << "writing to a full disk succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("cannot write /dev/full: ", 0), 0u) << e.what();
    }
    EXPECT_THROW(DirectPdfSink(Path("no/such/folder/x.pdf")), std::runtime_error);

    // A render that stops before the end leaves the file that was there, and
    // nothing beside it; a finished one replaces it.
    const std::string pdf = Path("kept.pdf");
    auto contents = [&] {
        QFile file(QString::fromStdString(pdf));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    {
        QFile file(QString::fromStdString(pdf));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the previous run");
    }
    {
        DirectPdfSink sink(pdf);
        sink.AddPage(SamplePage());
    }
    EXPECT_EQ(contents(), QByteArray("the previous run"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"empty.pdf", "kept.pdf"}));
    {
        DirectPdfSink sink(pdf);
        sink.AddPage(SamplePage());
        sink.Finish();
    }
    EXPECT_TRUE(contents().startsWith("%PDF-"));
}

}  // namespace
