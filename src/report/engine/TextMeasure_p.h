#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/engine/Style.h"

namespace report {

// Measures text in millimetres on the real fonts, at the resolution the PDF
// is written in, for word wrapping and for cutting text at a box's edge.
class TextMeasure {
public:
    TextMeasure();

    double Width(const FontDef& font, std::string_view text);
    double LineHeight(const FontDef& font);
    bool Fits(const FontDef& font, std::string_view text, double width);
    // The longest start of text that fits width.
    std::string Cut(const FontDef& font, std::string_view text, double width);
    // Lines of at most width, broken at blanks (inside a word when one word
    // is wider than width) and at '\n'.
    void Wrap(const FontDef& font, std::string_view text, double width, std::vector<std::string>& lines);

private:
    struct Entry {
        FontDef def;
        QFont font;
        QFontMetricsF metrics;
        double widestAscii;  // mm, the widest printable ASCII character
        double lineHeight;   // mm
    };
    Entry& Get(const FontDef& font);
    double ToMm(double pixels) const;

    QImage device_;
    std::vector<std::unique_ptr<Entry>> entries_;
    Entry* last_ = nullptr;
};

}  // namespace report
