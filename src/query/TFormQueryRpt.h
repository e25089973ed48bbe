#pragma once

#include <memory>
#include <string>
#include <vector>

#include "report/engine/PageSink.h"
#include "report/engine/ReportLayout.h"
#include "report/engine/RowSource.h"
#include "util/Date.h"

namespace host {
struct TSessionContext;
}

namespace query {

// One installed system printer, as the listing needs to know it.
struct SystemPrinter {
    std::string name;
    bool defaultPaperIsA4 = false;
    bool isDefault = false;  // the system's default printer
};

// The printer and paper the listing is created with.
struct ListingPrinter {
    std::string printer;  // "Default" or a system printer's name
    std::string paper;    // "A4" or "Letter"
};

// PrinterIndex negative: "Default", on the paper of the printer the system
// marks as default; else the installed printer at that position, on its
// paper. Without a printer list (or past its end, or without a marked
// default): the default printer and Letter paper.
ListingPrinter ChooseListingPrinter(int printerIndex, const std::vector<SystemPrinter>& installed);
// The system's printers, in the order the system lists them; none without a
// Qt application or a print system (the offscreen platform).
std::vector<SystemPrinter> InstalledPrinters();

// The query listing report: the employees a saved query selects, 50 to a
// page, with page n of m and the number listed.
class TFormQueryRpt {
public:
    static constexpr const char* kPreviewCaption = "Query Report";
    static constexpr int kPreviewZoomPercent = 85;
    static constexpr int kRowsPerPage = 50;

    // Create: printer and paper from the session's PrinterIndex. The page
    // takes the paper's size (Letter as designed, or A4) with the designed
    // margins; the layout fits either.
    TFormQueryRpt(const host::TSessionContext& session, const std::vector<SystemPrinter>& installed);
    ~TFormQueryRpt();

    const ListingPrinter& Printer() const { return printer_; }

    // The title: "Query Listing : " + description.
    void SetTitle(const std::string& description);
    const std::string& Title() const { return title_; }

    // The moment the header's print date and time show; by default the clock
    // when Print starts.
    void SetPrintTime(util::Date date, util::Time time);

    // Lays out the rows (columns EMP_NO, EMP_NAME, DEPARTMENT, CATEGORY,
    // HIRED_DATE, TERMINATION_DATE; dates as YYYY-MM-DD or empty; others are
    // ignored) and hands the pages to sink. The rows are read twice (Rewind),
    // the first time only to count the pages. Returns the number of pages.
    int Print(report::RowSource& rows, report::PageSink& sink);

    const report::ReportLayout& Layout() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    ListingPrinter printer_;
    std::string title_;
};

}  // namespace query
