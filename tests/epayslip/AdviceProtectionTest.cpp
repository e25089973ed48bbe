// Protection of finished advices, checked against the real tools an employee's
// reader stands for: qpdf for the encryption, pdftotext for the text.

#include "epayslip/AdviceProtection.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "report/engine/PdfSink.h"
#include "support/Shell.h"
#include "support/TestDatabase.h"

namespace epayslip {
namespace {

using testsupport::Shell;

const std::string kUser = "u5Er-Pa55";
const std::string kOwner = "0wner-Key9";
const char* const kPageTexts[] = {"PAY ADVICE FIRST PAGE", "PAY ADVICE SECOND PAGE"};

// A real two-page document as the report engine writes it.
std::string TwoPageAdvice() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        report::PdfSink sink(buffer);
        int number = 0;
        for (const char* text : kPageTexts) {
            report::Page page;
            page.number = page.groupNumber = page.pageInGroup = ++number;
            page.texts.push_back({"line", {20, 30, 170, 8}, {"Arial", 12}, report::Align::Left, text});
            sink.AddPage(page);
        }
        sink.Finish();
    }
    return bytes.toStdString();
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
    static const std::string folder = testsupport::MakeTempDir("advice");
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

class AdviceProtectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        plain = new std::string(TwoPageAdvice());
        protectedAdvice = new std::string(ProtectPdf(*plain, kUser, kOwner));
    }
    static void TearDownTestSuite() {
        delete plain;
        delete protectedAdvice;
    }
    static std::string* plain;
    static std::string* protectedAdvice;
};
std::string* AdviceProtectionTest::plain = nullptr;
std::string* AdviceProtectionTest::protectedAdvice = nullptr;

TEST_F(AdviceProtectionTest, OpensWithEitherPasswordAndAsDescribedOnly) {
    struct Case {
        const char* name;
        const std::string* document;
        std::string password;
        bool encrypted;
        int pages;
        bool passes;
    } cases[] = {
        {"user password", protectedAdvice, kUser, true, 2, true},
        {"owner password", protectedAdvice, kOwner, true, 2, true},
        {"wrong password", protectedAdvice, "u5Er-Pa56", true, 2, false},
        {"no password", protectedAdvice, "", true, 2, false},
        {"a page too few", protectedAdvice, kUser, true, 1, false},
        {"a page too many", protectedAdvice, kUser, true, 3, false},
        {"protected where a plain one is expected", protectedAdvice, kUser, false, 2, false},
        {"plain document", plain, "", false, 2, true},
        {"plain where a protected one is expected", plain, "", true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.passes)
            EXPECT_NO_THROW(CheckAdvice(*c.document, c.password, c.encrypted, c.pages));
        else
            EXPECT_THROW(CheckAdvice(*c.document, c.password, c.encrypted, c.pages), AdviceCheckError);
    }
    EXPECT_EQ(PdfPageCount(*protectedAdvice, kUser), 2);
    EXPECT_EQ(PdfPageCount(*protectedAdvice, kOwner), 2);
    EXPECT_THROW(PdfPageCount(*protectedAdvice, "wrong"), AdviceCheckError);
    EXPECT_THROW(ProtectPdf("not a document", kUser, kOwner), AdviceCheckError);
}

TEST_F(AdviceProtectionTest, QpdfSeesAes256WithEverythingAllowed) {
    const std::string path = WriteFile("protected.pdf", *protectedAdvice);
    const std::string shown = Shell("qpdf --show-encryption --password=" + kUser + " '" + path + "' 2>&1");
    for (const char* expected : {"R = 6", "stream encryption method: AESv3", "string encryption method: AESv3",
                                 "print high resolution: allowed", "extract for any purpose: allowed",
                                 "modify anything: allowed", "modify forms: allowed", "modify annotations: allowed"})
        EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\n" << shown;
    EXPECT_EQ(shown.find("Incorrect password"), std::string::npos) << shown;
    const std::string asOwner = Shell("qpdf --show-encryption --password=" + kOwner + " '" + path + "' 2>&1");
    EXPECT_NE(asOwner.find("Supplied password is owner password"), std::string::npos) << asOwner;
    const std::string withoutPassword = Shell("qpdf --show-encryption '" + path + "' 2>&1");
    EXPECT_NE(withoutPassword.find("Incorrect password supplied"), std::string::npos) << withoutPassword;
}

TEST_F(AdviceProtectionTest, PageTextReadsBackWithTheUserPasswordOnly) {
    const std::string path = WriteFile("text.pdf", *protectedAdvice);
    const std::string text = Shell("pdftotext -upw " + kUser + " '" + path + "' - 2>/dev/null");
    const auto first = text.find(kPageTexts[0]);
    const auto second = text.find(kPageTexts[1]);
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, text.find('\f')) << "the first text is on the first page";
    EXPECT_GT(second, text.find('\f'));
    EXPECT_EQ(Shell("pdftotext '" + path + "' - 2>/dev/null").find("PAY ADVICE"), std::string::npos);
}

TEST_F(AdviceProtectionTest, EmptyUserPasswordStillEncryptsButOpensFreely) {
    const std::string open = ProtectPdf(*plain, "", kOwner);
    EXPECT_NO_THROW(CheckAdvice(open, "", true, 2));
    EXPECT_NO_THROW(CheckAdvice(open, kOwner, true, 2));
    EXPECT_THROW(CheckAdvice(open, "", false, 2), AdviceCheckError);

    const std::string path = WriteFile("open.pdf", open);
    const std::string shown = Shell("qpdf --show-encryption '" + path + "' 2>&1");
    EXPECT_NE(shown.find("R = 6"), std::string::npos) << shown;
    EXPECT_NE(shown.find("stream encryption method: AESv3"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Incorrect password"), std::string::npos) << shown;
    EXPECT_NE(Shell("pdftotext '" + path + "' - 2>/dev/null").find(kPageTexts[1]), std::string::npos);
}

// Object numbers of the pages' content streams, as qpdf lists them.
std::vector<std::string> ContentStreams(const std::string& path) {
    const std::string pages = Shell("qpdf --show-pages --password=" + kUser + " '" + path + "' 2>&1");
    std::vector<std::string> objects;
    const std::regex content(R"(content:\s*\n\s*(\d+) 0 R)");
    for (auto it = std::sregex_iterator(pages.begin(), pages.end(), content); it != std::sregex_iterator(); ++it)
        objects.push_back((*it)[1]);
    return objects;
}

// The document with one byte of the object's stream data changed, well
// inside the data (past the initialisation vector).
std::string WithStreamByteChanged(const std::string& pdf, const std::string& object) {
    const auto start = pdf.find("\n" + object + " 0 obj");
    const auto data = pdf.find("stream\n", start);
    if (start == std::string::npos || data == std::string::npos) return {};
    std::string damaged = pdf;
    damaged[data + 7 + 24] = static_cast<char>(damaged[data + 7 + 24] ^ 0x5A);
    return damaged;
}

TEST_F(AdviceProtectionTest, DamagedDocumentsFailTheCheck) {
    const std::string& good = *protectedAdvice;
    const std::vector<std::string> contents = ContentStreams(WriteFile("pages.pdf", good));
    ASSERT_EQ(contents.size(), 2u);

    std::string offset = good;
    const auto startxref = offset.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    offset[startxref + 10] = offset[startxref + 10] == '1' ? '2' : '1';

    struct Case {
        const char* name;
        std::string document;
    } cases[] = {
        {"cut in half", good.substr(0, good.size() / 2)},
        {"end of file lost", good.substr(0, good.size() - 40)},
        {"only the first kilobyte", good.substr(0, 1024)},
        {"empty", ""},
        {"cross-reference offset changed", offset},
        {"first page's content changed", WithStreamByteChanged(good, contents[0])},
        {"second page's content changed", WithStreamByteChanged(good, contents[1])},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) != "empty") {
            ASSERT_GT(c.document.size(), 1000u);
        }
        EXPECT_THROW(CheckAdvice(c.document, kUser, true, 2), AdviceCheckError);
    }

    // A damaged font spoils the page as surely as damaged content.
    std::vector<std::string> streams;
    const std::regex stream(R"(\n(\d+) 0 obj\n<<[^\n]*>>\nstream\n)");
    for (auto it = std::sregex_iterator(good.begin(), good.end(), stream); it != std::sregex_iterator(); ++it)
        streams.push_back((*it)[1]);
    EXPECT_GE(streams.size(), contents.size() + 2) << "page contents and at least one font";
    for (const std::string& object : streams) {
        SCOPED_TRACE("stream object " + object);
        const std::string damaged = WithStreamByteChanged(good, object);
        ASSERT_EQ(damaged.size(), good.size());
        EXPECT_THROW(CheckAdvice(damaged, kUser, true, 2), AdviceCheckError);
    }
}

}  // namespace
}  // namespace epayslip
