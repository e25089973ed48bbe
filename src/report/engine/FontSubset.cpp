/*
 * Reads the metrics a PDF font needs from a TrueType face and builds a smaller font file that
 * holds only chosen glyphs. Every table read goes through Reader, which answers nullopt past the
 * end, so malformed tables become nullopt results instead of reads outside the data.
 * SubsetTrueType finds glyph bounds with ReadGlyphs and follows composite glyphs with
 * AddComponents. It then rewrites glyf and loca with empty entries for dropped glyphs and writes a
 * new table directory with checksums. Last, once every byte is in place, it patches head's
 * checkSumAdjustment.
 */
#include "report/engine/FontSubset.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>

namespace report {
namespace {

// Big-endian reads that answer nullopt past the end, so a damaged table
// never reads outside its bytes.
class Reader {
public:
    // Holds a reference, so the array must outlive the Reader; each Reader here reads a named
    // local or parameter.
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}
    // Rejects negative offsets and sizes; for a 10-byte array U32(6) is in range and U32(7) is
    // not.
    bool Has(qsizetype offset, qsizetype size) const { return offset >= 0 && size >= 0 && offset + size <= bytes_.size(); }
    std::optional<std::uint16_t> U16(qsizetype offset) const {
        if (!Has(offset, 2)) return std::nullopt;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.constData() + offset);
        return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
    }
    std::optional<std::int16_t> I16(qsizetype offset) const {
        auto v = U16(offset);
        if (!v) return std::nullopt;
        // Reinterprets the same two bytes as signed, so 0xFFFE reads as -2.
        return static_cast<std::int16_t>(*v);
    }
    std::optional<std::uint32_t> U32(qsizetype offset) const {
        if (!Has(offset, 4)) return std::nullopt;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.constData() + offset);
        return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
               static_cast<std::uint32_t>(p[2]) << 8 | p[3];
    }

private:
    const QByteArray& bytes_;
};

// Appends big-endian, high byte first, the byte order of every TrueType field.
void PutU16(QByteArray& out, std::uint16_t v) {
    out.append(static_cast<char>(v >> 8));
    out.append(static_cast<char>(v & 0xff));
}

void PutU32(QByteArray& out, std::uint32_t v) {
    PutU16(out, static_cast<std::uint16_t>(v >> 16));
    PutU16(out, static_cast<std::uint16_t>(v & 0xffff));
}

// Overwrites bytes already present; the caller keeps offset + 1 (offset + 3 for SetU32) inside the
// array.
void SetU16(QByteArray& out, qsizetype offset, std::uint16_t v) {
    out[offset] = static_cast<char>(v >> 8);
    out[offset + 1] = static_cast<char>(v & 0xff);
}

void SetU32(QByteArray& out, qsizetype offset, std::uint32_t v) {
    SetU16(out, offset, static_cast<std::uint16_t>(v >> 16));
    SetU16(out, offset + 2, static_cast<std::uint16_t>(v & 0xffff));
}

// Sums big-endian 32-bit words with wrap-around, padding a short last word with zero bytes: the
// bytes 01 02 03 04 05 add 0x01020304 and 0x05000000.
std::uint32_t CheckSum(const QByteArray& data) {
    std::uint32_t sum = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    for (qsizetype i = 0; i < data.size(); i += 4) {
        std::uint32_t word = 0;
        for (int k = 0; k < 4; ++k) word = word << 8 | (i + k < data.size() ? p[i + k] : 0);
        sum += word;
    }
    return sum;
}

struct Glyphs {
    std::vector<std::uint32_t> offsets;  // numGlyphs + 1 offsets into glyf
    const QByteArray* glyf = nullptr;

    // Zero glyphs when no offsets were read, else one fewer than the offsets, as each glyph ends
    // where the next begins.
    std::size_t Count() const { return offsets.empty() ? 0 : offsets.size() - 1; }
    // The glyph's bytes, empty for a blank glyph, nullopt when out of range.
    std::optional<QByteArray> Data(std::uint16_t id) const {
        if (id >= Count()) return std::nullopt;
        const std::uint32_t from = offsets[id], to = offsets[id + 1];
        // A decreasing pair or an end past glyf counts as out of range; equal offsets give the
        // empty array of a blank glyph.
        if (to < from || to > static_cast<std::uint32_t>(glyf->size())) return std::nullopt;
        return glyf->mid(from, to - from);
    }
};

std::optional<Glyphs> ReadGlyphs(const QByteArray& head, const QByteArray& maxp, const QByteArray& loca,
                                 const QByteArray& glyf) {
    // head offset 50 selects the loca format and maxp offset 4 holds the glyph count; for N
    // glyphs, N + 1 offsets are read.
    const auto longOffsets = Reader(head).I16(50);
    const auto count = Reader(maxp).U16(4);
    if (!longOffsets || !count) return std::nullopt;
    Glyphs glyphs;
    glyphs.glyf = &glyf;
    Reader r(loca);
    for (std::uint32_t i = 0; i <= *count; ++i) {
        if (*longOffsets) {
            auto v = r.U32(static_cast<qsizetype>(i) * 4);
            if (!v) return std::nullopt;
            glyphs.offsets.push_back(*v);
        } else {
            auto v = r.U16(static_cast<qsizetype>(i) * 2);
            if (!v) return std::nullopt;
            // Short offsets are stored halved, so a stored 0x0010 means byte 32 of glyf.
            glyphs.offsets.push_back(static_cast<std::uint32_t>(*v) * 2);
        }
    }
    return glyphs;
}

// Adds the components of a composite glyph (and theirs) to the set.
bool AddComponents(const Glyphs& glyphs, std::uint16_t id, std::set<std::uint16_t>& used, int depth = 0) {
    // The depth limit ends the walk with failure when composites refer to each other in a loop.
    if (depth > 16) return false;  // a loop of composites
    auto data = glyphs.Data(id);
    if (!data) return false;
    Reader r(*data);
    auto contours = r.I16(0);
    // A glyph with zero or more contours is simple and has no components; only a negative count
    // marks a composite.
    if (!contours || *contours >= 0) return true;
    constexpr std::uint16_t kWords = 0x0001, kScale = 0x0008, kMore = 0x0020, kXYScale = 0x0040, kTwoByTwo = 0x0080;
    // Component records start after the ten-byte glyph header, which holds the contour count and
    // the bounding box.
    qsizetype at = 10;
    for (;;) {
        auto flags = r.U16(at);
        auto component = r.U16(at + 2);
        if (!flags || !component) return false;
        // Recurses only for a component not yet in the set, so a part shared by several glyphs is
        // read once; any failure below aborts the whole walk.
        if (used.insert(*component).second && !AddComponents(glyphs, *component, used, depth + 1)) return false;
        // Skips flags, glyph id and the two arguments (words or bytes, chosen by kWords), then the
        // transform: one scale, separate x and y scales, or a two-by-two matrix.
        at += 4 + ((*flags & kWords) ? 4 : 2);
        if (*flags & kScale) at += 2;
        else if (*flags & kXYScale) at += 4;
        else if (*flags & kTwoByTwo) at += 8;
        if (!(*flags & kMore)) return true;
    }
}

}  // namespace

// Fields of head, hhea and maxp are required, and a zero unitsPerEm or zero metric count rejects
// the face; OS/2 and post are optional and leave the defaults when absent or short.
std::optional<TrueTypeMetrics> ReadTrueTypeMetrics(const FontTableReader& table) {
    const QByteArray head = table("head"), hhea = table("hhea"), maxp = table("maxp"), hmtx = table("hmtx");
    if (table("glyf").isEmpty() || table("loca").isEmpty()) return std::nullopt;
    Reader h(head), hh(hhea), m(maxp), hm(hmtx);
    auto units = h.U16(18);
    auto xMin = h.I16(36), yMin = h.I16(38), xMax = h.I16(40), yMax = h.I16(42);
    auto ascent = hh.I16(4), descent = hh.I16(6);
    auto metricsCount = hh.U16(34);
    auto glyphCount = m.U16(4);
    if (!units || *units == 0 || !xMin || !yMin || !xMax || !yMax || !ascent || !descent || !metricsCount ||
        *metricsCount == 0 || !glyphCount) {
        return std::nullopt;
    }
    TrueTypeMetrics metrics;
    metrics.unitsPerEm = *units;
    metrics.xMin = *xMin, metrics.yMin = *yMin, metrics.xMax = *xMax, metrics.yMax = *yMax;
    metrics.ascent = *ascent, metrics.descent = *descent;
    // Cap height starts as the ascent and is replaced only by a positive value from an OS/2 table
    // of version 2 or later.
    metrics.capHeight = *ascent;
    const QByteArray os2 = table("OS/2");
    Reader o(os2);
    if (auto version = o.U16(0); version && *version >= 2) {
        if (auto cap = o.I16(88); cap && *cap > 0) metrics.capHeight = *cap;
    }
    const QByteArray post = table("post");
    Reader p(post);
    // The angle is a signed 16.16 fixed-point number: 0xFFF40000 becomes -12.0.
    if (auto angle = p.U32(4)) metrics.italicAngle = static_cast<std::int32_t>(*angle) / 65536.0;
    if (auto fixed = p.U32(12)) metrics.fixedPitch = *fixed != 0;
    std::uint16_t last = 0;
    // hmtx holds metricsCount four-byte entries and later glyphs repeat the last advance, so 5
    // glyphs with 3 entries read a0, a1, a2, a2, a2.
    for (std::uint32_t i = 0; i < *glyphCount; ++i) {
        if (i < *metricsCount) {
            auto advance = hm.U16(static_cast<qsizetype>(i) * 4);
            if (!advance) return std::nullopt;
            last = *advance;
        }
        metrics.advances.push_back(last);
    }
    return metrics;
}

std::optional<QByteArray> SubsetTrueType(const FontTableReader& table, const std::set<std::uint16_t>& wanted) {
    QByteArray head = table("head");
    const QByteArray maxp = table("maxp"), loca = table("loca"), glyf = table("glyf");
    // The header must reach byte 54 because the subset rewrites offsets 8 and 50 in it.
    if (head.size() < 54) return std::nullopt;
    auto glyphs = ReadGlyphs(head, maxp, loca, glyf);
    if (!glyphs || glyphs->Count() == 0) return std::nullopt;

    // Glyph 0 is always kept; requested ids at or beyond the glyph count are dropped without
    // error.
    std::set<std::uint16_t> used{0};
    for (std::uint16_t id : wanted) {
        if (id < glyphs->Count()) used.insert(id);
    }
    // Iterates over a copy because AddComponents inserts into used while the loop runs.
    for (std::uint16_t id : std::set<std::uint16_t>(used)) {
        if (!AddComponents(*glyphs, id, used)) return std::nullopt;
    }

    // Unused glyphs become empty, so every kept glyph keeps its index.
    QByteArray newGlyf, newLoca;
    for (std::uint16_t id = 0; id < glyphs->Count(); ++id) {
        // The start offset is written before the skip, so a dropped glyph starts where the next
        // glyph does and spans zero bytes.
        PutU32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
        if (!used.count(id)) continue;
        auto data = glyphs->Data(id);
        if (!data) return std::nullopt;
        // Each kept glyph is padded to a multiple of four bytes, so every loca offset stays
        // aligned.
        newGlyf.append(*data);
        while (newGlyf.size() % 4) newGlyf.append('\0');
    }
    // The final entry closes the last glyph, giving Count() + 1 offsets, the shape ReadGlyphs
    // expects.
    PutU32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));

    SetU32(head, 8, 0);   // checkSumAdjustment, set below
    SetU16(head, 50, 1);  // long loca offsets

    std::map<std::string, QByteArray> tables;
    tables["head"] = head;
    tables["glyf"] = newGlyf;
    tables["loca"] = newLoca;
    // Optional tables are copied unchanged when present; hhea, maxp and hmtx must be present or
    // the subset fails.
    for (const char* tag : {"hhea", "maxp", "hmtx", "cvt ", "fpgm", "prep", "OS/2", "name"}) {
        QByteArray bytes = table(tag);
        if (!bytes.isEmpty()) tables[tag] = bytes;
    }
    for (const char* tag : {"hhea", "maxp", "hmtx"}) {
        if (!tables.count(tag)) return std::nullopt;
    }
    // Glyph names are not needed to draw: a version 3 post table has none.
    QByteArray post = table("post");
    // Keeps only the 32-byte post header, relabelled as version 3; a shorter post table is left
    // out.
    if (post.size() >= 32) {
        post.truncate(32);
        SetU32(post, 0, 0x00030000);
        tables["post"] = post;
    }

    // entrySelector ends as the largest e with 2^e not above count: for 12 tables it stops at 3,
    // giving searchRange 8 * 16 = 128 and rangeShift 12 * 16 - 128 = 64.
    const auto count = static_cast<std::uint16_t>(tables.size());
    std::uint16_t entrySelector = 0;
    while ((2u << entrySelector) <= count) ++entrySelector;
    const std::uint16_t searchRange = static_cast<std::uint16_t>((1u << entrySelector) * 16);

    QByteArray font;
    PutU32(font, 0x00010000);
    PutU16(font, count);
    PutU16(font, searchRange);
    PutU16(font, entrySelector);
    PutU16(font, static_cast<std::uint16_t>(count * 16 - searchRange));
    // Table data starts after the 12-byte header and one 16-byte entry per table, 204 bytes for 12
    // tables; each offset then grows by the table's size rounded up to four.
    qsizetype offset = 12 + 16 * count;
    qsizetype headOffset = 0;
    for (const auto& [tag, bytes] : tables) {  // std::map keeps the tags sorted, as the directory must be
        // Each tag string has exactly four characters, so four bytes copy the whole tag.
        font.append(tag.c_str(), 4);
        PutU32(font, CheckSum(bytes));
        PutU32(font, static_cast<std::uint32_t>(offset));
        PutU32(font, static_cast<std::uint32_t>(bytes.size()));
        if (tag == "head") headOffset = offset;
        offset += (bytes.size() + 3) / 4 * 4;
    }
    // Tables are written in the directory's order, each padded to four bytes, so the offsets
    // computed above match.
    for (const auto& [tag, bytes] : tables) {
        font.append(bytes);
        while (font.size() % 4) font.append('\0');
    }
    // head's adjustment was zeroed before its directory checksum and this whole-file sum were
    // taken; it is then set so that the whole file sums to the constant the TrueType format fixes.
    SetU32(font, headOffset + 8, 0xB1B0AFBAu - CheckSum(font));
    return font;
}

}  // namespace report
