#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/engine/Element.h"
#include "report/engine/Style.h"

class QImage;

namespace report {

// One line of text in its final place: the box is in millimetres from the
// page's top-left corner; the text is drawn at the box's top, aligned in it.
struct TextRun {
    std::string elementId;
    Rect box;
    FontDef font;  // resolved: family and size always set
    Align align = Align::Left;
    std::string text;
};

struct LineItem {
    std::string elementId;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // mm
    double penWidth = 0.75;                 // points
};

struct ImageItem {
    std::string elementId;
    Rect box;  // where the picture lands, after fitting
    std::shared_ptr<const QImage> image;
};

// The display list of one finished page; back ends draw it, tests read it.
// Images come first (the page background before the rest), then lines, then
// texts.
struct Page {
    double width = 210;  // mm
    double height = 297;
    int number = 0;       // in the document, from 1
    int groupNumber = 0;  // from 1
    int pageInGroup = 0;  // from 1
    std::string groupKey;
    std::vector<ImageItem> images;
    std::vector<LineItem> lines;
    std::vector<TextRun> texts;

    void Clear();
    // The first run of the element, or nullptr.
    const TextRun* FindText(std::string_view elementId) const;
    std::vector<const TextRun*> TextsOf(std::string_view elementId) const;
    // Whether some run reads exactly this text.
    bool HasText(std::string_view text) const;
};

}  // namespace report
