#pragma once

#include <memory>
#include <optional>

#include "report/engine/PageSink.h"
#include "report/engine/ReportLayout.h"
#include "report/engine/RowSource.h"
#include "util/Date.h"

namespace report {

// Turns report rows into pages.
//
// Each page: the page background (when on), the title (first page only), the
// page header, then group headers, details and group footers flowing down,
// the summary after the last group, and the page footer at the page's bottom
// margin. A band that does not fit below what the page already holds starts
// a new page with the page header repeated; a band taller than a whole page
// is placed anyway and runs over the footer (bands are never split). With a
// group key every group starts on a new page (unless the layout says
// otherwise) and its group sums start from 0; the group footer sees the
// group's last row. The page footer sees the row laid out last; pages keep
// its design height free and it ends on the bottom margin.
//
// Rows are read once, one at a time, and only the page being laid out is
// held. A layout that prints the page count ({pages}, {gpages}) is laid out
// twice: first only to count, after RowSource::Rewind for real, so text
// routines and band events then run twice (BandContext::CountingPass).
class Renderer {
public:
    explicit Renderer(ReportLayout& layout);
    ~Renderer();

    // The moment {date} and {time} print; by default the clock when Run starts.
    void SetPrintTime(util::Date date, util::Time time);

    // Hands every finished page to sink in order, then calls sink.Finish().
    // Returns the number of pages. Layout errors (a region or element placed
    // relative to a missing id or to itself) throw std::invalid_argument;
    // errors of callbacks and data propagate and end the render.
    int Run(RowSource& rows, PageSink& sink);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace report
