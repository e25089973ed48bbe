#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace report {

// What a PDF font descriptor and width array need from a TrueType face.
struct TrueTypeMetrics {
    int unitsPerEm = 1000;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // head's bounding box
    int ascent = 0, descent = 0;                 // hhea
    int capHeight = 0;                           // OS/2, else the ascent
    double italicAngle = 0;                      // post
    bool fixedPitch = false;
    std::vector<std::uint16_t> advances;         // per glyph, font units
};

// Reads a face's table by tag ("head", "glyf"...); an empty array when the
// face has no such table.
using FontTableReader = std::function<QByteArray(const char* tag)>;

// nullopt when the face is not a TrueType-outline face (no glyf or loca) or
// its tables are malformed.
std::optional<TrueTypeMetrics> ReadTrueTypeMetrics(const FontTableReader& table);

// A TrueType font file holding only the given glyphs (with glyph 0 and the
// parts of composite glyphs), every glyph keeping its index so that text
// written with the full face's glyph ids draws from the subset. Hinting
// programs are kept; the character map is left out, as a PDF addresses
// glyphs by id. nullopt when the tables are malformed.
std::optional<QByteArray> SubsetTrueType(const FontTableReader& table, const std::set<std::uint16_t>& glyphs);

}  // namespace report
