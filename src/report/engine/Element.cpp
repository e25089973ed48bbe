/*
 * Builds report elements of each kind through one shared helper that sets id, kind, box and style,
 * then adds the fields that kind needs: Label and SystemText take a caption and size themselves,
 * Memo wraps its text, DataText and GroupSum bind a field with a format pattern, and Line turns
 * two end points into a box. LoadImage and ClearImage attach or drop a decoded picture that copies
 * of an element share as a const image.
 */
#include "report/engine/Element.h"

#include <QImage>
#include <QImageReader>
#include <stdexcept>

namespace report {
namespace {

// Only the four common fields are set here; every other field keeps whatever a default-constructed
// Element holds.
Element Make(std::string id, ElementKind kind, Rect box, Style style) {
    Element element;
    element.id = std::move(id);
    element.kind = kind;
    element.box = box;
    element.style = std::move(style);
    return element;
}

}  // namespace

Element Label(std::string id, Rect box, Style style, std::string caption) {
    Element element = Make(std::move(id), ElementKind::Label, box, std::move(style));
    element.caption = std::move(caption);
    element.autoSize = true;
    return element;
}

Element DataText(std::string id, Rect box, Style style, std::string field, std::string pattern) {
    Element element = Make(std::move(id), ElementKind::DataText, box, std::move(style));
    element.field = std::move(field);
    element.pattern = std::move(pattern);
    return element;
}

Element GroupSum(std::string id, Rect box, Style style, std::string field, std::string pattern) {
    Element element = Make(std::move(id), ElementKind::GroupSum, box, std::move(style));
    element.field = std::move(field);
    element.pattern = std::move(pattern);
    return element;
}

Element Memo(std::string id, Rect box, Style style, std::string text) {
    Element element = Make(std::move(id), ElementKind::Memo, box, std::move(style));
    element.caption = std::move(text);
    element.wordWrap = true;
    return element;
}

Element SystemText(std::string id, Rect box, Style style, std::string text) {
    Element element = Make(std::move(id), ElementKind::SystemText, box, std::move(style));
    element.caption = std::move(text);
    element.autoSize = true;
    return element;
}

Element Region(std::string id, Rect box) { return Make(std::move(id), ElementKind::Region, box, Style()); }

Element Line(std::string id, double x1, double y1, double x2, double y2, double penWidth) {
    // The box is not normalized: a line from (10,20) to (4,20) gives x=10, y=20, width -6, height
    // 0.
    Element element = Make(std::move(id), ElementKind::Line, Rect{x1, y1, x2 - x1, y2 - y1}, Style());
    element.penWidth = penWidth;
    return element;
}

Element Image(std::string id, Rect box, ImageFit fit) {
    Element element = Make(std::move(id), ElementKind::Image, box, Style());
    element.fit = fit;
    return element;
}

void LoadImage(Element& element, const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    QImage picture = reader.read();
    // The element is changed only after a successful read, so on failure it keeps its previous
    // image and the exception carries the reader's error text.
    if (picture.isNull()) throw std::runtime_error(reader.errorString().toStdString());
    element.image = std::make_shared<const QImage>(std::move(picture));
}

void ClearImage(Element& element) { element.image.reset(); }

}  // namespace report
