/*
 * Resets a page's numbering and display lists, and searches its text runs by element id or exact
 * text with linear scans in drawing order.
 */
#include "report/engine/Page.h"

namespace report {

// Width and height are kept, so a reused page keeps its size.
void Page::Clear() {
    number = groupNumber = pageInGroup = 0;
    groupKey.clear();
    images.clear();
    lines.clear();
    texts.clear();
}

const TextRun* Page::FindText(std::string_view elementId) const {
    for (const auto& run : texts) {
        if (run.elementId == elementId) return &run;
    }
    return nullptr;
}

std::vector<const TextRun*> Page::TextsOf(std::string_view elementId) const {
    std::vector<const TextRun*> runs;
    for (const auto& run : texts) {
        if (run.elementId == elementId) runs.push_back(&run);
    }
    return runs;
}

bool Page::HasText(std::string_view text) const {
    for (const auto& run : texts) {
        if (run.text == text) return true;
    }
    return false;
}

}  // namespace report
