#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by the build, the report and the pay advices.
// Texts are UTF-8; widths, positions and lengths count code points, so a
// name such as "Zoë" is three characters wide. A "blank" is U+0020 only:
// tabs and other white space are kept by the trimming routines.
namespace util {

// Number of code points. Bytes of a malformed sequence count one each.
std::size_t CharCount(std::string_view text);

std::string TrimLeftBlanks(std::string_view text);
std::string TrimRightBlanks(std::string_view text);
std::string TrimBlanks(std::string_view text);

// The lines one below the other ("\n" between them), as statements are written.
std::string JoinLines(const std::vector<std::string>& lines);

// Prepends (PadLeft) or appends (PadRight) fill up to width characters; a
// text already that wide or wider comes back unchanged.
std::string PadLeft(std::string_view text, int width, char32_t fill);
std::string PadRight(std::string_view text, int width, char32_t fill);

// Exactly width characters: blanks on the right when side is 'R', on the left
// for any other side; a longer text keeps its first width characters.
std::string FitWidth(std::string_view text, int width, char side);

// count characters from the 1-based position start; fewer when the text ends
// first, empty when start lies beyond the end. A start below 1 counts as 1.
std::string SubText(std::string_view text, int start, int count);

// Replaces every occurrence of search, left to right without overlap. The
// result never grows: it is cut to the input's length in characters. A text of
// at most one character, or an empty search, comes back unchanged.
std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement);

// "JAN".."DEC" for 1..12; any other month returns unchanged (the caller's text).
std::string MonthAbbrev(int month, const std::string& unchanged);

// ASCII-only case mapping for names and codes; other bytes pass through.
std::string ToUpperAscii(std::string_view text);
std::string ToLowerAscii(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace util
