#pragma once

#include <string>
#include <vector>

#include "report/engine/Page.h"

namespace report {

// Receives the finished pages of a render in order. When the layout starts
// every group on a new page, a group's pages come between its BeginGroup and
// EndGroup; otherwise groups share pages and neither is called.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void BeginGroup(const std::string& key, int groupNumber) {}
    virtual void AddPage(const Page& page) = 0;
    virtual void EndGroup(const std::string& key) {}
    // After the last page.
    virtual void Finish() {}
};

struct PageSizeMm {
    double width = 0;
    double height = 0;
};

// Random access to pages, as a preview shows them.
class PageProvider {
public:
    virtual ~PageProvider() = default;
    virtual int PageCount() const = 0;
    virtual const Page& PageAt(int index) const = 0;  // from 0
    // A preview lays out every page by its size; a provider that keeps its
    // pages packed answers this without unpacking one.
    virtual PageSizeMm PageSize(int index) const {
        const Page& page = PageAt(index);
        return {page.width, page.height};
    }
};

// Keeps every page in memory: tests and short reports.
class PageCollector : public PageSink, public PageProvider {
public:
    void AddPage(const Page& page) override { pages.push_back(page); }
    int PageCount() const override { return static_cast<int>(pages.size()); }
    const Page& PageAt(int index) const override { return pages.at(static_cast<std::size_t>(index)); }

    std::vector<Page> pages;
};

}  // namespace report
