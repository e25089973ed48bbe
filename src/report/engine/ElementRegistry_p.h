#pragma once

#include <map>
#include <string>
#include <string_view>

#include "report/engine/Element.h"

namespace report {

class Band;

// Index of a layout's elements by id, shared by its bands.
class ElementRegistry {
public:
    struct Entry {
        Element* element;
        Band* band;
    };
    void Add(Element* element, Band* band);
    const Entry* Find(std::string_view id) const;

private:
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace report
