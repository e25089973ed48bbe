// Per-document processor time of protecting and checking one pay advice on
// one thread, the PDF library's own AES-256 encryption beside ours, and of
// the password hash alone. Thread CPU time, so that other work on the
// machine does not count.
//
//   protect_advice [N]   (default 100 documents per line)

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "epayslip/AdviceProtection.h"
#include "epayslip/PdfSecurityR6.h"
#include "report/engine/PdfSink.h"

namespace {

// Calling thread's CPU time in milliseconds.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A one-page advice with as many lines as a real one.
std::string OnePageAdvice() {
    // The PDF is painted into an in-memory buffer, so no file is written.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    report::PdfSink sink(buffer);
    report::Page page;
    page.number = page.groupNumber = page.pageInGroup = 1;
    // Forty text lines, 6 units apart from 20 down, each with the same amount column.
    for (int line = 0; line < 40; ++line)
        page.texts.push_back({"line", {20, 20.0 + 6 * line, 170, 5}, {"Arial", 9}, report::Align::Left,
                              "Basic salary line " + std::to_string(line) + "   1,234.56"});
    sink.AddPage(page);
    sink.Finish();
    return bytes.toStdString();
}

// The PDF library reads the plain document from memory and writes it back encrypted with R6
// (AES-256), every permission allowed, full printing and the metadata encrypted.
std::string LibraryProtect(const std::string& pdf, const std::string& user, const std::string& owner) {
    QPDF document;
    document.processMemoryFile("advice", pdf.data(), pdf.size());
    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), true, true, true, true, true, true, qpdf_r3p_full,
                                     true);
    writer.write();
    std::shared_ptr<Buffer> b = writer.getBufferSharedPointer();
    return {reinterpret_cast<const char*>(b->getBuffer()), b->getSize()};
}

void Time(const char* what, int n, const std::function<void()>& step) {
    // The untimed first call keeps one-off setup out of the mean.
    step();  // warm up
    const double start = CpuMs();
    for (int i = 0; i < n; ++i) step();
    std::printf("%-52s %7.2f ms\n", what, (CpuMs() - start) / n);
}

}  // namespace

int main(int argc, char** argv) {
    // The count is at least 1, so the mean in Time never divides by zero.
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The GUI application must exist before PdfSink paints the test page.
    QGuiApplication app(argc, argv);
    const std::string plain = OnePageAdvice();
    const std::string user = "25012001", owner = "bench-owner";

    const std::string libraryMade = LibraryProtect(plain, user, owner);
    const epayslip::ProtectedPdf made = epayslip::ProtectPdf(plain, user, owner);
    std::printf("one-page advice, %zu bytes plain, %zu protected; processor time per document:\n", plain.size(),
                made.pdf.size());
    Time("protect, the PDF library's own derivation", n, [&] { LibraryProtect(plain, user, owner); });
    Time("protect (ProtectPdf)", n, [&] { epayslip::ProtectPdf(plain, user, owner); });
    // Checking with the password alone derives the key the library's way; the next line passes the
    // stored file key so only one password test runs.
    Time("check with the password alone (library derivation)", n,
         [&] { epayslip::CheckAdvice(made.pdf, user, true, 1); });
    Time("check with the key (one password test)", n, [&] { epayslip::CheckAdvice(made.pdf, user, made.fileKey, 1); });
    // A fixed 8-byte salt and a 48-byte U value; the owner hash takes U as an extra input, the
    // user hash none.
    const std::string salt = "12345678", U(48, 'u');
    Time("password hash, user", n, [&] { epayslip::R6Hash(user, salt, {}); });
    Time("password hash, owner", n, [&] { epayslip::R6Hash(owner, salt, U); });
    return 0;
}
