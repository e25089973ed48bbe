// Advices painted in a batch and cut into one document each, read back with
// pdftotext, qpdf and its library: each document shows its own employee only,
// exactly as when painted alone, and its fonts tell nothing of the others.

#include "epayslip/AdvicePainter.h"

#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <atomic>
#include <fstream>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "epayslip/AdvicePipeline.h"
#include "epayslip/AdviceProtection.h"
#include "support/Shell.h"
#include "support/TestDatabase.h"

namespace epayslip {
namespace {

using testsupport::Shell;

struct Employee {
    std::string name;
    int pages;
};

// An advice much as the payslip lays it out: a bold heading, a rule, the
// name and amounts in two fonts and alignments, on every page.
std::vector<report::Page> AdviceOf(const Employee& e) {
    std::vector<report::Page> pages;
    for (int n = 1; n <= e.pages; ++n) {
        report::Page page;
        // Both the page number and the page within the group count from 1 for each advice, so
        // every advice reads as its own document.
        page.number = page.pageInGroup = n;
        page.texts.push_back({"title", {20, 15, 170, 8}, {"Arial", 14, true}, report::Align::Center, "PAY ADVICE"});
        page.lines.push_back({"rule", 20, 25, 190, 25, 0.75});
        page.texts.push_back({"EMP_NAME", {20, 30, 120, 6}, {"Arial", 10}, report::Align::Left, e.name});
        // The amount depends on the name's length: "Ed" gives 1000 + 37 * 2 = 1074, shown as
        // "1074.50", and "Alice Tan" (9 characters) gives 1333.50. Employees with names of
        // different lengths therefore show different figures.
        page.texts.push_back({"NETT", {120, 30, 70, 6}, {"Arial", 10}, report::Align::Right,
                              std::to_string(1000 + 37 * static_cast<int>(e.name.size())) + ".50"});
        // The footer uses the italic face. With the bold heading and the regular name, every
        // advice draws in three fonts.
        page.texts.push_back({"page", {20, 280, 170, 5}, {"Arial", 8, false, true}, report::Align::Right,
                              "Page " + std::to_string(n) + " of " + std::to_string(e.pages)});
        pages.push_back(std::move(page));
    }
    return pages;
}

// Each test gets a fresh temporary folder. The helpers below write into it under fixed file names,
// so each call overwrites the previous helper's file of the same name.
class AdvicePainterTest : public ::testing::Test {
protected:
    void SetUp() override { dir = testsupport::MakeTempDir("painter"); }

    std::string Write(const std::string& pdf, const std::string& name) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << pdf;
        return path;
    }
    // The output goes to standard output ("-"), so the whole text of the document comes back as
    // one string.
    std::string Text(const std::string& pdf) { return Shell("pdftotext '" + Write(pdf, "t.pdf") + "' -"); }
    // Every word with its box, without the writing time.
    std::string Boxes(const std::string& pdf) {
        // The bounding-box output carries a CreationDate meta line that differs between two
        // paints. Removing it lets two paintings of the same advice compare equal.
        const std::string text = Shell("pdftotext -bbox '" + Write(pdf, "b.pdf") + "' -");
        return std::regex_replace(text, std::regex("<meta name=\"CreationDate\"[^\n]*\n"), "");
    }
    // Every stream of the document, decompressed.
    std::string Streams(const std::string& pdf) {
        const std::string in = Write(pdf, "s.pdf");
        // With --qdf and no object streams, every stream is written uncompressed and every object
        // stands alone in the file. A plain search of the bytes can then find a name anywhere in
        // it.
        Shell("qpdf --qdf --object-streams=disable '" + in + "' '" + dir + "/s.qdf'");
        std::ifstream file(dir + "/s.qdf", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::string dir;
};

// Five employees of one to three pages each. Their names differ in length and letters, and one is
// mostly punctuation, so each document must show only its own characters.
TEST_F(AdvicePainterTest, BatchDocumentsHoldTheirOwnEmployeeExactlyAsPaintedAlone) {
    const std::vector<Employee> employees = {
        {"Alice Tan", 1}, {"Bob Lim Kah Seng", 2}, {"QUIZ-XYZ jackdaws, vow #7!", 1}, {"Dora Ng", 3}, {"Ed", 1}};
    std::vector<std::vector<report::Page>> advices;
    for (const Employee& e : employees) advices.push_back(AdviceOf(e));
    // The pointers are taken only after advices is complete. Pushing into it earlier could
    // reallocate the vector and leave the pointers dangling.
    std::vector<const std::vector<report::Page>*> batch;
    for (const auto& a : advices) batch.push_back(&a);

    const std::vector<std::string> documents = PaintAdviceBatch(batch);
    // One document per advice, returned in the order of the batch.
    ASSERT_EQ(documents.size(), employees.size());
    for (std::size_t i = 0; i < employees.size(); ++i) {
        const Employee& e = employees[i];
        const std::string& pdf = documents[i];
        EXPECT_EQ(PdfPageCount(pdf, ""), e.pages) << e.name;
        // Painted in a batch or alone, every word must sit in the same box with the same text.
        EXPECT_EQ(Boxes(pdf), Boxes(PaintAdvice(advices[i]))) << e.name;
        const std::string text = Text(pdf);
        const std::string streams = Streams(pdf);
        EXPECT_NE(text.find(e.name), std::string::npos) << e.name;
        // The page that gave the shared fonts their glyphs stays behind.
        EXPECT_EQ(text.find("0123456789:;<=>?@ABC"), std::string::npos) << e.name;
        for (const Employee& other : employees) {
            if (other.name == e.name) continue;
            EXPECT_EQ(text.find(other.name), std::string::npos) << e.name << " shows " << other.name;
            // Nor in any stream: the content of the pages is text drawn by glyph.
            EXPECT_EQ(streams.find(other.name), std::string::npos) << e.name << " holds " << other.name;
        }
    }
}

// The fonts a document embeds, by name: character map and glyphs as decoded.
std::map<std::string, std::string> FontsOf(const std::string& pdf) {
    // The whole PDF is parsed from memory. Each font used by any page is recorded once under its
    // base font name, and a later page overwrites an earlier entry of the same name.
    QPDF document;
    document.processMemoryFile("advice", pdf.data(), pdf.size());
    std::map<std::string, std::string> fonts;
    auto bytes = [](QPDFObjectHandle stream) {
        // An entry that is absent or not a stream adds nothing to the font's bytes.
        if (!stream.isStream()) return std::string();
        std::shared_ptr<Buffer> data = stream.getStreamData();
        return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    };
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
        QPDFObjectHandle dict = page.getAttribute("/Resources", false).getKey("/Font");
        for (const std::string& key : dict.getKeys()) {
            QPDFObjectHandle font = dict.getKey(key);
            // The font is read as a composite font: its glyphs come from the first descendant's
            // descriptor.
            QPDFObjectHandle descriptor = font.getKey("/DescendantFonts").getArrayItem(0).getKey("/FontDescriptor");
            fonts[font.getKey("/BaseFont").getName()] =
                bytes(font.getKey("/ToUnicode")) + bytes(descriptor.getKey("/FontFile2"));
        }
    }
    return fonts;
}

// "Alice Tan" comes first in one batch and second in the other, beside names that use few letters
// and many letters.
TEST_F(AdvicePainterTest, SharedFontsAreTheSameWhateverTheOtherEmployeesWrite) {
    // The same employee in two batches whose others use quite different letters.
    const auto mine = AdviceOf({"Alice Tan", 1});
    const auto plain = AdviceOf({"Ed Ee", 1});
    const auto rich = AdviceOf({"QUIZ-XYZ jackdaws, vow #7! {~}", 1});
    const auto first = PaintAdviceBatch({&mine, &plain});
    const auto second = PaintAdviceBatch({&rich, &mine});
    // The three faces of the advice are regular, bold and italic, each keyed by its base font
    // name.
    const auto fonts = FontsOf(first[0]);
    ASSERT_EQ(fonts.size(), 3u);  // regular, bold, italic
    // The same advice carries byte-identical fonts, whatever its partners write.
    EXPECT_EQ(fonts, FontsOf(second[1]));
    // The "plain" and "rich" advices use quite different letters yet carry identical fonts. So the
    // fonts do not depend on a document's own text either.
    EXPECT_EQ(FontsOf(first[1]), FontsOf(second[0]));
}

// Only printable ASCII (space through '~') may share a batch. The empty string passes, while
// multi-byte UTF-8, tab and DEL each rule the advice out.
TEST_F(AdvicePainterTest, OnlyPrintableAsciiAdvicesShareABatch) {
    struct Case {
        const char* text;
        bool batch;
    } cases[] = {
        {"Tan Ah Kow, S1234567D", true},
        {" !\"#$%&'()*+,-./0123456789:;<=>?@[\\]^_`{|}~", true},
        {"", true},
        {"Zo\xC3\xAB Lim", false},                // a letter beyond ASCII
        {"\xE9\x99\x88\xE5\xA4\xA7\xE6\x96\x87", false},  // Chinese characters
        {"tab\there", false},
        {"del\x7f", false},
    };
    for (const Case& c : cases) {
        std::vector<report::Page> pages = AdviceOf({"Ann", 2});
        // The extra text goes on the second page, so the test also covers text past the first
        // page.
        pages[1].texts.push_back({"extra", {20, 50, 100, 6}, {"Arial", 10}, report::Align::Left, c.text});
        EXPECT_EQ(PaintableInBatch(pages), c.batch) << c.text;
    }
    const auto ascii = AdviceOf({"Ann", 1});
    const auto other = AdviceOf({"Zo\xC3\xAB", 1});
    // One advice that cannot share a batch makes the whole batch throw rather than paint.
    EXPECT_THROW(PaintAdviceBatch({&ascii, &other}), std::invalid_argument);
}

// Through the workers: batches mixed with advices painted alone and
// employees without pages come back in order, each with its own document.
TEST_F(AdvicePainterTest, PipelineKeepsTheOrderAcrossBatchesAndAdvicesPaintedAlone) {
    // Twenty-four employees with one to three pages each, cycling by i % 3.
    std::vector<Employee> employees;
    for (int i = 0; i < 24; ++i) employees.push_back({"Employee " + std::to_string(100 + i), 1 + i % 3});
    // Two non-ASCII names, which cannot share a batch and must be painted alone between the
    // batched ones.
    employees[7].name = "Zo\xC3\xAB Lim";
    employees[15].name = "\xD0\x94\xD0\xB0\xD1\x80\xD1\x8C\xD1\x8F Li";  // Cyrillic
    for (int threads : {1, 2}) {
        std::atomic<int> finished = 0;
        // The callback counts the documents the workers finish, from worker threads, hence the
        // atomic counter.
        AdvicePipeline pipeline(threads, 0, [&](const std::string&, std::string&) { ++finished; });
        std::vector<std::pair<AdviceJob, AdviceOutcome>> results;
        for (std::size_t i = 0; i < employees.size(); ++i) {
            AdviceJob job;
            job.empNo = std::to_string(i);
            // Job 20 has no pages, so it must come back with no document and no error.
            if (i != 20) job.pages = AdviceOf(employees[i]);  // no report row: no document
            // Even-numbered jobs are protected with their own user password; odd ones stay plain.
            job.protect = i % 2 == 0;
            job.userPassword = "pw" + job.empNo;
            job.ownerPassword = "owner";
            while (pipeline.Full()) results.push_back(pipeline.TakeOldest());
            pipeline.Submit(std::move(job));
        }
        while (!pipeline.Empty()) results.push_back(pipeline.TakeOldest());
        ASSERT_EQ(results.size(), employees.size());
        for (std::size_t i = 0; i < employees.size(); ++i) {
            const auto& [job, outcome] = results[i];
            ASSERT_EQ(job.empNo, std::to_string(i)) << threads;
            EXPECT_EQ(outcome.error, "") << i;
            if (i == 20) {
                EXPECT_EQ(outcome.pdf, "") << threads;
                continue;
            }
            // An unprotected document is opened with an empty password.
            const std::string password = job.protect ? job.userPassword : "";
            EXPECT_EQ(PdfPageCount(outcome.pdf, password), employees[i].pages) << i;
            const std::string text =
                Shell("pdftotext -upw '" + password + "' '" + Write(outcome.pdf, "p.pdf") + "' -");
            EXPECT_NE(text.find(employees[i].name), std::string::npos) << i << ": " << text;
            // The previous employee's name must not leak into this document.
            if (i > 0) EXPECT_EQ(text.find(employees[i - 1].name), std::string::npos) << i;
        }
        // The callback runs once per document made: 24 jobs minus the page-less one gives 23.
        EXPECT_EQ(finished, static_cast<int>(employees.size()) - 1) << threads;
    }
}

}  // namespace
}  // namespace epayslip
