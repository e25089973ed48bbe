/*
 * Builds bands and the registry that finds any element of a layout by its id. Band::Add moves the
 * element into its own heap storage and registers it with its band. Because of that storage, the
 * registry's pointer stays valid however the band's list grows.
 */
#include "report/engine/Band.h"

#include <stdexcept>

#include "report/engine/ElementRegistry_p.h"

namespace report {

void ElementRegistry::Add(Element* element, Band* band) {
    if (element->id.empty()) throw std::invalid_argument("a report element needs an id");
    // emplace leaves an existing entry untouched, so a duplicate id throws and the first element
    // keeps that id.
    if (!entries_.emplace(element->id, Entry{element, band}).second) {
        throw std::invalid_argument("report element " + element->id + " already exists");
    }
}

const ElementRegistry::Entry* ElementRegistry::Find(std::string_view id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

Band::Band(BandKind kind, std::string name, double height, bool grows, ElementRegistry* registry)
    : height(height), grows(grows), kind_(kind), name_(std::move(name)), registry_(registry) {}

Element& Band::Add(Element element) {
    auto owned = std::make_unique<Element>(std::move(element));
    // Registered before it is kept: when the id is rejected, the unique_ptr frees the element and
    // the band is unchanged.
    registry_->Add(owned.get(), this);
    elements_.push_back(std::move(owned));
    return *elements_.back();
}

}  // namespace report
