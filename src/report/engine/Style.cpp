/*
 * Turns the compact style text of the layout tables into a Style, word by word. Five one-letter
 * words set bold, italic, underline, right or centred, and every other word must be a positive
 * number, taken as the font size.
 */
#include "report/engine/Style.h"

#include <charconv>
#include <stdexcept>

namespace report {

// A null pointer reads as empty text, so it gives the default style.
Style::Style(const char* compact) : Style(Parse(compact ? compact : "")) {}

Style Style::Parse(std::string_view compact) {
    Style style;
    std::size_t pos = 0;
    while (pos < compact.size()) {
        if (compact[pos] == ' ') {
            ++pos;
            continue;
        }
        std::size_t end = compact.find(' ', pos);
        if (end == std::string_view::npos) end = compact.size();
        std::string_view word = compact.substr(pos, end - pos);
        pos = end;
        // Later words override earlier ones: "8 R C" centres, and a second number replaces the
        // first size.
        if (word == "b") {
            style.font.bold = true;
        } else if (word == "i") {
            style.font.italic = true;
        } else if (word == "u") {
            style.font.underline = true;
        } else if (word == "R") {
            style.align = Align::Right;
        } else if (word == "C") {
            style.align = Align::Center;
        } else {
            double size = 0;
            auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), size);
            if (ec != std::errc() || ptr != word.data() + word.size() || size <= 0) {
                throw std::invalid_argument("bad style \"" + std::string(compact) + "\"");
            }
            style.font.size = size;
        }
    }
    return style;
}

}  // namespace report
