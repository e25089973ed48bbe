#pragma once

#include <string>
#include <string_view>

#include "report/engine/ReportLayout.h"

namespace report {

// What a band event can see and change besides the row: the layout's
// elements and where the report stands.
class BandContext {
public:
    BandContext(ReportLayout& layout) : layout_(layout) {}

    ReportLayout& Layout() const { return layout_; }
    report::Element& Element(std::string_view id) const { return layout_.Element(id); }

    int PageNumber() const { return pageNumber; }
    int GroupNumber() const { return groupNumber; }
    const std::string& GroupKey() const { return groupKey; }
    // True while a layout that prints the page count is laid out the first
    // time, only to count pages; events then run a second time for real.
    bool CountingPass() const { return countingPass; }

    int pageNumber = 0;
    int groupNumber = 0;
    std::string groupKey;
    bool countingPass = false;

private:
    ReportLayout& layout_;
};

}  // namespace report
