/*
 * Paints pay advices to PDF, either one advice alone or many as one PDF that is then cut into one
 * document per advice. A batch starts with a seed page that draws every font of the batch with all
 * printable ASCII characters, which fixes what each font subset holds. The same seed, painted
 * alone, gives reference font bytes, cached per thread and per font list. Every font used by the
 * advice pages must equal its reference byte for byte before those pages are copied into separate
 * documents. A mismatch, an empty advice or a wrong page count throws, and the caller then paints
 * the advices one by one.
 */
#include "epayslip/AdvicePainter.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "report/engine/PdfSink.h"

namespace epayslip {
namespace {

// What a batch's fonts hold: printable ASCII, which nearly every advice keeps
// to. An advice with any other character is painted on its own.
constexpr char32_t kFirstShared = 0x20;
// The range is inclusive: 95 characters, from the space to the tilde.
constexpr char32_t kLastShared = 0x7e;

std::string SharedCharacters() {
    std::string text;
    // Every value fits in a char, so the text holds the shared characters once each, in code
    // order, and the seed draws the same text every time.
    for (char32_t c = kFirstShared; c <= kLastShared; ++c) text += static_cast<char>(c);
    return text;
}

std::string Paint(const std::vector<const report::Page*>& pages) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        report::PdfSink sink(buffer);
        for (const report::Page* page : pages) sink.AddPage(*page);
        sink.Finish();
    }
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The page that gives a batch's fonts their glyphs: every font the batch
// draws with, each with all the shared characters, in a fixed order.
report::Page SeedPage(const std::vector<const std::vector<report::Page>*>& advices) {
    // Fonts are gathered in first-seen order, without duplicates, and then sorted, so the same set
    // of fonts gives the same seed page whatever the order of the advices; that keeps the key in
    // ReferenceFonts stable.
    std::vector<report::FontDef> fonts;
    for (const auto* pages : advices)
        for (const report::Page& page : *pages)
            for (const report::TextRun& run : page.texts)
                if (std::find(fonts.begin(), fonts.end(), run.font) == fonts.end()) fonts.push_back(run.font);
    std::sort(fonts.begin(), fonts.end(), [](const report::FontDef& a, const report::FontDef& b) {
        return std::tie(a.family, a.size, a.bold, a.italic, a.underline) <
               std::tie(b.family, b.size, b.bold, b.italic, b.underline);
    });
    report::Page seed;
    const std::string text = SharedCharacters();
    // Each font gets its own line, 10 units below the one before: three fonts start at 5, 15 and
    // 25.
    double top = 5;
    for (const report::FontDef& font : fonts) {
        report::TextRun run;
        run.box = report::Rect{5, top, 200, 10};
        run.font = font;
        run.text = text;
        seed.texts.push_back(std::move(run));
        top += 10;
    }
    return seed;
}

std::unique_ptr<QPDF> Open(const std::string& pdf) {
    auto document = std::make_unique<QPDF>();
    // With warnings suppressed and recovery off, a damaged PDF throws instead of being repaired.
    document->setSuppressWarnings(true);
    document->setAttemptRecovery(false);
    document->processMemoryFile("pay advice batch", pdf.data(), pdf.size());
    return document;
}

// A font's glyphs and character map as written, by its name without the
// subset tag.
using FontPrints = std::map<std::string, std::string>;

// The bytes are the stream as stored, undecoded. Anything that is not a stream, such as a missing
// key, adds nothing to a print.
std::string StreamBytes(QPDFObjectHandle stream) {
    if (!stream.isStream()) return {};
    std::shared_ptr<Buffer> data = stream.getRawStreamData();
    return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

// A font's print is its ToUnicode map followed by its embedded font files. Dropping the subset tag
// ("XYZ+Sans" becomes "Sans") lets the same font be compared between the seed-alone PDF and the
// batch.
void PrintFont(QPDFObjectHandle font, FontPrints& prints) {
    if (!font.isDictionary()) throw std::runtime_error("the batch has a font that is no dictionary");
    std::string name = font.getKey("/BaseFont").isName() ? font.getKey("/BaseFont").getName() : std::string();
    if (auto plus = name.find('+'); plus != std::string::npos) name.erase(0, plus + 1);
    std::string print = StreamBytes(font.getKey("/ToUnicode"));
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    // A composite font keeps its descriptor on its first descendant font.
    if (descendants.isArray() && descendants.getArrayNItems() > 0)
        descriptor = descendants.getArrayItem(0).getKey("/FontDescriptor");
    if (descriptor.isDictionary()) {
        for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"}) print += StreamBytes(descriptor.getKey(key));
    }
    if (print.empty()) throw std::runtime_error("the batch has a font without embedded glyphs");
    // Two fonts with one name pass only if their bytes are identical, so the whole batch has a
    // single subset per font.
    auto [at, added] = prints.emplace(name, print);
    if (!added && at->second != print) throw std::runtime_error("the batch has two subsets of font " + name);
}

void PrintFontsOf(QPDFPageObjectHelper page, FontPrints& prints) {
    QPDFObjectHandle fonts = page.getAttribute("/Resources", false).getKey("/Font");
    // A page without a font dictionary adds nothing.
    if (!fonts.isDictionary()) return;
    for (const std::string& key : fonts.getKeys()) PrintFont(fonts.getKey(key), prints);
}

// The fonts of the seed page painted alone: what a batch's fonts must be.
const FontPrints& ReferenceFonts(const report::Page& seed) {
    // One set per font list; a run uses few, each worker keeps its own.
    thread_local std::map<std::string, FontPrints> known;
    // One line per seed run: family, size and '0' or '1' for bold, italic and underline. Because
    // the seed is sorted, the same font set always builds the same key.
    std::string key;
    for (const report::TextRun& run : seed.texts)
        key += run.font.family + "|" + std::to_string(run.font.size) + "|" + char('0' + run.font.bold) +
               char('0' + run.font.italic) + char('0' + run.font.underline) + "\n";
    auto at = known.find(key);
    // Map nodes do not move, so the returned reference stays valid for the life of the thread.
    if (at != known.end()) return at->second;
    const std::string pdf = Paint({&seed});
    std::unique_ptr<QPDF> document = Open(pdf);
    FontPrints prints;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*document).getAllPages()) PrintFontsOf(page, prints);
    return known.emplace(key, std::move(prints)).first->second;
}

// Copies pages first to first + count - 1 of the batch into a new PDF, along with the batch's
// /Info dictionary, and never writes below the batch's PDF version.
std::string WriteDocument(QPDF& batch, const std::vector<QPDFPageObjectHelper>& pages, std::size_t first,
                          std::size_t count) {
    QPDF document;
    document.emptyPDF();
    QPDFPageDocumentHelper documentPages(document);
    for (std::size_t i = first; i < first + count; ++i) documentPages.addPage(pages[i], false);
    QPDFObjectHandle info = batch.getTrailer().getKey("/Info");
    if (info.isDictionary()) document.getTrailer().replaceKey("/Info", document.copyForeignObject(info));
    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.setMinimumPDFVersion(batch.getPDFVersion());
    // The streams go as painted: compressing is the protection's business,
    // which writes every document once more.
    writer.setCompressStreams(false);
    // No decoding either, so the font streams keep exactly the bytes that were checked against the
    // reference.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

}  // namespace

std::string PaintAdvice(const std::vector<report::Page>& pages) {
    std::vector<const report::Page*> all;
    all.reserve(pages.size());
    for (const report::Page& page : pages) all.push_back(&page);
    return Paint(all);
}

// Tests bytes, not characters: every byte of a multibyte UTF-8 character is 0x80 or above, so any
// such character rejects the advice, and so do tabs and newlines.
bool PaintableInBatch(const std::vector<report::Page>& pages) {
    for (const report::Page& page : pages)
        for (const report::TextRun& run : page.texts)
            for (unsigned char c : run.text)
                if (c < kFirstShared || c > kLastShared) return false;
    return true;
}

std::vector<std::string> PaintAdviceBatch(const std::vector<const std::vector<report::Page>*>& advices) {
    std::vector<std::string> documents;
    if (advices.empty()) return documents;
    // The seed is always the batch's first page and belongs to no document.
    const report::Page seed = SeedPage(advices);
    std::vector<const report::Page*> all{&seed};
    for (const auto* pages : advices) {
        // An empty advice would give a document with no pages.
        if (pages->empty()) throw std::invalid_argument("an advice of a batch has no page");
        if (!PaintableInBatch(*pages)) throw std::invalid_argument("an advice of a batch has characters of its own");
        for (const report::Page& page : *pages) all.push_back(&page);
    }
    // The reference is taken before the batch is painted; it is a reference into the thread's
    // cache.
    const FontPrints& reference = ReferenceFonts(seed);
    const std::string pdf = Paint(all);

    std::unique_ptr<QPDF> batch = Open(pdf);
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*batch).getAllPages();
    // The cutting below relies on one PDF page per laid-out page, seed included.
    if (pages.size() != all.size()) throw std::runtime_error("the batch has a wrong number of pages");
    // A glyph that the seed did not give the fonts would tell the others
    // something of an employee's text.
    FontPrints used;
    // Starting at 1 leaves out the seed page. If an advice drew any glyph the seed did not, its
    // subset would differ from the seed-alone reference.
    for (std::size_t i = 1; i < pages.size(); ++i) PrintFontsOf(pages[i], used);
    for (const auto& [name, print] : used) {
        auto at = reference.find(name);
        if (at == reference.end() || at->second != print)
            throw std::runtime_error("the batch's font " + name + " holds more than the shared characters");
    }

    documents.reserve(advices.size());
    // Example: advices of 2 and 1 pages take pages 1–2 and page 3.
    std::size_t next = 1;
    for (const auto* advice : advices) {
        documents.push_back(WriteDocument(*batch, pages, next, advice->size()));
        next += advice->size();
    }
    return documents;
}

}  // namespace epayslip
