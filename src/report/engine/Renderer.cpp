/*
 * Lays rows out into pages. BuildPlans turns each band's elements into index-linked slots. Pass
 * walks the rows group by group and calls PlaceBand, which uses LayoutBand to measure visible
 * elements, resolve their shifts and heights, and build band-relative items. Emit then moves those
 * items onto the open page. StartPage and FinishPage frame each page with background, title,
 * header and footer, and hand it to the sink. Run makes a discarded counting pass first when page
 * counts print, then the real pass.
 */
#include "report/engine/Renderer.h"

#include <QImage>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "report/engine/BandContext.h"
#include "report/engine/TextMeasure_p.h"
#include "util/Format.h"

namespace report {
namespace {

constexpr double kEpsilon = 1e-6;
// Widening allowance for single-line texts before they are cut; see Measure.
constexpr double kCutTolerance = 0.25;  // mm

// A pattern with none of '0', '#' or '%' counts as a date pattern: "DD/MM/YYYY" is one, "#,##0.00"
// is not.
bool IsDatePattern(std::string_view pattern) {
    return pattern.find_first_of("0#%") == std::string_view::npos;
}

// Only numbers and money can be zero; dates, text and empty values never count as zero.
bool IsZero(const FieldValue& value) {
    if (auto* number = std::get_if<double>(&value)) return *number == 0;
    if (auto* money = std::get_if<util::Money>(&value)) return money->IsZero();
    return false;
}

// Returns empty text when there is no field name, no bound column names, no value in the row, or a
// zero value with blankWhenZero set. Otherwise a date pattern formats dates and ISO date text, and
// a number pattern formats money, numbers and numeric text. Anything else prints through
// RowView::ToText.
std::string FormatField(const RowView& row, const Element& element) {
    if (element.field.empty() || !row.Columns() || row.Columns()->Names().empty()) return {};
    const FieldValue& value = row.Value(element.field);
    if (std::holds_alternative<std::monostate>(value)) return {};
    if (element.blankWhenZero && IsZero(value)) return {};
    if (element.pattern.empty()) return RowView::ToText(value);
    if (IsDatePattern(element.pattern)) {
        if (auto* date = std::get_if<util::Date>(&value)) return util::FormatDate(element.pattern, *date);
        if (auto* text = std::get_if<std::string>(&value)) {
            if (auto date = util::ParseIsoDate(*text)) return util::FormatDate(element.pattern, *date);
        }
        return RowView::ToText(value);
    }
    if (auto* money = std::get_if<util::Money>(&value)) return util::FormatNumber(element.pattern, *money);
    if (auto* number = std::get_if<double>(&value)) return util::FormatNumber(element.pattern, *number);
    if (auto* text = std::get_if<std::string>(&value)) {
        // Numbers kept as text still take the pattern; other text prints as it is.
        double number = 0;
        const char* begin = text->data();
        const char* end = begin + text->size();
        while (begin < end && *begin == ' ') ++begin;
        while (end > begin && end[-1] == ' ') --end;
        // Parses only plain fixed notation over the trimmed span. " 12.50 " formats as 12.5, while
        // "12abc" or blank text is returned untouched.
        auto [ptr, ec] = std::from_chars(begin, end, number, std::chars_format::fixed);
        if (begin == end || ec != std::errc() || ptr != end) return *text;
        if (element.blankWhenZero && number == 0) return {};
        return util::FormatNumber(element.pattern, number);
    }
    return RowView::ToText(value);
}

void ReplaceAllIn(std::string& text, std::string_view key, const std::string& value) {
    // The search resumes after the inserted value, so a value that itself contains the key is not
    // expanded again.
    for (std::size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos + value.size())) {
        text.replace(pos, key.size(), value);
    }
}

// Pads to at least two digits: 7 gives "07", 12 stays "12".
std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

// Band-relative items of one laid-out band, moved onto the page when placed.
struct BandOutput {
    std::vector<ImageItem> images;
    std::vector<LineItem> lines;
    std::vector<TextRun> texts;
    double height = 0;

    void Clear() {
        images.clear();
        lines.clear();
        texts.clear();
        height = 0;
    }
};

// Per-element layout state of one band. parent and shiftTo are indexes into the same BandPlan's
// items, with -1 meaning none. children lists the items whose parent is this slot.
struct Slot {
    Element* element = nullptr;
    int parent = -1;
    int shiftTo = -1;
    std::vector<int> children;
    // Per layout of the band:
    int visibleState = 0;  // 0 unknown, 1 hidden, 2 visible
    // While the state is 1 the value is being computed, so meeting that state again means a loop
    // of references; Shift and Height throw on it.
    int shiftState = 0;    // 0 unknown, 1 computing, 2 known
    int heightState = 0;
    double shift = 0;
    double height = 0;
    double lineHeight = 0;
    // Text lines after measuring; LayoutBand moves them out into text runs.
    std::vector<std::string> lines;
};

struct BandPlan {
    Band* band = nullptr;
    std::vector<Slot> items;
};

}  // namespace

// Holds the plans built for one Run and all state of the current pass. pending receives the band
// being placed, and fixed receives the background, title, header and footer. Because they are
// separate buffers, a page break inside PlaceBand can lay out footer and header without destroying
// the band waiting to be placed.
struct Renderer::Impl {
    explicit Impl(ReportLayout& layout) : layout(layout), context(layout) {}

    ReportLayout& layout;
    BandContext context;
    TextMeasure measure;
    std::optional<util::Date> printDate;
    util::Time printTime;
    std::string dateText;
    std::string timeText;

    std::vector<BandPlan> plans;
    BandPlan* title = nullptr;
    BandPlan* pageHeader = nullptr;
    BandPlan* groupHeader = nullptr;
    BandPlan* detail = nullptr;
    BandPlan* groupFooter = nullptr;
    BandPlan* summary = nullptr;
    BandPlan* pageFooter = nullptr;
    BandPlan* background = nullptr;

    // perGroup sums restart at each group; sums in the summary band run over the whole report.
    struct Sum {
        Element* element;
        bool perGroup;
        util::Money total;
    };
    std::vector<Sum> sums;

    // State of one pass.
    PageSink* sink = nullptr;
    bool counting = false;
    bool groupEvents = false;
    Page page;
    bool pageOpen = false;
    double y = 0;
    double bottomLimit = 0;
    double contentTop = 0;
    int detailsOnPage = 0;
    int pageNumber = 0;
    int groupNumber = 0;
    int pageInGroup = 0;
    std::string groupKey;
    int totalPages = 0;
    // Page count of each group, filled by the counting pass and read in the real pass by group
    // number.
    std::vector<int> groupPages;
    BandOutput pending;
    BandOutput fixed;

    void BuildPlans();
    int Pass(RowSource& rows);
    void StartPage(const RowView& row);
    void FinishPage(const RowView& row);
    void PlaceBand(BandPlan* plan, const RowView& row, bool isDetail);
    void Emit(BandOutput& output, double top);
    double LayoutBand(BandPlan& plan, const RowView& row, BandOutput& out);

    bool Visible(BandPlan& plan, int index);
    double Shift(BandPlan& plan, int index);
    double Height(BandPlan& plan, int index);
    double Top(BandPlan& plan, int index) { return plan.items[index].element->box.top + Shift(plan, index); }
    std::string TextOf(const Element& element, const RowView& row);
    std::string SystemTextOf(const Element& element);
    FontDef Resolve(const FontDef& font) const;
    void Measure(Slot& slot, std::string text);
};

Renderer::Renderer(ReportLayout& layout) : impl_(std::make_unique<Impl>(layout)) {}
Renderer::~Renderer() = default;

void Renderer::SetPrintTime(util::Date date, util::Time time) {
    impl_->printDate = date;
    impl_->printTime = time;
}

void Renderer::Impl::BuildPlans() {
    plans.clear();
    sums.clear();
    plans.reserve(layout.Bands().size());
    for (const auto& band : layout.Bands()) {
        BandPlan plan;
        plan.band = band.get();
        const auto& elements = band->Elements();
        // References resolve only within the same band; an id found elsewhere or nowhere throws
        // std::invalid_argument.
        auto indexOf = [&](const std::string& id, const Element& from, const char* what) {
            for (std::size_t i = 0; i < elements.size(); ++i) {
                if (elements[i]->id == id) return static_cast<int>(i);
            }
            throw std::invalid_argument(std::string(what) + " " + id + " of report element " + from.id +
                                        " is not in band " + band->Name());
        };
        plan.items.resize(elements.size());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            Element& element = *elements[i];
            Slot& slot = plan.items[i];
            slot.element = &element;
            if (!element.parent.empty()) {
                slot.parent = indexOf(element.parent, element, "region");
                // A parent must be a region, since only regions stretch around their children in
                // Height.
                if (elements[slot.parent]->kind != ElementKind::Region) {
                    throw std::invalid_argument("report element " + element.id + " sits in " + element.parent +
                                                ", which is not a region");
                }
            }
            if (!element.shiftRelativeTo.empty()) slot.shiftTo = indexOf(element.shiftRelativeTo, element, "element");
            if (element.kind == ElementKind::GroupSum) {
                sums.push_back(Sum{&element, band->Kind() != BandKind::Summary, {}});
            }
        }
        for (std::size_t i = 0; i < plan.items.size(); ++i) {
            if (plan.items[i].parent >= 0) plan.items[plan.items[i].parent].children.push_back(static_cast<int>(i));
        }
        // Parents must not loop either.
        for (std::size_t i = 0; i < plan.items.size(); ++i) {
            // Following the parent chain for more steps than there are items can only mean the
            // chain loops back.
            int steps = 0;
            for (int p = plan.items[i].parent; p >= 0; p = plan.items[p].parent) {
                if (++steps > static_cast<int>(plan.items.size())) {
                    throw std::invalid_argument("report element " + plan.items[i].element->id +
                                                " is placed relative to itself");
                }
            }
        }
        plans.push_back(std::move(plan));
    }
    // Takes the first plan of each kind; AddBand allows only one band per kind.
    auto find = [&](BandKind kind) -> BandPlan* {
        for (auto& plan : plans) {
            if (plan.band->Kind() == kind) return &plan;
        }
        return nullptr;
    };
    title = find(BandKind::Title);
    pageHeader = find(BandKind::PageHeader);
    groupHeader = find(BandKind::GroupHeader);
    detail = find(BandKind::Detail);
    groupFooter = find(BandKind::GroupFooter);
    summary = find(BandKind::Summary);
    pageFooter = find(BandKind::PageFooter);
    background = find(BandKind::PageBackground);
}

int Renderer::Run(RowSource& rows, PageSink& sink) {
    Impl& d = *impl_;
    d.BuildPlans();
    util::Date date = d.printDate ? *d.printDate : util::Today();
    // The time set with SetPrintTime is used only together with its date; without a set date both
    // come from the clock.
    util::Time time = d.printDate ? d.printTime : util::TimeOfDay();
    d.dateText = util::FormatDate("DD/MM/YYYY", date);
    d.timeText = TwoDigits(time.hour) + ":" + TwoDigits(time.minute);

    d.totalPages = 0;
    d.groupPages.clear();
    // The counting pass lays everything out as usual but throws pages away. Its result becomes
    // totalPages, and it records groupPages for {pages} and {gpages}. The rows are then rewound
    // for the real pass.
    if (d.layout.UsesPageCount()) {
        struct Discard : PageSink {
            void AddPage(const Page&) override {}
        } discard;
        d.sink = &discard;
        d.counting = true;
        d.totalPages = d.Pass(rows);
        rows.Rewind();
    }
    d.sink = &sink;
    d.counting = false;
    int pages = d.Pass(rows);
    sink.Finish();
    return pages;
}

// Resets the page and group counters and the sums, then reads rows with two RowViews swapped after
// each detail. This keeps previous pointing at the last placed row, which the group footer,
// summary and last page footer receive. Returns the number of pages produced.
int Renderer::Impl::Pass(RowSource& rows) {
    context.countingPass = counting;
    groupEvents = layout.group.newPage;
    pageOpen = false;
    pageNumber = groupNumber = pageInGroup = 0;
    groupKey.clear();
    for (auto& sum : sums) sum.total = {};

    RowView rowA;
    RowView rowB;
    auto columns = rows.Columns();
    rowA.Bind(columns);
    rowB.Bind(columns);
    RowView* current = &rowA;
    RowView* previous = &rowB;
    const std::string& keyField = layout.group.keyField;

    bool have = rows.Next(*current);
    if (!have) {
        // Without rows, prints one page as group 1 with only the summary placed in the flow, or
        // nothing at all when printWhenEmpty is off.
        if (!layout.printWhenEmpty) return 0;
        RowView empty;
        groupNumber = 1;
        context.groupNumber = 1;
        context.groupKey.clear();
        if (groupEvents) sink->BeginGroup({}, 1);
        StartPage(empty);
        PlaceBand(summary, empty, false);
        FinishPage(empty);
        if (groupEvents) sink->EndGroup({});
        return pageNumber;
    }
    while (have) {
        // With no key field every row has the empty key, so the whole report is a single group.
        std::string key = keyField.empty() ? std::string() : current->Text(keyField);
        // When groups start new pages, the open page of the previous group is finished before the
        // next group begins. The counting pass also records that group's page count.
        if (pageOpen && groupEvents) {
            FinishPage(*previous);
            if (counting) groupPages.push_back(pageInGroup);
            sink->EndGroup(groupKey);
        }
        ++groupNumber;
        groupKey = key;
        context.groupNumber = groupNumber;
        context.groupKey = key;
        pageInGroup = 0;
        for (auto& sum : sums) {
            if (sum.perGroup) sum.total = {};
        }
        if (groupEvents) sink->BeginGroup(key, groupNumber);
        // Without per-group pages the page stays open, so the next group flows on below the
        // previous one.
        if (!pageOpen) StartPage(*current);
        PlaceBand(groupHeader, *current, false);
        do {
            // Totals grow before the detail is placed, so a group sum printed in the detail band
            // shows the running total including this row.
            for (auto& sum : sums) {
                if (!sum.element->field.empty()) sum.total += current->Money(sum.element->field);
            }
            PlaceBand(detail, *current, true);
            std::swap(current, previous);
            have = rows.Next(*current);
        } while (have && (keyField.empty() || current->Text(keyField) == key));
        PlaceBand(groupFooter, *previous, false);
    }
    PlaceBand(summary, *previous, false);
    FinishPage(*previous);
    if (groupEvents) {
        if (counting) groupPages.push_back(pageInGroup);
        sink->EndGroup(groupKey);
    }
    return pageNumber;
}

// Fills a missing family from the layout default. A non-positive size falls back to the default
// size, or to 10 when that is not positive either.
FontDef Renderer::Impl::Resolve(const FontDef& font) const {
    FontDef resolved = font;
    if (resolved.family.empty()) resolved.family = layout.defaultFont.family;
    if (resolved.size <= 0) resolved.size = layout.defaultFont.size > 0 ? layout.defaultFont.size : 10;
    return resolved;
}

void Renderer::Impl::StartPage(const RowView& row) {
    page.Clear();
    ++pageNumber;
    ++pageInGroup;
    page.width = layout.page.width;
    page.height = layout.page.height;
    page.number = pageNumber;
    page.groupNumber = groupNumber;
    page.pageInGroup = pageInGroup;
    page.groupKey = groupKey;
    context.pageNumber = pageNumber;
    pageOpen = true;

    y = layout.page.marginTop;
    // The page footer's design height is kept free: a 297 mm page with a 10 mm bottom margin and a
    // 20 mm footer leaves 267 as the limit.
    bottomLimit = layout.page.height - layout.page.marginBottom;
    if (pageFooter && pageFooter->band->visible) bottomLimit -= pageFooter->band->height;
    // The background is drawn at the top margin but does not move y, so the title and header print
    // over it.
    if (background && background->band->visible) {
        LayoutBand(*background, row, fixed);
        Emit(fixed, layout.page.marginTop);
    }
    if (pageNumber == 1 && title && title->band->visible) {
        y += LayoutBand(*title, row, fixed);
        // y already includes the band's height, so subtracting it puts the band at its old y.
        Emit(fixed, y - fixed.height);
    }
    if (pageHeader && pageHeader->band->visible) {
        y += LayoutBand(*pageHeader, row, fixed);
        Emit(fixed, y - fixed.height);
    }
    contentTop = y;
    detailsOnPage = 0;
}

void Renderer::Impl::FinishPage(const RowView& row) {
    if (pageFooter && pageFooter->band->visible) {
        double height = LayoutBand(*pageFooter, row, fixed);
        Emit(fixed, layout.page.height - layout.page.marginBottom - height);
    }
    pageOpen = false;
    sink->AddPage(page);
}

// Lays the band out before deciding where it goes, because the page break depends on its measured
// height. The requirement y > contentTop means a band on an otherwise empty page is placed even
// when it is taller than the room left.
void Renderer::Impl::PlaceBand(BandPlan* plan, const RowView& row, bool isDetail) {
    if (!plan || !plan->band->visible) return;
    double height = LayoutBand(*plan, row, pending);
    bool full = y + height > bottomLimit + kEpsilon && y > contentTop + kEpsilon;
    // A detail limit forces a break even when the band would still fit.
    if (isDetail && layout.detailsPerPage > 0 && detailsOnPage >= layout.detailsPerPage) full = true;
    if (full) {
        // The footer of the finished page and the header of the new one see the row whose band did
        // not fit.
        FinishPage(row);
        StartPage(row);
    }
    Emit(pending, y);
    y += height;
    if (isDetail) ++detailsOnPage;
}

// Converts band-relative y coordinates to page coordinates by adding top, then moves the items
// into the page. height is left alone, which StartPage relies on after Emit.
void Renderer::Impl::Emit(BandOutput& output, double top) {
    for (auto& image : output.images) {
        image.box.top += top;
        page.images.push_back(std::move(image));
    }
    for (auto& line : output.lines) {
        line.y1 += top;
        line.y2 += top;
        page.lines.push_back(std::move(line));
    }
    for (auto& run : output.texts) {
        run.box.top += top;
        page.texts.push_back(std::move(run));
    }
    output.images.clear();
    output.lines.clear();
    output.texts.clear();
}

bool Renderer::Impl::Visible(BandPlan& plan, int index) {
    Slot& slot = plan.items[index];
    if (slot.visibleState == 0) {
        // A hidden region hides everything inside it; the answer is cached until LayoutBand resets
        // visibleState.
        bool visible = slot.element->visible && (slot.parent < 0 || Visible(plan, slot.parent));
        slot.visibleState = visible ? 2 : 1;
    }
    return slot.visibleState == 2;
}

// Returns how far an element moves down from its design top. An element placed relative to another
// keeps its design gap below that element's actual bottom. Otherwise it moves with its parent
// region, or stays put.
double Renderer::Impl::Shift(BandPlan& plan, int index) {
    Slot& slot = plan.items[index];
    if (slot.shiftState == 2) return slot.shift;
    if (slot.shiftState == 1) {
        throw std::invalid_argument("report element " + slot.element->id + " is placed relative to itself");
    }
    slot.shiftState = 1;
    double shift = 0;
    if (slot.shiftTo >= 0) {
        // Keeps its design distance below the other's bottom; a hidden other
        // counts as no height at its place, so this one moves up into it.
        const Element& other = *plan.items[slot.shiftTo].element;
        // Example: the other is designed at top 10 with height 5, so its bottom is 15. It is not
        // shifted and measures 12, so the actual bottom is 22 and the shift is 7. If it is hidden,
        // the bottom becomes 10 and the shift is -5.
        double bottom = Top(plan, slot.shiftTo) + (Visible(plan, slot.shiftTo) ? Height(plan, slot.shiftTo) : 0);
        shift = bottom - other.box.Bottom();
    } else if (slot.parent >= 0) {
        shift = Shift(plan, slot.parent);
    }
    slot.shift = shift;
    slot.shiftState = 2;
    return shift;
}

double Renderer::Impl::Height(BandPlan& plan, int index) {
    Slot& slot = plan.items[index];
    if (slot.heightState == 2) return slot.height;
    if (slot.heightState == 1) {
        throw std::invalid_argument("report element " + slot.element->id + " is placed relative to itself");
    }
    slot.heightState = 1;
    const Element& element = *slot.element;
    // Text slots already have their measured height here; other kinds without special handling
    // keep the 0 set by LayoutBand.
    double height = slot.height;  // texts: measured in LayoutBand
    if (element.kind == ElementKind::Region) {
        height = element.box.height;
        // A stretching region grows by the largest amount a visible child's actual bottom passes
        // the child's design bottom moved by the region's own shift.
        if (element.stretch) {
            double own = Shift(plan, index);
            double growth = 0;
            for (int child : slot.children) {
                if (!Visible(plan, child)) continue;
                const Element& inner = *plan.items[child].element;
                double bottom = Top(plan, child) + Height(plan, child);
                growth = std::max(growth, bottom - (inner.box.Bottom() + own));
            }
            height += growth;
        }
    } else if (element.kind == ElementKind::Line) {
        height = element.box.height;
    } else if (element.kind == ElementKind::Image) {
        height = element.box.height;
        if (element.fit == ImageFit::Natural && element.image && !element.image->isNull()) {
            // Natural size: pixels divided by dots per metre gives metres, times 1000 gives mm.
            // Without resolution 96 dpi is assumed, so 300 px becomes about 79.4 mm.
            double dpm = element.image->dotsPerMeterY() > 0 ? element.image->dotsPerMeterY() : 96 / 0.0254;
            height = element.image->height() / dpm * 1000.0;
        }
    }
    slot.height = height;
    slot.heightState = 2;
    return height;
}

std::string Renderer::Impl::SystemTextOf(const Element& element) {
    std::string text = element.caption;
    if (text.find('{') == std::string::npos) return text;
    int groupTotal = pageInGroup;
    // Only the real pass knows each group's final page count; the counting pass prints the page in
    // the group so far.
    if (!counting && groupNumber >= 1 && static_cast<std::size_t>(groupNumber) <= groupPages.size()) {
        groupTotal = groupPages[groupNumber - 1];
    }
    // In the counting pass {pages} prints the current page number, because the total is not known
    // yet.
    ReplaceAllIn(text, "{pages}", std::to_string(counting ? pageNumber : totalPages));
    ReplaceAllIn(text, "{page}", std::to_string(pageNumber));
    ReplaceAllIn(text, "{gpages}", std::to_string(groupTotal));
    ReplaceAllIn(text, "{gpage}", std::to_string(pageInGroup));
    ReplaceAllIn(text, "{date}", dateText);
    ReplaceAllIn(text, "{time}", timeText);
    return text;
}

std::string Renderer::Impl::TextOf(const Element& element, const RowView& row) {
    // A text routine replaces whatever the element's kind would print.
    if (element.textRoutine) return element.textRoutine(row);
    switch (element.kind) {
    case ElementKind::Label:
    case ElementKind::Memo:
        return element.caption;
    case ElementKind::DataText:
        return FormatField(row, element);
    case ElementKind::GroupSum:
        // The sum is found by the element's address, as BuildPlans recorded it.
        for (const auto& sum : sums) {
            if (sum.element == &element) {
                if (element.blankWhenZero && sum.total.IsZero()) return {};
                return util::FormatNumber(element.pattern, sum.total);
            }
        }
        return {};
    case ElementKind::SystemText:
        return SystemTextOf(element);
    default:
        return {};
    }
}

void Renderer::Impl::Measure(Slot& slot, std::string text) {
    const Element& element = *slot.element;
    FontDef font = Resolve(element.style.font);
    slot.height = element.box.height;
    // Wrapped text either stretches the slot to the height of all its lines, or keeps the design
    // height and drops the lines that do not fit, keeping at least one. A 10 mm box with 4.2 mm
    // lines keeps 2 lines.
    if (element.kind == ElementKind::Memo || element.wordWrap) {
        measure.Wrap(font, text, element.box.width, slot.lines);
        slot.lineHeight = measure.LineHeight(font);
        double needed = slot.lineHeight * static_cast<double>(slot.lines.size());
        if (element.stretch) {
            slot.height = std::max(element.box.height, needed);
        } else {
            auto fit = static_cast<std::size_t>(std::max(1.0, std::floor((element.box.height + kEpsilon) / slot.lineHeight)));
            if (slot.lines.size() > fit) slot.lines.resize(fit);
        }
        return;
    }
    slot.lines.resize(1);
    // Boxes were sized on another system's font metrics: a text that overruns
    // by a fraction of a character still counts as fitting.
    const double width = element.box.width + kCutTolerance;
    // autoSize texts are never cut; others are cut to the widened width only when they do not fit
    // it.
    if (!element.autoSize && !text.empty() && !measure.Fits(font, text, width)) {
        text = measure.Cut(font, text, width);
    }
    slot.lines[0] = std::move(text);
    // A single line spans the full box height, so LayoutBand places it within the element's own
    // box.
    slot.lineHeight = element.box.height;
}

// Runs the band's beforePrint callback, then the beforePrint callback of each visible region. Next
// it measures every visible text and places all visible elements. Returns the band height, which
// is also stored in out.height.
double Renderer::Impl::LayoutBand(BandPlan& plan, const RowView& row, BandOutput& out) {
    out.Clear();
    Band& band = *plan.band;
    if (band.beforePrint) band.beforePrint(row, context);
    // Visibility is cleared again after each region callback because a callback can change visible
    // flags.
    for (auto& slot : plan.items) slot.visibleState = 0;
    for (std::size_t i = 0; i < plan.items.size(); ++i) {
        Slot& slot = plan.items[i];
        if (slot.element->kind == ElementKind::Region && slot.element->beforePrint && Visible(plan, static_cast<int>(i))) {
            slot.element->beforePrint(row, context);
            for (auto& other : plan.items) other.visibleState = 0;
        }
    }
    for (std::size_t i = 0; i < plan.items.size(); ++i) {
        Slot& slot = plan.items[i];
        // Shift and height caches are cleared here, after the callbacks, so this layout measures
        // from scratch.
        slot.shiftState = slot.heightState = 0;
        slot.lines.clear();
        slot.height = 0;
        if (!Visible(plan, static_cast<int>(i))) continue;
        switch (slot.element->kind) {
        case ElementKind::Label:
        case ElementKind::DataText:
        case ElementKind::GroupSum:
        case ElementKind::Memo:
        case ElementKind::SystemText:
            Measure(slot, TextOf(*slot.element, row));
            break;
        default:
            break;
        }
    }

    // A growing band takes the height of what it prints: more than designed
    // when elements stretch, less when regions at its bottom are hidden.
    double bottom = band.grows ? 0 : band.height;
    // Element boxes are relative to the left margin; y stays band-relative until Emit.
    const double left = layout.page.marginLeft;
    for (std::size_t i = 0; i < plan.items.size(); ++i) {
        int index = static_cast<int>(i);
        if (!Visible(plan, index)) continue;
        Slot& slot = plan.items[i];
        const Element& element = *slot.element;
        double top = Top(plan, index);
        double height = Height(plan, index);
        if (element.kind == ElementKind::Line) {
            // A line's height may be negative, so its lower end is the larger of its two y values.
            bottom = std::max(bottom, std::max(top, top + height));
        } else {
            bottom = std::max(bottom, top + height);
        }
        switch (element.kind) {
        case ElementKind::Region:
            break;
        case ElementKind::Line:
            out.lines.push_back(LineItem{element.id, left + element.box.left, top, left + element.box.Right(),
                                         top + element.box.height, element.penWidth});
            break;
        case ElementKind::Image: {
            if (!element.image || element.image->isNull()) break;
            Rect box{left + element.box.left, top, element.box.width, height};
            if (element.fit == ImageFit::Natural) {
                double dpm = element.image->dotsPerMeterX() > 0 ? element.image->dotsPerMeterX() : 96 / 0.0254;
                box.width = element.image->width() / dpm * 1000.0;
            } else if (element.fit == ImageFit::KeepAspect) {
                // KeepAspect scales the image to fit and centres it. A 40 × 20 box with a 400 ×
                // 100 px image gives scale 0.1, a 40 × 10 image, and a 5 mm offset from the top.
                double scale = std::min(box.width / element.image->width(), box.height / element.image->height());
                double width = element.image->width() * scale;
                double imageHeight = element.image->height() * scale;
                box = Rect{box.left + (box.width - width) / 2, box.top + (box.height - imageHeight) / 2, width,
                           imageHeight};
            }
            out.images.push_back(ImageItem{element.id, box, element.image});
            break;
        }
        default: {
            FontDef font = Resolve(element.style.font);
            // A single unwrapped line keeps the box height; wrapped lines each take one
            // lineHeight, with line k starting k line heights down.
            bool single = slot.lines.size() == 1 && element.kind != ElementKind::Memo && !element.wordWrap;
            for (std::size_t k = 0; k < slot.lines.size(); ++k) {
                // Empty lines produce no run but still take their place in the line spacing.
                if (slot.lines[k].empty()) continue;
                Rect box{left + element.box.left, top + slot.lineHeight * static_cast<double>(k), element.box.width,
                         single ? element.box.height : slot.lineHeight};
                out.texts.push_back(TextRun{element.id, box, font, element.style.align, std::move(slot.lines[k])});
            }
            break;
        }
        }
    }
    // A growing band ends at its lowest visible element, which may be above its design height; a
    // fixed band always keeps its design height.
    out.height = band.grows ? bottom : band.height;
    return out.height;
}

}  // namespace report
