/*
 * Handles UTF-8 text by code point without decoding it. NextChar steps over continuation bytes,
 * and CharCount and CharOffset build on it, so the padding, fitting, substring and replacing
 * routines can turn character counts into byte offsets. Padding encodes the fill character once
 * and repeats the encoded bytes. Trimming and case mapping look only at single ASCII bytes, which
 * never occur inside a multi-byte sequence, so other characters pass through untouched.
 */
#include "util/Text.h"

#include <array>
#include <stdexcept>

namespace util {

namespace {

bool IsContinuationByte(char c) {
    // Continuation bytes have the form 10xxxxxx, so masking the top two bits must leave exactly
    // 0x80.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset of the character that follows the one starting at pos.
std::size_t NextChar(std::string_view text, std::size_t pos) {
    // This always moves at least one byte, so every loop that calls it ends, even on a text that
    // starts with continuation bytes.
    ++pos;
    while (pos < text.size() && IsContinuationByte(text[pos])) ++pos;
    return pos;
}

// Byte offset where the character with 0-based index `index` starts, or
// text.size() when the text has fewer characters.
std::size_t CharOffset(std::string_view text, std::size_t index) {
    std::size_t pos = 0;
    // For example, "Zoë" is the bytes Z, o, C3, AB. Index 2 gives offset 2, index 3 gives 4, and
    // index 5 also stops at 4, the text's size.
    while (index > 0 && pos < text.size()) {
        pos = NextChar(text, pos);
        --index;
    }
    return pos;
}

std::string EncodeUtf8(char32_t c) {
    // Surrogates and values above U+10FFFF have no UTF-8 form, so they are refused here.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        throw std::invalid_argument("Fill character is not a Unicode scalar value");
    }
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // For example, U+00EB gives 0xC0|(0xEB>>6) = 0xC3 followed by 0x80|0x2B = 0xAB.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string out;
    // Reserving the final byte count up front avoids regrowing the string on each append.
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Fill needed to bring text to width, or empty when it is wide enough.
std::string Padding(std::string_view text, int width, char32_t fill) {
    const std::size_t length = CharCount(text);
    // This returns before the fill is encoded, so an unencodable fill only throws when padding is
    // actually needed.
    if (width <= 0 || length >= static_cast<std::size_t>(width)) return {};
    return Repeat(EncodeUtf8(fill), static_cast<std::size_t>(width) - length);
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::size_t CharCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos = NextChar(text, pos)) ++count;
    return count;
}

std::string TrimLeftBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimRightBlanks(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string TrimBlanks(std::string_view text) {
    return TrimLeftBlanks(TrimRightBlanks(text));
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "\n";
        out += lines[i];
    }
    return out;
}

std::string PadLeft(std::string_view text, int width, char32_t fill) {
    return Padding(text, width, fill) + std::string(text);
}

std::string PadRight(std::string_view text, int width, char32_t fill) {
    return std::string(text) + Padding(text, width, fill);
}

std::string FitWidth(std::string_view text, int width, char side) {
    // A negative width acts as 0, so any non-empty text comes back empty.
    if (width < 0) width = 0;
    const std::size_t length = CharCount(text);
    // For example, "Zoë" at width 2 is cut to "Zo" through CharOffset. At width 5 with side 'L',
    // it becomes two blanks followed by "Zoë".
    if (length > static_cast<std::size_t>(width)) {
        return std::string(text.substr(0, CharOffset(text, static_cast<std::size_t>(width))));
    }
    return side == 'R' ? PadRight(text, width, U' ') : PadLeft(text, width, U' ');
}

std::string SubText(std::string_view text, int start, int count) {
    if (start < 1) start = 1;
    if (count <= 0) return {};
    // If start lies past the end, begin equals the size and rest is empty. For example, "Zoë" with
    // start 2 and count 5 gives begin 1, rest "oë", and a cut at offset 3 that returns "oë".
    const std::size_t begin = CharOffset(text, static_cast<std::size_t>(start) - 1);
    const std::string_view rest = text.substr(begin);
    return std::string(rest.substr(0, CharOffset(rest, static_cast<std::size_t>(count))));
}

std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement) {
    const std::size_t inputLength = CharCount(text);
    // The character count is taken up front because the final cut needs it.
    if (inputLength <= 1 || search.empty()) return std::string(text);
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Offsets are always on character starts, so a byte match of a whole
        // UTF-8 search text is a character match.
        if (text.substr(pos, search.size()) == search) {
            out += replacement;
            pos += search.size();
        } else {
            const std::size_t next = NextChar(text, pos);
            out += text.substr(pos, next - pos);
            pos = next;
        }
    }
    // For example, replacing "a" with "xyz" in "ab" builds "xyzb" and then cuts it to 2
    // characters, which gives "xy".
    out.resize(CharOffset(out, inputLength));
    return out;
}

std::string MonthAbbrev(int month, const std::string& unchanged) {
    static constexpr std::array<const char*, 12> kNames = {
        "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // Out-of-range months, including 0 and negatives, return the caller's text as it was given.
    if (month < 1 || month > 12) return unchanged;
    return kNames[static_cast<std::size_t>(month - 1)];
}

std::string ToUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Lengths are compared in bytes. This is enough because only ASCII letters are folded, and
    // folding never changes a byte's width.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

}  // namespace util
