/*
 * Builds a Qt font from a FontDef, using 10 points for a zero or negative size, with hinting and
 * kerning both turned off.
 */
#include "report/engine/Fonts.h"

namespace report {

QFont ToQFont(const FontDef& def) {
    QFont font(QString::fromStdString(def.family));
    font.setPointSizeF(def.size > 0 ? def.size : 10);
    font.setBold(def.bold);
    font.setItalic(def.italic);
    font.setUnderline(def.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

}  // namespace report
