#pragma once

#include <functional>
#include <memory>
#include <string>

#include "report/engine/RowView.h"
#include "report/engine/Style.h"

class QImage;

namespace report {

class BandContext;

// Supplies an element's text each time it prints, from the current row.
using TextRoutine = std::function<std::string(const RowView&)>;
// Runs before a band (or a region) is laid out; may change captions,
// visibility, fields, positions and widths of any element.
using BandEvent = std::function<void(const RowView&, BandContext&)>;

enum class ElementKind {
    Label,       // caption, or the text routine's text
    DataText,    // a field of the current row through pattern, or the text routine's text
    GroupSum,    // running sum of a field over the group's rows
    Line,        // from (left, top) to (left + width, top + height)
    Image,
    Memo,        // caption of several lines ('\n' between them), always word-wrapped
    Region,      // container: hides, moves and stretches with the elements inside
    SystemText,  // caption with {page}, {pages}, {gpage}, {gpages}, {date}, {time}
};

enum class ImageFit {
    Stretch,     // fills the box
    KeepAspect,  // as large as fits, centred in the box
    Natural,     // its own size from its resolution, at the box's top-left corner
};

// One printed element. Positions are millimetres from the top-left corner of
// its band; an element inside a region keeps its band position and moves when
// the region moves.
struct Element {
    std::string id;
    ElementKind kind = ElementKind::Label;
    Rect box;
    Style style;
    std::string caption;
    std::string field;
    // util/Format.h number pattern ("#,##0.00"), or a date pattern
    // ("DD/MM/YYYY") when it holds no '0', '#' or '%'.
    std::string pattern;
    bool blankWhenZero = false;  // numbers and sums that are 0 print nothing
    bool visible = true;
    bool wordWrap = false;  // memos always wrap
    // Text is never cut at the box's right edge (it runs over, anchored by
    // its alignment). Labels and system texts start so; data texts and sums
    // start cut to their box.
    bool autoSize = false;
    // Wrapped text and memos: grow to hold all their lines (else lines below
    // the box are dropped). Regions: grow by what their elements grew.
    bool stretch = false;
    std::string parent;           // id of the region it sits in
    std::string shiftRelativeTo;  // id of an element of the band it stays below
    double penWidth = 0.75;       // lines, points
    std::shared_ptr<const QImage> image;
    ImageFit fit = ImageFit::Stretch;
    TextRoutine textRoutine;
    BandEvent beforePrint;  // regions only: runs before the region is laid out

    Element& In(std::string region) { parent = std::move(region); return *this; }
    Element& Hidden() { visible = false; return *this; }
    Element& Stretching() { stretch = true; return *this; }
    Element& Wrapped() { wordWrap = true; return *this; }
    Element& AutoSized() { autoSize = true; return *this; }
    Element& FixedWidth() { autoSize = false; return *this; }
    Element& BlankWhenZero() { blankWhenZero = true; return *this; }
    Element& Below(std::string other) { shiftRelativeTo = std::move(other); return *this; }
    Element& WithText(TextRoutine routine) { textRoutine = std::move(routine); return *this; }
    Element& OnPrint(BandEvent event) { beforePrint = std::move(event); return *this; }
};

Element Label(std::string id, Rect box, Style style, std::string caption);
Element DataText(std::string id, Rect box, Style style, std::string field, std::string pattern = {});
Element GroupSum(std::string id, Rect box, Style style, std::string field, std::string pattern = {});
Element Memo(std::string id, Rect box, Style style, std::string text);
Element SystemText(std::string id, Rect box, Style style, std::string text);
Element Region(std::string id, Rect box);
Element Line(std::string id, double x1, double y1, double x2, double y2, double penWidth = 0.75);
Element Image(std::string id, Rect box, ImageFit fit = ImageFit::Stretch);

// Loads a picture file into an image element; throws std::runtime_error with
// the reader's message when the file cannot be read as a picture.
void LoadImage(Element& element, const std::string& path);
void ClearImage(Element& element);

}  // namespace report
