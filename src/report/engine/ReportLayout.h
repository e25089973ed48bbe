#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/engine/Band.h"

namespace report {

struct PageSetup {
    double width = 210;  // mm
    double height = 297;
    double marginTop = 0;
    double marginBottom = 0;
    double marginLeft = 0;
    double marginRight = 0;
};

struct GroupSetup {
    std::string keyField;  // empty: the whole report is one group
    bool newPage = true;   // every group starts on a new page
};

// A banded report as data: page, bands in printing order and their elements,
// found by id. Elements and bands keep their addresses for the layout's life,
// so callbacks may hold references to them. Moving the layout keeps them too.
class ReportLayout {
public:
    ReportLayout();
    ~ReportLayout();
    ReportLayout(ReportLayout&&) noexcept;
    ReportLayout& operator=(ReportLayout&&) noexcept;

    PageSetup page;
    FontDef defaultFont{"Arial", 10};
    GroupSetup group;
    int detailsPerPage = 0;       // 0: as many as fit
    bool printWhenEmpty = false;  // without rows: one page of title, headers, summary and footer

    // One band per kind; a second band of a kind throws std::invalid_argument.
    report::Band& AddBand(BandKind kind, std::string name, double height, bool grows = false);
    report::Band* FindBand(BandKind kind) const;
    // By name; throws std::out_of_range ("no report band NAME").
    report::Band& Band(std::string_view name) const;
    const std::vector<std::unique_ptr<report::Band>>& Bands() const { return bands_; }

    // Throws std::out_of_range ("no report element ID").
    report::Element& Element(std::string_view id) const;
    report::Element* FindElement(std::string_view id) const;
    // The band that holds the element with this id, or nullptr.
    report::Band* BandOf(std::string_view id) const;

    // Whether any text prints the page count, which takes a counting pass.
    bool UsesPageCount() const;

private:
    std::unique_ptr<ElementRegistry> registry_;
    std::vector<std::unique_ptr<report::Band>> bands_;
};

}  // namespace report
