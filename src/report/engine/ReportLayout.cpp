/*
 * Keeps the bands in the order they were added, each behind a unique_ptr so its address outlives
 * vector growth and moves of the layout. Each band receives the address of the registry through
 * which element ids are looked up. UsesPageCount tells Renderer whether a counting pass is needed.
 */
#include "report/engine/ReportLayout.h"

#include <stdexcept>

#include "report/engine/ElementRegistry_p.h"

namespace report {

ReportLayout::ReportLayout() : registry_(std::make_unique<ElementRegistry>()) {}
ReportLayout::~ReportLayout() = default;
ReportLayout::ReportLayout(ReportLayout&&) noexcept = default;
ReportLayout& ReportLayout::operator=(ReportLayout&&) noexcept = default;

Band& ReportLayout::AddBand(BandKind kind, std::string name, double height, bool grows) {
    // Allows one band per kind; the message names the band being added.
    if (FindBand(kind)) throw std::invalid_argument("the layout already has a band of the kind of " + name);
    bands_.push_back(std::make_unique<report::Band>(kind, std::move(name), height, grows, registry_.get()));
    // A page background starts hidden, so pages print without it until a caller makes it visible.
    if (kind == BandKind::PageBackground) bands_.back()->visible = false;
    return *bands_.back();
}

Band* ReportLayout::FindBand(BandKind kind) const {
    for (const auto& band : bands_) {
        if (band->Kind() == kind) return band.get();
    }
    return nullptr;
}

Band& ReportLayout::Band(std::string_view name) const {
    for (const auto& band : bands_) {
        if (band->Name() == name) return *band;
    }
    throw std::out_of_range("no report band " + std::string(name));
}

Element* ReportLayout::FindElement(std::string_view id) const {
    const auto* entry = registry_->Find(id);
    return entry ? entry->element : nullptr;
}

Element& ReportLayout::Element(std::string_view id) const {
    if (auto* element = FindElement(id)) return *element;
    throw std::out_of_range("no report element " + std::string(id));
}

Band* ReportLayout::BandOf(std::string_view id) const {
    const auto* entry = registry_->Find(id);
    return entry ? entry->band : nullptr;
}

// Only {pages} and {gpages} need totals known in advance; {page} and {gpage} are known while
// laying out.
bool ReportLayout::UsesPageCount() const {
    for (const auto& band : bands_) {
        for (const auto& element : band->Elements()) {
            if (element->kind == ElementKind::SystemText &&
                (element->caption.find("{pages}") != std::string::npos ||
                 element->caption.find("{gpages}") != std::string::npos)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace report
