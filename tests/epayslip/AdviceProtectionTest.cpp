// Protection of finished advices, checked against the real tools an employee's
// reader stands for: qpdf for the encryption, pdftotext for the text.

#include "epayslip/AdviceProtection.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QByteArray>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "epayslip/PdfSecurityR6.h"
#include "report/engine/PdfSink.h"
#include "support/Shell.h"
#include "support/TestDatabase.h"

namespace epayslip {
namespace {

using testsupport::Shell;

// The wrong password used below differs from kUser only in its last character.
const std::string kUser = "u5Er-Pa55";
const std::string kOwner = "0wner-Key9";
// Each text appears on one page only, so its position in the extracted text shows which page it is
// on.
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
    // The folder is created once per process and shared by every test. Each test must use its own
    // file names so that it does not overwrite another's.
    static const std::string folder = testsupport::MakeTempDir("advice");
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

class AdviceProtectionTest : public ::testing::Test {
protected:
    // One plain and one protected document are made once and shared by every test of the suite.
    // They are freed after the last test.
    static void SetUpTestSuite() {
        plain = new std::string(TwoPageAdvice());
        protectedAdvice = new ProtectedPdf(ProtectPdf(*plain, kUser, kOwner));
    }
    static void TearDownTestSuite() {
        delete plain;
        delete protectedAdvice;
    }
    static std::string* plain;
    static ProtectedPdf* protectedAdvice;
};
std::string* AdviceProtectionTest::plain = nullptr;
ProtectedPdf* AdviceProtectionTest::protectedAdvice = nullptr;

// The check must throw AdviceCheckError on any mismatch: a wrong or missing password, a page count
// one off either way, or an encryption state opposite to the one expected, in both directions.
TEST_F(AdviceProtectionTest, OpensWithEitherPasswordAndAsDescribedOnly) {
    struct Case {
        const char* name;
        const std::string* document;
        std::string password;
        bool encrypted;
        int pages;
        bool passes;
    } cases[] = {
        {"user password", &protectedAdvice->pdf, kUser, true, 2, true},
        {"owner password", &protectedAdvice->pdf, kOwner, true, 2, true},
        {"wrong password", &protectedAdvice->pdf, "u5Er-Pa56", true, 2, false},
        {"no password", &protectedAdvice->pdf, "", true, 2, false},
        {"a page too few", &protectedAdvice->pdf, kUser, true, 1, false},
        {"a page too many", &protectedAdvice->pdf, kUser, true, 3, false},
        {"protected where a plain one is expected", &protectedAdvice->pdf, kUser, false, 2, false},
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
    EXPECT_EQ(PdfPageCount(protectedAdvice->pdf, kUser), 2);
    EXPECT_EQ(PdfPageCount(protectedAdvice->pdf, kOwner), 2);
    // A wrong password makes the count throw instead of returning a number.
    EXPECT_THROW(PdfPageCount(protectedAdvice->pdf, "wrong"), AdviceCheckError);
    // Bytes that are not a PDF make protection fail with the same error type.
    EXPECT_THROW(ProtectPdf("not a document", kUser, kOwner), AdviceCheckError);
}

TEST_F(AdviceProtectionTest, CheckWithTheKeyTestsPasswordKeyAndPages) {
    // Protecting the same plain document again gives a different 32-byte key, so checking with the
    // key ties the password to one exact file.
    const ProtectedPdf other = ProtectPdf(*plain, kUser, kOwner);
    ASSERT_EQ(protectedAdvice->fileKey.size(), 32u);
    EXPECT_NE(other.fileKey, protectedAdvice->fileKey) << "every document has its own key";
    struct Case {
        const char* name;
        const std::string* document;
        std::string password;
        std::string key;
        int pages;
        bool passes;
    } cases[] = {
        {"user password", &protectedAdvice->pdf, kUser, protectedAdvice->fileKey, 2, true},
        {"owner password", &protectedAdvice->pdf, kOwner, protectedAdvice->fileKey, 2, true},
        {"wrong password", &protectedAdvice->pdf, "u5Er-Pa56", protectedAdvice->fileKey, 2, false},
        {"password cut short", &protectedAdvice->pdf, kUser.substr(0, kUser.size() - 1), protectedAdvice->fileKey, 2,
         false},
        {"no password", &protectedAdvice->pdf, "", protectedAdvice->fileKey, 2, false},
        {"another document's key", &protectedAdvice->pdf, kUser, other.fileKey, 2, false},
        {"no key", &protectedAdvice->pdf, kUser, "", 2, false},
        {"a page too few", &protectedAdvice->pdf, kUser, protectedAdvice->fileKey, 1, false},
        {"a page too many", &protectedAdvice->pdf, kUser, protectedAdvice->fileKey, 3, false},
        {"plain document", plain, kUser, protectedAdvice->fileKey, 2, false},
        {"the other document", &other.pdf, kUser, other.fileKey, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.passes)
            EXPECT_NO_THROW(CheckAdvice(*c.document, c.password, c.key, c.pages));
        else
            EXPECT_THROW(CheckAdvice(*c.document, c.password, c.key, c.pages), AdviceCheckError);
    }
    try {
        // The message names both the actual and the expected count: here 2 pages against 3.
        CheckAdvice(protectedAdvice->pdf, kUser, protectedAdvice->fileKey, 3);
    } catch (const AdviceCheckError& e) {
        EXPECT_STREQ(e.what(), "the pay advice has 2 pages instead of 3");
    }
}

// Single-quotes the text for the shell; each embedded quote becomes '\'' (close, escaped quote,
// reopen). For example, a'b becomes 'a'\''b'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The password with its last counted byte changed (or one added).
std::string Misspelt(const std::string& password) {
    // An empty password becomes "#"; "7" becomes "#" and "25012001" becomes "2501200#". The last
    // byte becomes '$' when it already is '#'.
    if (password.empty()) return "#";
    // A password past 127 bytes is cut to its first 127 before the change. Otherwise altering byte
    // 200 would leave the part that counts intact.
    std::string wrong = password.substr(0, 127);
    wrong.back() = wrong.back() == '#' ? '$' : '#';
    return wrong;
}

// Passwords of every length a reader must handle; past 127 bytes only the
// first 127 count, in the document and in the reader alike.
struct PasswordCase {
    const char* name;
    std::string user;
    std::string owner;
};
// Built once and shared by the tests below. The cases cover lengths 0, 1, 8, exactly 127 and 200
// (for the owner too) and multi-byte UTF-8.
const std::vector<PasswordCase>& PasswordCases() {
    static const std::vector<PasswordCase> cases = {
        {"empty", "", "owner-of-empty"},
        {"one character", "7", "o"},
        {"eight characters", "25012001", "0wner-Key9"},
        {"127 characters", std::string(120, 'p') + "1234567", std::string(127, 'O')},
        {"200 characters", std::string(190, 'q') + "0123456789", std::string(150, 'R') + std::string(50, 'r')},
        {"non-ASCII UTF-8", "P\xc3\xa4sswort-\xce\xa9-\xe7\xb5\xa6\xe6\x96\x99", "Eigent\xc3\xbcmer"},
    };
    return cases;
}

TEST_F(AdviceProtectionTest, EveryPasswordOpensInTheReaders) {
    for (const PasswordCase& c : PasswordCases()) {
        SCOPED_TRACE(c.name);
        const ProtectedPdf made = ProtectPdf(*plain, c.user, c.owner);
        EXPECT_NO_THROW(CheckAdvice(made.pdf, c.user, made.fileKey, 2));
        EXPECT_NO_THROW(CheckAdvice(made.pdf, c.owner, made.fileKey, 2));
        // The check without the key also accepts the user password.
        EXPECT_NO_THROW(CheckAdvice(made.pdf, c.user, true, 2));
        EXPECT_THROW(CheckAdvice(made.pdf, Misspelt(c.user), made.fileKey, 2), AdviceCheckError);

        const std::string path = WriteFile(std::string("password-") + c.name + ".pdf", made.pdf);
        // qpdf reports the revision and whether the supplied password matched as user or owner
        // password. Its errors go to the same output, so a failure shows its message.
        const std::string asUser = Shell("qpdf --show-encryption --password=" + Quoted(c.user) + " '" + path + "' 2>&1");
        EXPECT_NE(asUser.find("R = 6"), std::string::npos) << asUser;
        EXPECT_NE(asUser.find("Supplied password is user password"), std::string::npos) << asUser;
        const std::string asOwner =
            Shell("qpdf --show-encryption --password=" + Quoted(c.owner) + " '" + path + "' 2>&1");
        EXPECT_NE(asOwner.find("Supplied password is owner password"), std::string::npos) << asOwner;
        // For a password longer than 127 bytes, its first 127 bytes alone must open the document
        // as user.
        if (c.user.size() > 127) {
            const std::string cut =
                Shell("qpdf --show-encryption --password=" + Quoted(c.user.substr(0, 127)) + " '" + path + "' 2>&1");
            EXPECT_NE(cut.find("Supplied password is user password"), std::string::npos)
                << "the first 127 bytes are the password\n" << cut;
        }
        const std::string wrong =
            Shell("qpdf --show-encryption --password=" + Quoted(Misspelt(c.user)) + " '" + path + "' 2>&1");
        EXPECT_NE(wrong.find("Incorrect password supplied"), std::string::npos) << wrong;

        // pdftotext keeps only 32 bytes of a password it is given, whatever
        // the document; longer ones are qpdf's alone to read.
        for (const auto& [option, password] : {std::pair<std::string, std::string>{"-upw ", c.user}, {"-opw ", c.owner}}) {
            if (password.size() > 32) continue;
            const std::string text = Shell("pdftotext " + option + Quoted(password) + " '" + path + "' - 2>&1");
            EXPECT_NE(text.find(kPageTexts[1]), std::string::npos) << option << password << "\n" << text;
        }
        // The wrong-password check with pdftotext runs only where pdftotext would see the whole
        // password.
        if (c.user.size() <= 32) {
            const std::string text = Shell("pdftotext -upw " + Quoted(Misspelt(c.user)) + " '" + path + "' - 2>&1");
            EXPECT_EQ(text.find(kPageTexts[1]), std::string::npos) << text;
        }
    }
}

// The password hash and the key recovery against documents the PDF library
// encrypts on its own, password by password. Its writer does not cut a
// password past 127 bytes (its reader does), so such a document of its own
// opens for nobody; those cases are left out here.
TEST_F(AdviceProtectionTest, HashAndKeysMatchTheLibrarysOwnEncryption) {
    for (const PasswordCase& c : PasswordCases()) {
        // Skipped for the reason given above: the library's own document for such a password would
        // open for nobody.
        if (c.user.size() > 127 || c.owner.size() > 127) continue;
        SCOPED_TRACE(c.name);
        QPDF source;
        source.processMemoryFile("advice", plain->data(), plain->size());
        QPDFWriter writer(source);
        writer.setOutputMemory();
        writer.setR6EncryptionParameters(c.user.c_str(), c.owner.c_str(), true, true, true, true, true, true,
                                         qpdf_r3p_full, true);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        const std::string encrypted(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());

        QPDF opened;
        // Opening with the user password makes getEncryptionKey return the document's file key.
        opened.processMemoryFile("advice", encrypted.data(), encrypted.size(), c.user.c_str());
        const std::string key = opened.getEncryptionKey();
        QPDFObjectHandle dictionary = opened.getTrailer().getKey("/Encrypt");
        // In a revision 6 handler, U and O are each 48 bytes: a 32-byte hash, an 8-byte validation
        // salt and an 8-byte key salt. Hence the substrings taken below.
        const std::string U = dictionary.getKey("/U").getStringValue(), UE = dictionary.getKey("/UE").getStringValue();
        const std::string O = dictionary.getKey("/O").getStringValue(), OE = dictionary.getKey("/OE").getStringValue();
        ASSERT_EQ(key.size(), 32u);
        ASSERT_EQ(U.size(), 48u);
        ASSERT_EQ(O.size(), 48u);

        EXPECT_EQ(R6Hash(R6Password(c.user), U.substr(32, 8), {}), U.substr(0, 32));
        // The owner hash takes the whole 48-byte U as extra input; the user hash takes none.
        EXPECT_EQ(R6Hash(R6Password(c.owner), O.substr(32, 8), U), O.substr(0, 32));
        EXPECT_TRUE(IsR6UserPassword(c.user, U));
        EXPECT_TRUE(IsR6OwnerPassword(c.owner, O, U));
        // Each password must be recognised in its own role only.
        EXPECT_FALSE(IsR6UserPassword(c.owner, U));
        EXPECT_FALSE(IsR6OwnerPassword(c.user, O, U));
        EXPECT_EQ(R6UserFileKey(c.user, U, UE), key);
        EXPECT_EQ(R6OwnerFileKey(c.owner, O, U, OE), key);
        // The file key must decrypt the Perms entry to a block matching the given permission
        // value.
        EXPECT_TRUE(R6PermsMatch(key, dictionary.getKey("/Perms").getStringValue(), -4));
        EXPECT_NO_THROW(CheckAdvice(encrypted, c.user, key, 2));
    }
}

// Many salts: the number of rounds past 64 depends on the data, and a rule
// that stops a round early or late still agrees in most documents.
TEST_F(AdviceProtectionTest, HashAgreesWithTheLibraryForManySalts) {
    // Forty password pairs give forty sets of random salts from the library's writer.
    for (int i = 0; i < 40; ++i) {
        const std::string user = "pw-" + std::to_string(i), owner = "owner-" + std::to_string(i);
        SCOPED_TRACE(user);
        QPDF empty;
        // An empty document is enough: only the encryption dictionary is examined.
        empty.emptyPDF();
        QPDFWriter writer(empty);
        writer.setOutputMemory();
        writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), true, true, true, true, true, true,
                                         qpdf_r3p_full, true);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        QPDF opened;
        opened.processMemoryFile("empty", reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize(),
                                 user.c_str());
        QPDFObjectHandle dictionary = opened.getTrailer().getKey("/Encrypt");
        const std::string U = dictionary.getKey("/U").getStringValue(), O = dictionary.getKey("/O").getStringValue();
        ASSERT_EQ(U.size(), 48u);
        ASSERT_EQ(O.size(), 48u);
        EXPECT_EQ(R6Hash(user, U.substr(32, 8), {}), U.substr(0, 32));
        EXPECT_EQ(R6Hash(owner, O.substr(32, 8), U), O.substr(0, 32));
        EXPECT_EQ(R6UserFileKey(user, U, dictionary.getKey("/UE").getStringValue()), opened.getEncryptionKey());

        // And the other way round: what is made here gives its key back.
        const R6Security s = MakeR6Security(user, owner);
        ASSERT_EQ(s.UE.size(), 32u);
        ASSERT_EQ(s.OE.size(), 32u);
        ASSERT_EQ(s.Perms.size(), 16u);
        EXPECT_EQ(R6UserFileKey(user, s.U, s.UE), s.fileKey);
        EXPECT_EQ(R6OwnerFileKey(owner, s.O, s.U, s.OE), s.fileKey);
        EXPECT_TRUE(R6PermsMatch(s.fileKey, s.Perms, -4));
        // A different permission value must not match, so the comparison reads the value stored in
        // Perms.
        EXPECT_FALSE(R6PermsMatch(s.fileKey, s.Perms, -3904));
    }
}

TEST_F(AdviceProtectionTest, QpdfSeesAes256WithEverythingAllowed) {
    const std::string path = WriteFile("protected.pdf", protectedAdvice->pdf);
    // The password is concatenated unquoted. This works only while the constants contain no
    // characters the shell treats specially.
    const std::string shown = Shell("qpdf --show-encryption --password=" + kUser + " '" + path + "' 2>&1");
    for (const char* expected : {"R = 6", "stream encryption method: AESv3", "string encryption method: AESv3",
                                 "print high resolution: allowed", "extract for any purpose: allowed",
                                 "modify anything: allowed", "modify forms: allowed", "modify annotations: allowed"})
        EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\n" << shown;
    // The user password must be accepted, with no complaint in the output.
    EXPECT_EQ(shown.find("Incorrect password"), std::string::npos) << shown;
    const std::string asOwner = Shell("qpdf --show-encryption --password=" + kOwner + " '" + path + "' 2>&1");
    EXPECT_NE(asOwner.find("Supplied password is owner password"), std::string::npos) << asOwner;
    const std::string withoutPassword = Shell("qpdf --show-encryption '" + path + "' 2>&1");
    // Without a password, qpdf cannot open the document and says so.
    EXPECT_NE(withoutPassword.find("Incorrect password supplied"), std::string::npos) << withoutPassword;
    // The whole structure, the permissions entry included, as qpdf checks it.
    const std::string checked = Shell("qpdf --check --password=" + kUser + " '" + path + "' 2>&1");
    EXPECT_NE(checked.find("No syntax or stream encoding errors found"), std::string::npos) << checked;
    // The version that a revision 6 handler requires.
    EXPECT_NE(checked.find("PDF Version: 1.7 extension level 8"), std::string::npos) << checked;
    EXPECT_EQ(checked.find("WARNING"), std::string::npos) << checked;
}

TEST_F(AdviceProtectionTest, PageTextReadsBackWithTheUserPasswordOnly) {
    const std::string path = WriteFile("text.pdf", protectedAdvice->pdf);
    // Standard error is discarded, so warnings do not mix into the text that is searched.
    const std::string text = Shell("pdftotext -upw " + kUser + " '" + path + "' - 2>/dev/null");
    const auto first = text.find(kPageTexts[0]);
    const auto second = text.find(kPageTexts[1]);
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    // pdftotext ends each page with a form feed, so the first text must come before the first form
    // feed and the second after it.
    EXPECT_LT(first, text.find('\f')) << "the first text is on the first page";
    EXPECT_GT(second, text.find('\f'));
    // Without the password, none of the advice's text can be read.
    EXPECT_EQ(Shell("pdftotext '" + path + "' - 2>/dev/null").find("PAY ADVICE"), std::string::npos);
}

TEST_F(AdviceProtectionTest, EmptyUserPasswordStillEncryptsButOpensFreely) {
    const ProtectedPdf made = ProtectPdf(*plain, "", kOwner);
    const std::string& open = made.pdf;
    EXPECT_NO_THROW(CheckAdvice(open, "", true, 2));
    EXPECT_NO_THROW(CheckAdvice(open, "", made.fileKey, 2));
    EXPECT_NO_THROW(CheckAdvice(open, kOwner, true, 2));
    // The empty user password still leaves the document encrypted, so expecting a plain one must
    // fail.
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
    // Matches each "content:" heading of qpdf's page listing and captures the object number on the
    // following line.
    const std::regex content(R"(content:\s*\n\s*(\d+) 0 R)");
    for (auto it = std::sregex_iterator(pages.begin(), pages.end(), content); it != std::sregex_iterator(); ++it)
        objects.push_back((*it)[1]);
    return objects;
}

// The document with one byte of the object's stream data changed, well
// inside the data (past the initialisation vector).
std::string WithStreamByteChanged(const std::string& pdf, const std::string& object) {
    // Looks for the object header at the start of a line, then for the first "stream" keyword
    // after it. If either is missing, the result is empty.
    const auto start = pdf.find("\n" + object + " 0 obj");
    const auto data = pdf.find("stream\n", start);
    if (start == std::string::npos || data == std::string::npos) return {};
    std::string damaged = pdf;
    // 7 is the length of "stream\n"; 24 more bytes skip the 16-byte AES initialisation vector at
    // the start of each stream. If the data starts at offset 5000, byte 5031 is flipped by XOR
    // 0x5A, and the size stays the same.
    damaged[data + 7 + 24] = static_cast<char>(damaged[data + 7 + 24] ^ 0x5A);
    return damaged;
}

TEST_F(AdviceProtectionTest, DamagedDocumentsFailTheCheck) {
    const std::string& good = protectedAdvice->pdf;
    // Both checks: the one with the password alone and the one with the key.
    const auto checksFail = [&](const std::string& document) {
        EXPECT_THROW(CheckAdvice(document, kUser, true, 2), AdviceCheckError);
        EXPECT_THROW(CheckAdvice(document, kUser, protectedAdvice->fileKey, 2), AdviceCheckError);
    };
    const std::vector<std::string> contents = ContentStreams(WriteFile("pages.pdf", good));
    ASSERT_EQ(contents.size(), 2u);

    std::string offset = good;
    const auto startxref = offset.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    // The first digit of the cross-reference offset becomes 2 if it was 1, otherwise 1. The offset
    // then points elsewhere while the file keeps its length.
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
        // Apart from the empty case, every document must exceed 1000 bytes. This rules out an
        // empty result from WithStreamByteChanged standing in for a damaged file.
        if (std::string(c.name) != "empty") {
            ASSERT_GT(c.document.size(), 1000u);
        }
        checksFail(c.document);
    }

    // A damaged font spoils the page as surely as damaged content.
    std::vector<std::string> streams;
    // Catches every stream whose dictionary fits on one line right after its object header.
    const std::regex stream(R"(\n(\d+) 0 obj\n<<[^\n]*>>\nstream\n)");
    for (auto it = std::sregex_iterator(good.begin(), good.end(), stream); it != std::sregex_iterator(); ++it)
        streams.push_back((*it)[1]);
    // Besides the two page contents, at least two more streams, such as a font's glyph program and
    // its character map.
    EXPECT_GE(streams.size(), contents.size() + 2) << "page contents and at least one font";
    for (const std::string& object : streams) {
        SCOPED_TRACE("stream object " + object);
        const std::string damaged = WithStreamByteChanged(good, object);
        // An equal size shows that the stream was found and one byte changed, rather than an empty
        // result returned.
        ASSERT_EQ(damaged.size(), good.size());
        checksFail(damaged);
    }
}

}  // namespace
}  // namespace epayslip
