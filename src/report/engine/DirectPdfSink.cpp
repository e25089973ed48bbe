/*
 * Writes a PDF page by page as pages arrive, keeping the byte offset of every object for the
 * cross-reference table. Each page's images, lines and text runs become one deflated content
 * stream and a page object, written at once. Text is shaped with Qt at the shaping resolution and
 * cached per font and string. The faces that text lands in collect, across all pages, the glyph
 * ids and characters they show. End, run once, writes each TrueType face as an embedded subset
 * with its widths and character map, then the page tree, catalog, information, cross-reference
 * table and trailer, and commits the file.
 */
#include "report/engine/DirectPdfSink.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "report/engine/FontSubset.h"
#include "report/engine/Fonts.h"
#include "report/engine/GuiApplication.h"

namespace report {
namespace {

// Text is shaped at the resolution QPdfWriter used, so glyph positions and
// baselines come out where PagePainter put them.
constexpr int kShapingDpi = 1200;
// One millimetre is 72/25.4, about 2.835 points; the layout's millimetres become PDF points
// through this factor.
constexpr double kPtPerMm = 72.0 / 25.4;
// A shaping dot is 72/1200 = 0.06 points; Qt's metrics and glyph positions, measured in dots, are
// scaled by it.
constexpr double kPtPerDot = 72.0 / kShapingDpi;
// A PDF pen that drifts this far (thousandths of an em) from the shaped
// position is put back with a TJ adjustment.
constexpr double kMaxDrift = 2.0;
// Both caches are emptied whole when they reach these sizes. An image that comes back after a
// clear is written again as a new object.
constexpr std::size_t kShapedCacheSize = 4096;
constexpr std::size_t kImageCacheSize = 64;
// The fastest deflate: the default level makes pages 12% smaller at about
// twice the compression time, which on a large preview is a third of the writer's.
constexpr int kCompression = 1;

// PDF numbers: fixed notation, at most three decimals.
void Num(QByteArray& out, double v) {
    // Formats with three decimals, then cuts trailing zeros and a bare point. For example, 12.5
    // gives "12.500" and then "12.5", and 3.0 gives "3". A failed conversion leaves nothing, so
    // "0" is written.
    char buffer[32];
    // Without this, a value such as -0.0003 would print as "-0".
    if (std::abs(v) < 0.0005) v = 0;
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
    if (error != std::errc()) end = buffer;
    while (end > buffer && end[-1] == '0') --end;
    if (end > buffer && end[-1] == '.') --end;
    if (end == buffer) *end++ = '0';
    out.append(buffer, end - buffer);
}

QByteArray Hex4(std::uint16_t v) {
    static const char digits[] = "0123456789ABCDEF";
    // Four uppercase hex digits, high nibble first: 0x01A3 gives "01A3".
    char s[4] = {digits[v >> 12], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
    return QByteArray(s, 4);
}

// A glyph id as the two bytes of a literal string: half the bytes of hex,
// so half the work for the compressor.
void Code(QByteArray& out, std::uint16_t id) {
    // The high byte comes first, as Identity-H reads two-byte codes. Glyph 0x0028 gives a zero
    // byte and then an escaped parenthesis, since a bare one would unbalance the literal string.
    for (const auto byte : {static_cast<char>(id >> 8), static_cast<char>(id & 0xff)}) {
        switch (byte) {
        case '(':
        case ')':
        case '\\':
            out += '\\';
            out += byte;
            break;
        case '\r':  // a reader would take a bare CR for a line end
            out += "\\r";
            break;
        default:
            out += byte;
        }
    }
}

QByteArray Utf16Hex(const QString& text) {
    // A byte order mark, then one group per UTF-16 code unit, so characters outside the BMP come
    // out as two surrogates. For example, "A" gives "FEFF0041".
    QByteArray out = "FEFF";
    for (QChar c : text) out += Hex4(c.unicode());
    return out;
}

// qCompress puts the uncompressed length in four bytes before the zlib stream; FlateDecode wants
// the zlib stream alone, so those bytes are cut.
QByteArray Deflate(const QByteArray& data) { return qCompress(data, kCompression).mid(4); }

// A PDF name made of the characters every reader accepts.
QByteArray NameToken(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Spaces and every other character are dropped, so a face named "Sans Bold" gives
        // "SansBold".
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_')
            out.append(static_cast<char>(u));
    }
    return out.isEmpty() ? QByteArray("Font") : out;
}

// The face's PostScript name from its name table; empty without one.
QString PostScriptName(const QRawFont& raw) {
    const QByteArray name = raw.fontTable("name");
    // Reads a big-endian 16-bit field, or returns -1 past the table's end, so a short or missing
    // table ends the search without reading beyond the data.
    auto u16 = [&](qsizetype at) -> int {
        if (at < 0 || at + 2 > name.size()) return -1;
        return static_cast<unsigned char>(name[at]) << 8 | static_cast<unsigned char>(name[at + 1]);
    };
    // The table's header gives the record count at byte 2 and the start of the strings at byte 4.
    // Each 12-byte record from byte 6 holds platform, name id, length and offset.
    const int count = u16(2), strings = u16(4);
    for (int i = 0; count > 0 && strings >= 0 && i < count; ++i) {
        const qsizetype record = 6 + static_cast<qsizetype>(i) * 12;
        const int platform = u16(record), nameId = u16(record + 6), length = u16(record + 8), offset = u16(record + 10);
        // Name id 6 is the PostScript name; all other names are skipped.
        if (nameId != 6 || length <= 0 || offset < 0) continue;
        const qsizetype from = strings + offset;
        if (from + length > name.size()) continue;
        // Platforms 0 and 3 store UTF-16 big-endian, read one code unit at a time. Platform 1
        // stores single bytes, taken as Latin-1. Records on other platforms are passed over.
        if (platform == 3 || platform == 0) {
            QString s;
            for (int k = 0; k + 1 < length; k += 2) s.append(QChar(static_cast<char16_t>(u16(from + k))));
            if (!s.isEmpty()) return s;
        } else if (platform == 1) {
            return QString::fromLatin1(name.constData() + from, length);
        }
    }
    return {};
}

const QImage& ShapingDevice() {
    // One 1×1 monochrome image per thread, set to 1200 dpi (about 47244 dots per metre). It is the
    // paint device that makes font metrics and text layouts measure in shaping dots.
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(kShapingDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kShapingDpi / 0.0254));
        return image;
    }();
    return device;
}

struct Face {
    QRawFont raw;
    QString name;  // PostScript
    int number = 0;  // /F<number>
    int fontId = 0;  // the Type0 font object
    std::optional<TrueTypeMetrics> metrics;  // nullopt: not TrueType, drawn as outlines
    // Glyph ids shown with this face on any page; they decide the subset, the widths array and the
    // subset tag.
    std::set<std::uint16_t> used;
    // Maps each glyph id to the character it stands for, filled only from direct runs; it becomes
    // the face's ToUnicode map.
    std::map<std::uint16_t, QString> unicode;
};

struct Glyph {
    Face* face;  // nullptr: no installed font covers it, a box is drawn
    std::uint16_t id;
    double x, y;  // points from the run's origin on the baseline, y down
    double box = 0;  // the box's width
};

struct Shaped {
    std::vector<Glyph> glyphs;
    bool anyText = false;  // some glyph is drawn by a text operator
    double width = 0;  // points, as the layout measured it
    // The glyphs stand one for one for the text's characters, so the fonts'
    // character maps carry the text; otherwise the run carries it.
    bool direct = false;
};

// Thousandths of an em, as the PDF width array gives it.
double Advance(const Glyph& glyph) {
    // Box glyphs, and glyphs beyond the width table, advance by 0. Otherwise design units are
    // scaled to thousandths of an em and rounded: 1229 units of a 2048-unit em give 600.1, so 600.
    if (!glyph.face) return 0;
    const auto& metrics = glyph.face->metrics;
    if (!metrics || glyph.id >= metrics->advances.size()) return 0;
    return std::round(metrics->advances[glyph.id] * 1000.0 / metrics->unitsPerEm);
}

struct FontEntry {
    FontDef def;
    QFont font;
    QFontMetricsF metrics;
};

}  // namespace

struct DirectPdfSink::Impl {
    std::unique_ptr<QFileDevice> file;  // QSaveFile for a regular file
    QIODevice* out = nullptr;
    std::string where;
    qint64 position = 0;
    // By object number; 0 is the free list head, then the catalog, the page
    // tree and the document information, written last.
    std::vector<qint64> offsets{0, -1, -1, -1};
    std::vector<int> pageIds;
    QString title;
    bool started = false;
    bool finished = false;

    std::vector<std::unique_ptr<FontEntry>> fonts;
    std::vector<std::unique_ptr<Face>> faces;
    std::unordered_map<QString, Face*> facesByKey;
    // QRawFont objects already seen, with their Face or nullptr, searched before the name table is
    // read again.
    std::vector<std::pair<QRawFont, Face*>> rawFaces;
    std::unordered_map<std::string, Shaped> shaped;
    struct ImageObject {
        std::shared_ptr<const QImage> image;  // kept so its address is not reused
        int id;
        int number;
    };
    // Keyed by the QImage's address; holding the shared pointer keeps the image, and so that
    // address, alive while it is cached.
    std::unordered_map<const QImage*, ImageObject> images;
    int imageNumber = 0;

    static constexpr int kCatalog = 1, kPages = 2, kInfo = 3;

    void Write(const QByteArray& bytes) {
        // A short write throws with the device's error. position only moves on full writes, and
        // every offset and startxref is taken from it.
        if (out->write(bytes) != bytes.size()) {
            throw std::runtime_error("cannot write " + where + ": " + out->errorString().toStdString());
        }
        position += bytes.size();
    }

    int NewId() {
        offsets.push_back(-1);
        return static_cast<int>(offsets.size() - 1);
    }

    void Object(int id, const QByteArray& body) {
        // The offset is taken before writing, so it points at the object's "n 0 obj" line.
        offsets[static_cast<std::size_t>(id)] = position;
        Write(QByteArray::number(id) + " 0 obj\n" + body + "\nendobj\n");
    }

    void Stream(int id, const QByteArray& dictionary, const QByteArray& data) {
        // The data is compressed first because Length must give the compressed size.
        const QByteArray bytes = Deflate(data);
        offsets[static_cast<std::size_t>(id)] = position;
        Write(QByteArray::number(id) + " 0 obj\n<<" + dictionary + "/Filter/FlateDecode/Length " + QByteArray::number(bytes.size()) +
              ">>\nstream\n");
        Write(bytes);
        Write("\nendstream\nendobj\n");
    }

    void Start() {
        if (started) return;
        started = true;
        // The second line, a comment of bytes above 127, marks the file as binary.
        Write("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    }

    std::size_t Font(const FontDef& def) {
        // Entries are only ever appended, so an index once returned never changes; the Shape cache
        // keys on it.
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            if (fonts[i]->def == def) return i;
        }
        QFont font = ToQFont(def);
        fonts.push_back(std::make_unique<FontEntry>(FontEntry{def, font, QFontMetricsF(font, &ShapingDevice())}));
        return fonts.size() - 1;
    }

    // nullptr for a font with no tables (the boxes drawn for text no
    // installed font covers).
    Face* FaceOf(const QRawFont& raw) {
        // Checks first for a QRawFont already met; only new ones cost reading the name table.
        for (const auto& [known, face] : rawFaces) {
            if (known == raw) return face;
        }
        const QString postScript = PostScriptName(raw);
        Face* result = nullptr;
        if (!postScript.isEmpty()) {
            // Name, weight and style together form the key, so two QRawFont objects for the same
            // face share one Face, one embedded font and one /F number.
            const QString key = postScript + QLatin1Char('\n') + QString::number(raw.weight()) + QLatin1Char('\n') +
                                QString::number(raw.style());
            if (auto found = facesByKey.find(key); found != facesByKey.end()) {
                result = found->second;
            } else {
                auto face = std::make_unique<Face>();
                face->raw = raw;
                face->name = postScript;
                // Faces are numbered 1, 2, and so on in creation order, and appear as /F1, /F2 in
                // page resources.
                face->number = static_cast<int>(faces.size()) + 1;
                // Only a face with readable TrueType metrics gets a font object number. All others
                // are drawn as outlines and never embedded.
                face->metrics = ReadTrueTypeMetrics([&](const char* tag) { return raw.fontTable(tag); });
                if (face->metrics) face->fontId = NewId();
                result = face.get();
                faces.push_back(std::move(face));
                facesByKey.emplace(key, result);
            }
        }
        // Emptied at 256 to bound the linear search. The Faces stay owned by faces, so runs shaped
        // earlier keep their face.
        if (rawFaces.size() >= 256) rawFaces.clear();  // Qt's font cache made new engines
        rawFaces.emplace_back(raw, result);
        return result;
    }

    const Shaped& Shape(std::size_t fontIndex, const std::string& text) {
        const FontEntry& entry = *fonts[fontIndex];
        // The key is the font index and the text, as in "2\nTotal".
        std::string key = std::to_string(fontIndex);
        key += '\n';
        key += text;
        if (auto found = shaped.find(key); found != shaped.end()) return found->second;
        if (shaped.size() >= kShapedCacheSize) shaped.clear();

        const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        Shaped result;
        // Width as the layout measured it, converted from dots to points; a direct run replaces it
        // below.
        result.width = entry.metrics.horizontalAdvance(string) * kPtPerDot;
        QTextLayout layout(string, entry.font, &ShapingDevice());
        layout.beginLayout();
        // No line width is set, so the whole text lands on this one line.
        QTextLine line = layout.createLine();
        layout.endLayout();
        // Glyph positions are measured from the line's top; subtracting the ascent puts y = 0 on
        // the baseline.
        const double ascent = line.isValid() ? line.ascent() : 0;
        bool drawnWhole = true;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            // Text that no installed font covers comes without a font's
            // tables: it is drawn as boxes, and the run carries the text.
            Face* face = run.rawFont().isValid() ? FaceOf(run.rawFont()) : nullptr;
            if (!face) drawnWhole = false;
            const QList<quint32> ids = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            const double right = run.boundingRect().right();
            // Both lists are walked only as far as the shorter one reaches.
            for (qsizetype i = 0; i < ids.size() && i < positions.size(); ++i) {
                Glyph glyph{face, static_cast<std::uint16_t>(ids[i]), positions[i].x() * kPtPerDot,
                            (positions[i].y() - ascent) * kPtPerDot};
                if (!face) {
                    // A box's slot reaches the next glyph, or the run's right edge for the last
                    // glyph, and is never negative.
                    const double next = i + 1 < positions.size() ? positions[i + 1].x() : right;
                    glyph.box = std::max(next - positions[i].x(), 0.0) * kPtPerDot;
                }
                result.anyText = result.anyText || (face && face->metrics);
                result.glyphs.push_back(glyph);
            }
        }
        const QList<uint> codePoints = string.toUcs4();
        // Direct needs every run to have a face and as many glyphs as code points. "fi" shaped as
        // one ligature fails here.
        result.direct = drawnWhole && codePoints.size() == static_cast<qsizetype>(result.glyphs.size());
        for (qsizetype i = 0; result.direct && i < codePoints.size(); ++i) {
            const Glyph& glyph = result.glyphs[static_cast<std::size_t>(i)];
            const char32_t cp = codePoints[i];
            // Each glyph must be the one its face maps its own character to. It must also not be
            // glyph 0, must sit on the baseline, and must come from an embeddable face. The first
            // mismatch ends the loop with direct false.
            const QList<quint32> mapped = glyph.face->raw.glyphIndexesForString(QString::fromUcs4(&cp, 1));
            // Glyph 0 is the missing-glyph box, which stands for no one character.
            result.direct = mapped.size() == 1 && mapped[0] == glyph.id && glyph.id != 0 && glyph.y == 0 &&
                            glyph.face->metrics;
        }
        // Unshaped text is set by the font's own advances, as a PDF reader sets
        // it: the layout rounds each advance to a whole dot, which would cost
        // an adjustment every few glyphs and change nothing a reader can see.
        if (result.direct) {
            const double size = entry.font.pointSizeF();
            double x = 0;
            // For example, at 10 pt a glyph of 600 thousandths puts the next glyph 6 pt further
            // on; the width becomes the sum of all advances.
            for (Glyph& glyph : result.glyphs) {
                glyph.x = x;
                x += Advance(glyph) * size / 1000.0;
            }
            result.width = x;
        }
        // Every glyph with a face is recorded as used, outline glyphs included. Only direct runs
        // add characters, and emplace keeps the first character met for a glyph.
        for (std::size_t i = 0; i < result.glyphs.size(); ++i) {
            if (!result.glyphs[i].face) continue;
            Face& face = *result.glyphs[i].face;
            face.used.insert(result.glyphs[i].id);
            if (result.direct && face.metrics) {
                const char32_t cp = codePoints[static_cast<qsizetype>(i)];
                face.unicode.emplace(result.glyphs[i].id, QString::fromUcs4(&cp, 1));
            }
        }
        return shaped.emplace(std::move(key), std::move(result)).first->second;
    }

    int ImageId(const std::shared_ptr<const QImage>& image, int& number) {
        if (auto found = images.find(image.get()); found != images.end()) {
            number = found->second.number;
            return found->second.id;
        }
        // Emptied whole at 64 images; image objects already written stay in the file.
        if (images.size() >= kImageCacheSize) images.clear();
        const bool alpha = image->hasAlphaChannel();
        // Converted to 8-bit RGB, with each scanline copied as width×3 bytes so that row padding
        // never reaches the stream.
        const QImage rgb = image->convertToFormat(QImage::Format_RGB888);
        QByteArray pixels;
        pixels.reserve(static_cast<qsizetype>(rgb.width()) * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y) {
            pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), static_cast<qsizetype>(rgb.width()) * 3);
        }
        const QByteArray size = "/Width " + QByteArray::number(rgb.width()) + "/Height " + QByteArray::number(rgb.height());
        int maskId = 0;
        // An alpha channel becomes a grayscale image, written first and then named as the colour
        // image's soft mask.
        if (alpha) {
            const QImage a = image->convertToFormat(QImage::Format_Alpha8);
            QByteArray mask;
            for (int y = 0; y < a.height(); ++y) mask.append(reinterpret_cast<const char*>(a.constScanLine(y)), a.width());
            maskId = NewId();
            Stream(maskId, "/Type/XObject/Subtype/Image" + size + "/ColorSpace/DeviceGray/BitsPerComponent 8", mask);
        }
        const int id = NewId();
        QByteArray dictionary = "/Type/XObject/Subtype/Image" + size + "/ColorSpace/DeviceRGB/BitsPerComponent 8";
        if (maskId) dictionary += "/SMask " + QByteArray::number(maskId) + " 0 R";
        Stream(id, dictionary, pixels);
        // The /Im number counts across the document; each page's resources pair it with the object
        // id.
        number = ++imageNumber;
        images.emplace(image.get(), ImageObject{image, id, number});
        return id;
    }

    // Outlines of glyphs from faces that cannot be embedded as TrueType.
    static void GlyphOutline(QByteArray& content, const Glyph& glyph, double x, double y, double size) {
        const QPainterPath path = glyph.face->raw.pathForGlyph(glyph.id);
        // Outlines come at the raw font's pixel size, so scaling by size over pixel size gives
        // points. y is subtracted because PDF's y axis runs up.
        const double scale = size / glyph.face->raw.pixelSize();
        auto point = [&](const QPointF& p) {
            Num(content, x + p.x() * scale);
            content += ' ';
            Num(content, y - p.y() * scale);
            content += ' ';
        };
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo()) {
                point(e);
                content += "m\n";
            } else if (e.isLineTo()) {
                point(e);
                content += "l\n";
            } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
                point(e);
                point(path.elementAt(i + 1));
                point(path.elementAt(i + 2));
                content += "c\n";
                i += 2;
            }
        }
        // All subpaths of the glyph are filled together with the nonzero rule.
        content += "f\n";
    }

    void Text(QByteArray& content, std::set<Face*>& pageFaces, const TextRun& run, double pageHeight) {
        if (run.text.empty()) return;
        const std::size_t index = Font(run.font);
        const FontEntry& entry = *fonts[index];
        const Shaped& text = Shape(index, run.text);
        const double size = entry.font.pointSizeF();
        double left = run.box.left * kPtPerMm;
        // The free room is the box width less the text width. In a 50 mm box (141.73 pt), a 40 pt
        // text moves 101.73 pt right when right-aligned, or 50.87 pt when centred.
        if (run.align != Align::Left) {
            const double free = run.box.width * kPtPerMm - text.width;
            left += run.align == Align::Right ? free : free / 2;
        }
        // The baseline lies one font ascent below the box's top.
        const double baseline = run.box.top * kPtPerMm + entry.metrics.ascent() * kPtPerDot;

        if (!text.direct) {
            const QString string = QString::fromUtf8(run.text.data(), static_cast<qsizetype>(run.text.size()));
            // A run that is not direct is wrapped in a marked span whose ActualText holds the
            // run's own characters, so copying or searching finds them. The EMC below closes it.
            content += "/Span<</ActualText<" + Utf16Hex(string) + ">>>BDC\n";
        }
        content += "BT\n";
        Face* current = nullptr;
        bool open = false;  // inside a TJ array
        double pen = 0;     // where the PDF pen stands, points from the run's left
        double penY = 0;
        auto close = [&] {
            if (open) content += ")]TJ\n";
            open = false;
        };
        for (const Glyph& glyph : text.glyphs) {
            // For a glyph that no font covers, the text object is left and a rectangle is stroked
            // in its slot. The rectangle is inset by a tenth, 80% of the slot wide and 0.7 of the
            // font size high. A new text object then starts.
            if (!glyph.face) {
                close();
                content += "ET\n0.5 w ";
                Num(content, left + glyph.x + glyph.box * 0.1);
                content += ' ';
                Num(content, pageHeight - baseline - glyph.y);
                content += ' ';
                Num(content, glyph.box * 0.8);
                content += ' ';
                Num(content, size * 0.7);
                content += " re S\nBT\n";
                // Clearing current makes the next shown glyph set both its font and its position
                // again.
                current = nullptr;
                continue;
            }
            // A face without TrueType metrics is filled as an outline between text objects.
            if (!glyph.face->metrics) {
                close();
                content += "ET\n";
                GlyphOutline(content, glyph, left + glyph.x, pageHeight - baseline - glyph.y, size);
                content += "BT\n";
                current = nullptr;
                continue;
            }
            const double advance = Advance(glyph);
            // A new TJ array with an absolute Tm starts when the face changes, when the glyph
            // leaves the array's baseline by more than 0.01 pt, or when no array is open. Tf is
            // issued only when the face changes.
            if (glyph.face != current || std::abs(glyph.y - penY) > 0.01 || !open) {
                close();
                if (glyph.face != current) {
                    content += "/F" + QByteArray::number(glyph.face->number) + ' ';
                    Num(content, size);
                    content += " Tf\n";
                    current = glyph.face;
                    pageFaces.insert(glyph.face);
                }
                content += "1 0 0 1 ";
                Num(content, left + glyph.x);
                content += ' ';
                Num(content, pageHeight - baseline - glyph.y);
                content += " Tm[(";
                open = true;
                pen = glyph.x;
                penY = glyph.y;
            } else {
                // Drift is in thousandths of an em, the unit of a TJ number. At 10 pt, a pen at
                // 20.30 pt and a glyph at 20.25 pt give 5, which reaches kMaxDrift, so 5 is
                // written and moves the pen back 0.05 pt.
                const double drift = (pen - glyph.x) * 1000.0 / size;
                if (std::abs(drift) >= kMaxDrift) {
                    content += ')';
                    Num(content, drift);
                    content += '(';
                    pen = glyph.x;
                }
            }
            Code(content, glyph.id);
            // The pen advances by the glyph's width from the widths array, as a reader moves it.
            pen += advance * size / 1000.0;
        }
        close();
        // A reader takes a run's text only from text it shows: an invisible
        // space carries the text of a run drawn all as boxes or outlines.
        if (!text.direct && !text.anyText) {
            // When the run's font has no TrueType face, no space is written.
            if (Face* face = FaceOf(QRawFont::fromFont(entry.font)); face && face->metrics) {
                const QList<quint32> space = face->raw.glyphIndexesForString(QStringLiteral(" "));
                // A face with no space glyph falls back to glyph 0.
                const std::uint16_t id = space.isEmpty() ? 0 : static_cast<std::uint16_t>(space[0]);
                face->used.insert(id);
                pageFaces.insert(face);
                content += "/F" + QByteArray::number(face->number) + ' ';
                Num(content, size);
                // Rendering mode 3 shows nothing; the trailing 0 Tr restores normal filling.
                content += " Tf 3 Tr 1 0 0 1 ";
                Num(content, left);
                content += ' ';
                Num(content, pageHeight - baseline);
                content += " Tm<" + Hex4(id) + ">Tj 0 Tr\n";
            }
        }
        content += "ET\n";
        if (!text.direct) content += "EMC\n";

        if (run.font.underline) {
            // The underline sits at the font's underline position relative to the baseline. It is
            // at least 0.1 pt thick, spans the run's width with butt caps, and is drawn inside q/Q
            // so the pen width does not carry on.
            const double position = baseline + entry.metrics.underlinePos() * kPtPerDot;
            content += "q 0 J ";
            Num(content, std::max(entry.metrics.lineWidth() * kPtPerDot, 0.1));
            content += " w ";
            Num(content, left);
            content += ' ';
            Num(content, pageHeight - position);
            content += " m ";
            Num(content, left + text.width);
            content += ' ';
            Num(content, pageHeight - position);
            content += " l S Q\n";
        }
    }

    void Add(const Page& page) {
        // The header goes out before the first page, so the first object's offset follows it.
        Start();
        const double width = page.width * kPtPerMm, height = page.height * kPtPerMm;
        QByteArray content;
        std::map<int, int> pageImages;  // /Im number -> object
        for (const auto& item : page.images) {
            // Null and empty images are skipped.
            if (!item.image || item.image->isNull()) continue;
            int number = 0;
            const int id = ImageId(item.image, number);
            // An image drawn twice on a page is listed once in its resources.
            pageImages[number] = id;
            content += "q ";
            // The cm matrix stretches the image's unit square to the box and moves it to the box's
            // bottom-left, with y flipped to PDF's upward axis.
            Num(content, item.box.width * kPtPerMm);
            content += " 0 0 ";
            Num(content, item.box.height * kPtPerMm);
            content += ' ';
            Num(content, item.box.left * kPtPerMm);
            content += ' ';
            Num(content, height - item.box.Bottom() * kPtPerMm);
            content += " cm /Im" + QByteArray::number(number) + " Do Q\n";
        }
        if (!page.lines.empty()) {
            content += "0 J\n";
            // -1 matches no width, so the first line always sets one; later lines set it only when
            // it changes.
            double penWidth = -1;
            for (const auto& line : page.lines) {
                if (line.penWidth != penWidth) {
                    penWidth = line.penWidth;
                    Num(content, penWidth);
                    content += " w\n";
                }
                Num(content, line.x1 * kPtPerMm);
                content += ' ';
                Num(content, height - line.y1 * kPtPerMm);
                content += " m ";
                Num(content, line.x2 * kPtPerMm);
                content += ' ';
                Num(content, height - line.y2 * kPtPerMm);
                content += " l S\n";
            }
        }
        std::set<Face*> pageFaces;
        // Text comes last, so it is drawn over images and lines.
        for (const auto& run : page.texts) Text(content, pageFaces, run, height);

        const int contentId = NewId();
        // The content stream is written before the page object that refers to it. The resources
        // list only the faces and images this page used.
        Stream(contentId, "", content);
        QByteArray resources = "<<";
        if (!pageFaces.empty()) {
            resources += "/Font<<";
            for (Face* face : pageFaces) {
                resources += "/F" + QByteArray::number(face->number) + ' ' + QByteArray::number(face->fontId) + " 0 R";
            }
            resources += ">>";
        }
        if (!pageImages.empty()) {
            resources += "/XObject<<";
            for (const auto& [number, id] : pageImages) {
                resources += "/Im" + QByteArray::number(number) + ' ' + QByteArray::number(id) + " 0 R";
            }
            resources += ">>";
        }
        resources += ">>";
        const int pageId = NewId();
        QByteArray body = "<</Type/Page/Parent 2 0 R/MediaBox[0 0 ";
        Num(body, width);
        body += ' ';
        Num(body, height);
        // Parent 2 is the page tree, written by End.
        body += "]/Resources" + resources + "/Contents " + QByteArray::number(contentId) + " 0 R>>";
        Object(pageId, body);
        pageIds.push_back(pageId);
    }

    void WriteFace(const Face& face) {
        const TrueTypeMetrics& m = *face.metrics;
        // Converts design units to thousandths of an em, rounded: 1638 units of a 2048-unit em
        // give 800.
        auto units = [&](double v) { return QByteArray::number(qRound(v * 1000.0 / m.unitsPerEm)); };
        // A subset's name carries a tag of six capitals, made from its glyphs.
        QCryptographicHash hash(QCryptographicHash::Sha1);
        // The tag depends only on the used glyph ids: each of the first six SHA-1 bytes, modulo
        // 26, gives a letter from A to Z.
        for (std::uint16_t id : face.used) hash.addData(QByteArrayView(Hex4(id)));
        const QByteArray digest = hash.result();
        QByteArray tag;
        for (int i = 0; i < 6; ++i) tag.append(static_cast<char>('A' + static_cast<unsigned char>(digest[i]) % 26));
        const QByteArray name = tag + '+' + NameToken(face.name);

        // The subset keeps just the used glyphs; a face that cannot be subset throws and ends the
        // document.
        auto subset = SubsetTrueType([&](const char* t) { return face.raw.fontTable(t); }, face.used);
        if (!subset) throw std::runtime_error("cannot embed the font " + face.name.toStdString());
        const int fileId = NewId(), descriptorId = NewId(), cidId = NewId(), mapId = NewId();
        Stream(fileId, "/Length1 " + QByteArray::number(subset->size()), *subset);

        // 32 marks the face nonsymbolic; 1 is added for fixed pitch and 64 for a nonzero italic
        // angle, so an italic monospaced face gives 97.
        int flags = 32;  // nonsymbolic
        if (m.fixedPitch) flags |= 1;
        if (m.italicAngle != 0) flags |= 64;
        QByteArray descriptor = "<</Type/FontDescriptor/FontName/" + name + "/Flags " + QByteArray::number(flags) +
                                "/FontBBox[" + units(m.xMin) + ' ' + units(m.yMin) + ' ' + units(m.xMax) + ' ' +
                                units(m.yMax) + "]/ItalicAngle ";
        Num(descriptor, m.italicAngle);
        descriptor += "/Ascent " + units(m.ascent) + "/Descent " + units(m.descent) + "/CapHeight " +
                      units(m.capHeight) + "/StemV 80/FontFile2 " + QByteArray::number(fileId) + " 0 R>>";
        Object(descriptorId, descriptor);

        QByteArray widths = "[";
        // Each used glyph gets its own "id[width]" entry; DW 0 covers all others.
        for (std::uint16_t id : face.used) {
            const double advance = id < m.advances.size() ? m.advances[id] : 0;
            widths += QByteArray::number(id) + '[' + units(advance) + ']';
        }
        widths += ']';
        // CIDToGIDMap Identity makes the two-byte codes written by Code equal to glyph ids.
        Object(cidId, "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + name +
                          "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor " +
                          QByteArray::number(descriptorId) + " 0 R/CIDToGIDMap/Identity/DW 0/W" + widths + ">>");

        QByteArray map =
            "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
            "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
            "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
        auto entry = face.unicode.begin();
        while (entry != face.unicode.end()) {
            QByteArray block;
            int count = 0;
            // bfchar blocks hold at most 100 entries, so the map is written in blocks of up to
            // 100. The byte order mark is cut from each character's hex.
            for (; entry != face.unicode.end() && count < 100; ++entry, ++count) {
                block += '<' + Hex4(entry->first) + "><" + Utf16Hex(entry->second).mid(4) + ">\n";
            }
            map += QByteArray::number(count) + " beginbfchar\n" + block + "endbfchar\n";
        }
        map += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
        Stream(mapId, "", map);

        // Written to the number reserved when the face was made, which page resources have cited
        // all along.
        Object(face.fontId, "<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts[" +
                                QByteArray::number(cidId) + " 0 R]/ToUnicode " + QByteArray::number(mapId) + " 0 R>>");
    }

    void End() {
        if (finished) return;
        finished = true;
        // A document without pages gets one default Page.
        if (pageIds.empty()) {
            Page blank;
            Add(blank);
        }
        // Fonts are written only now, once every page's glyphs are known.
        for (const auto& face : faces) {
            if (face->metrics) WriteFace(*face);
        }
        QByteArray kids;
        kids.reserve(static_cast<qsizetype>(pageIds.size()) * 8);
        for (int id : pageIds) kids += QByteArray::number(id) + " 0 R ";
        Object(kPages, "<</Type/Pages/Count " + QByteArray::number(static_cast<qsizetype>(pageIds.size())) + "/Kids[" +
                           kids + "]>>");
        Object(kCatalog, "<</Type/Catalog/Pages 2 0 R>>");
        // The creation date is in UTC, written with a trailing Z.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QByteArray info = "<</Creator<" + Utf16Hex(QStringLiteral("payslip")) + ">/Producer<" +
                          Utf16Hex(QStringLiteral("payslip")) + ">/CreationDate(D:" +
                          now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
        if (!title.isEmpty()) info += "/Title<" + Utf16Hex(title) + '>';
        info += ">>";
        Object(kInfo, info);

        // startxref must point at the xref keyword, so the position is taken before any of the
        // table is written.
        const qint64 xref = position;
        QByteArray table = "xref\n0 " + QByteArray::number(static_cast<qsizetype>(offsets.size())) + "\n";
        table += "0000000000 65535 f \n";
        char line[24];
        // Each entry is exactly 20 bytes: a ten-digit offset, generation 00000, n, and a
        // two-character line end.
        for (std::size_t id = 1; id < offsets.size(); ++id) {
            std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offsets[id]));
            table += line;
            // Written out at 64 KiB, so the whole table is never held at once.
            if (table.size() > (1 << 16)) {
                Write(table);
                table.clear();
            }
        }
        // The file identifier is an MD5 of the title, the creation time to the millisecond and the
        // page count. It is given twice, as both the first and the current id.
        const QByteArray id =
            QCryptographicHash::hash(title.toUtf8() + now.toString(Qt::ISODateWithMs).toLatin1() +
                                         QByteArray::number(static_cast<qsizetype>(pageIds.size())),
                                     QCryptographicHash::Md5)
                .toHex();
        table += "trailer\n<</Size " + QByteArray::number(static_cast<qsizetype>(offsets.size())) +
                 "/Root 1 0 R/Info 3 0 R/ID[<" + id + "><" + id + ">]>>\nstartxref\n" + QByteArray::number(xref) +
                 "\n%%EOF\n";
        Write(table);
        // A QSaveFile replaces its target only on commit, and a device or pipe is flushed and
        // closed. A caller's QIODevice leaves file null and stays open.
        if (auto* save = dynamic_cast<QSaveFile*>(file.get())) {
            if (!save->commit()) throw std::runtime_error("cannot write " + where + ": " + save->errorString().toStdString());
        } else if (file) {
            if (!file->flush()) throw std::runtime_error("cannot write " + where + ": " + file->errorString().toStdString());
            file->close();
        }
    }
};

DirectPdfSink::DirectPdfSink(const std::string& path) : impl_(std::make_unique<Impl>()) {
    RequireGuiApplication();
    // A render that fails or is stopped leaves the file that was there: the
    // pages go to a temporary file that replaces it when the document ends.
    // Devices and pipes are written as they are.
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (!info.exists() || info.isFile()) impl_->file = std::make_unique<QSaveFile>(name);
    else impl_->file = std::make_unique<QFile>(name);
    // Truncate empties a device opened directly, while a QSaveFile touches its target only at
    // commit.
    if (!impl_->file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("cannot write " + path + ": " + impl_->file->errorString().toStdString());
    }
    impl_->out = impl_->file.get();
    impl_->where = path;
}

DirectPdfSink::DirectPdfSink(QIODevice& device) : impl_(std::make_unique<Impl>()) {
    RequireGuiApplication();
    // The device belongs to the caller and is used as it is given; error messages name it "the
    // PDF".
    impl_->out = &device;
    impl_->where = "the PDF";
}

DirectPdfSink::~DirectPdfSink() = default;

void DirectPdfSink::SetTitle(const std::string& title) { impl_->title = QString::fromStdString(title); }
void DirectPdfSink::AddPage(const Page& page) { impl_->Add(page); }
void DirectPdfSink::Finish() { impl_->End(); }
// Counts the pages written so far; the blank page End adds to an empty document counts only after
// Finish.
int DirectPdfSink::PageCount() const { return static_cast<int>(impl_->pageIds.size()); }

}  // namespace report
