#pragma once

#include <memory>
#include <string>
#include <vector>

#include "report/engine/Element.h"

namespace report {

enum class BandKind {
    Title,           // once, at the top of the first page
    PageHeader,      // top of every page
    GroupHeader,     // at the start of every group
    Detail,          // once per row
    GroupFooter,     // after the last row of every group, with that row
    Summary,         // once, after the last group
    PageFooter,      // bottom of every page
    PageBackground,  // behind every page, from the top margin; off by default
};

class ElementRegistry;

// A horizontal strip of the page. Element positions are relative to the
// band's top-left corner (the page's left margin).
class Band {
public:
    Band(BandKind kind, std::string name, double height, bool grows, ElementRegistry* registry);
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind Kind() const { return kind_; }
    const std::string& Name() const { return name_; }

    // Adds an element; its id must be unique in the layout (std::invalid_argument).
    Element& Add(Element element);
    const std::vector<std::unique_ptr<Element>>& Elements() const { return elements_; }

    double height = 0;   // design height, mm
    // Takes the height of what it prints (the lowest bottom of its visible
    // elements), more or less than the design height.
    bool grows = false;
    bool visible = true;
    BandEvent beforePrint;

private:
    BandKind kind_;
    std::string name_;
    ElementRegistry* registry_;
    std::vector<std::unique_ptr<Element>> elements_;
};

}  // namespace report
