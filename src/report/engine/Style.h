#pragma once

#include <string>
#include <string_view>

// Geometry and text style of report elements. Lengths are millimetres, font
// sizes points.
namespace report {

struct Rect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class Align { Left, Center, Right };

// An empty family or a size of 0 takes the layout's default font.
struct FontDef {
    std::string family;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const FontDef&, const FontDef&) = default;
};

struct Style {
    FontDef font;
    Align align = Align::Left;

    Style() = default;
    // The compact form of the layout tables: the size in points, then any of
    // "b" bold, "i" italic, "u" underline, "R" right, "C" centred, separated
    // by blanks ("8 b u R"). An empty text is the default style.
    // Throws std::invalid_argument for anything else.
    Style(const char* compact);  // NOLINT: implicit on purpose, layouts read like their tables
    static Style Parse(std::string_view compact);
};

}  // namespace report
