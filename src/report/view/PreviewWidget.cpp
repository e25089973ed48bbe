/*
 * Shows a growing set of report pages as a vertical stack in a scroll area, with zoom, fitting,
 * current-page tracking and search highlighting. PreviewWidget owns a PreviewCanvas that keeps
 * only each page's size and its top in pixels. SetPages reads all sizes, PagesAdded reads only the
 * new ones, and Relayout recomputes the tops and the canvas size, so layout never decodes a page.
 * Painting fetches only exposed pages and overlays the matches found by FindTextMatches; MatchBox
 * gives their boxes at zoom 1, which painting and MatchRect then scale. CurrentPage maps the
 * scroll position back to a page through the same tops.
 */
#include "report/view/PreviewWidget.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "report/engine/Fonts.h"
#include "report/engine/PagePainter.h"

namespace report {

// Matching ignores case, and matches never overlap because each search restarts after the whole
// previous match: "aa" in the run "aaaa" matches at 0 and 2 only. An empty needle gives no
// matches. Each match records the page, run index, offset and needle length.
std::vector<TextMatch> FindTextMatches(const Page& page, int pageIndex, const QString& text) {
    std::vector<TextMatch> found;
    if (text.isEmpty()) return found;
    for (std::size_t r = 0; r < page.texts.size(); ++r) {
        QString run = QString::fromStdString(page.texts[r].text);
        for (qsizetype at = run.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
             at = run.indexOf(text, at + text.size(), Qt::CaseInsensitive)) {
            found.push_back({pageIndex, static_cast<int>(r), static_cast<int>(at), static_cast<int>(text.size())});
        }
    }
    return found;
}

// The pages stacked with a gap, painted only where exposed. Page sizes are
// kept here so that laying out never unpacks a page.
class PreviewCanvas : public QWidget {
public:
    explicit PreviewCanvas(QWidget* parent) : QWidget(parent) {}

    const PageProvider* pages = nullptr;
    double zoom = 1.0;
    std::vector<PageSizeMm> sizes;
    // tops[i] is page i's top and tops[i+1] the next page's top, so the last entry is the canvas
    // height.
    std::vector<double> tops;  // pixels, one more than pages: the end
    QString needle;
    TextMatch current;
    static constexpr int kGap = 12;

    // Logical DPI over 25.4 mm per inch, times the zoom: 96 dpi at zoom 1 gives about 3.78 pixels
    // per millimetre.
    double PixelsPerMm() const { return logicalDpiX() / 25.4 * zoom; }
    int Count() const { return static_cast<int>(sizes.size()); }

    QRectF PageRect(int index) const {
        double width = sizes[static_cast<std::size_t>(index)].width * PixelsPerMm();
        double height = sizes[static_cast<std::size_t>(index)].height * PixelsPerMm();
        // Each page is centred horizontally in the canvas width.
        return QRectF((this->width() - width) / 2, tops[static_cast<std::size_t>(index)], width, height);
    }

    // A provider reporting fewer pages than are known holds a new set, so every size is read
    // again; otherwise only the new pages' sizes are appended.
    void ReadSizes() {
        int count = pages ? pages->PageCount() : 0;
        if (count < Count()) sizes.clear();
        for (int i = Count(); i < count; ++i) sizes.push_back(pages->PageSize(i));
    }

    void Relayout() {
        // Take two pages 297 mm tall at 3.78 px/mm, about 1122.5 px each. The tops become 12,
        // 1146.5 and 2281, and the canvas is as wide as the widest page plus two gaps.
        tops.assign(1, kGap);
        double width = 0;
        const double unit = PixelsPerMm();
        for (const auto& size : sizes) {
            tops.push_back(tops.back() + size.height * unit + kGap);
            width = std::max(width, size.width * unit);
        }
        resize(static_cast<int>(std::ceil(width)) + 2 * kGap, static_cast<int>(std::ceil(tops.back())));
        update();
    }

    // At zoom 1, from the page's corner; painting and scrolling scale it.
    QRectF MatchBox(const Page& page, const TextMatch& match) const {
        const TextRun& run = page.texts.at(static_cast<std::size_t>(match.run));
        const double unit = logicalDpiX() / 25.4;
        QFontMetricsF metrics(ToQFont(run.font), this);
        QString text = QString::fromStdString(run.text);
        double x = run.box.left * unit;
        // Right alignment shifts the text by all of the free width and any other non-Left
        // alignment by half of it; the width of the text before the match is added after that.
        if (run.align != Align::Left) {
            double free = run.box.width * unit - metrics.horizontalAdvance(text);
            x += run.align == Align::Right ? free : free / 2;
        }
        x += metrics.horizontalAdvance(text.left(match.from));
        double width = metrics.horizontalAdvance(text.mid(match.from, match.length));
        // The height is at least the font's line height, so a run with a short box still gets a
        // visible mark.
        return QRectF(x, run.box.top * unit, width, std::max(metrics.height(), run.box.height * unit));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().dark());
        if (!pages || sizes.empty()) return;
        // The first page whose bottom reaches the exposed area.
        auto first = std::upper_bound(tops.begin() + 1, tops.end(), double(event->rect().top()));
        for (int i = static_cast<int>(first - tops.begin()) - 1; i < Count(); ++i) {
            QRectF rect = PageRect(i);
            // Pages lie in order, so once one starts below the exposed area, none after it can be
            // exposed.
            if (rect.top() > event->rect().bottom()) break;
            if (!rect.intersects(event->rect())) continue;
            // Only pages that intersect the exposed rectangle are fetched, so scrolling decodes
            // just what is shown.
            const Page& page = pages->PageAt(i);
            painter.fillRect(rect, Qt::white);
            painter.save();
            painter.translate(rect.topLeft());
            // Page content and match boxes are both in zoom-1 units from the page's corner, so one
            // scale serves both.
            painter.scale(zoom, zoom);
            painter_.Paint(painter, page);
            // Multiplying keeps the black text readable under the colour.
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            for (const auto& match : FindTextMatches(page, i, needle)) {
                painter.fillRect(MatchBox(page, match), match == current ? QColor(255, 150, 0) : QColor(255, 240, 0));
            }
            // restore also drops the multiply composition mode before the next page is drawn.
            painter.restore();
        }
    }

private:
    PagePainter painter_;
};

PreviewWidget::PreviewWidget(QWidget* parent) : QScrollArea(parent), canvas_(new PreviewCanvas(this)) {
    setWidget(canvas_);
    // The canvas keeps the size Relayout gives it, and the scroll bars follow that size.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter);
    // The same dark around the pages when they are narrower than the view.
    setBackgroundRole(QPalette::Dark);
    // CurrentPageChanged is emitted only when the page under the scroll position changes, not for
    // every pixel scrolled.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        int page = CurrentPage();
        if (page == lastCurrent_) return;
        lastCurrent_ = page;
        emit CurrentPageChanged(page);
    });
}

void PreviewWidget::SetPages(const PageProvider* pages) {
    canvas_->pages = pages;
    canvas_->sizes.clear();
    canvas_->ReadSizes();
    canvas_->Relayout();
    // -1 makes the next scroll report its page even when it equals the old one.
    lastCurrent_ = -1;
}

void PreviewWidget::PagesAdded() {
    int before = canvas_->Count();
    canvas_->ReadSizes();
    // Relayout runs only when the count changed, since a callback such as the one after Finish may
    // bring no new page.
    if (canvas_->Count() != before) canvas_->Relayout();
}

void PreviewWidget::SetZoom(double zoom) {
    // Clamped to 0.1 to 8; an unchanged zoom neither relays out nor emits ZoomChanged.
    zoom = std::clamp(zoom, 0.1, 8.0);
    if (zoom == canvas_->zoom) return;
    canvas_->zoom = zoom;
    canvas_->Relayout();
    emit ZoomChanged(zoom);
}

double PreviewWidget::Zoom() const { return canvas_->zoom; }

double PreviewWidget::FitWidthZoom() const {
    if (canvas_->sizes.empty()) return 1.0;
    const PageSizeMm& size = canvas_->sizes[static_cast<std::size_t>(CurrentPage())];
    // Leave room for the vertical scroll bar, which a fitted width always needs.
    double room = viewport()->width() - 2.0 * PreviewCanvas::kGap;
    if (!verticalScrollBar()->isVisible()) room -= verticalScrollBar()->sizeHint().width();
    return std::max(0.1, room / (size.width * canvas_->logicalDpiX() / 25.4));
}

double PreviewWidget::FitPageZoom() const {
    if (canvas_->sizes.empty()) return 1.0;
    const PageSizeMm& size = canvas_->sizes[static_cast<std::size_t>(CurrentPage())];
    double height = (viewport()->height() - 2.0 * PreviewCanvas::kGap) / (size.height * canvas_->logicalDpiY() / 25.4);
    // Takes the smaller of the width fit and the height fit, so the whole current page shows.
    return std::min(FitWidthZoom(), std::max(0.1, height));
}

void PreviewWidget::ShowPage(int index) {
    if (!canvas_->pages || index < 0 || index >= canvas_->Count()) return;
    // tops[0] is kGap, so page 0 scrolls to 0 and every page shows with the same gap above it.
    verticalScrollBar()->setValue(static_cast<int>(canvas_->PageRect(index).top()) - PreviewCanvas::kGap);
}

int PreviewWidget::CurrentPage() const {
    if (canvas_->sizes.empty()) return 0;
    const QScrollBar* bar = verticalScrollBar();
    // At the end of the scroll range the last page counts as current, even when the page above it
    // still fills most of the view.
    if (bar->maximum() > 0 && bar->value() >= bar->maximum()) return canvas_->Count() - 1;
    // ShowPage rounds the page's top down to whole pixels: allow for that.
    double top = bar->value() + PreviewCanvas::kGap + 1;
    auto next = std::upper_bound(canvas_->tops.begin() + 1, canvas_->tops.end(), top);
    // Clamped so that a position past the last top still names an existing page.
    return std::min(static_cast<int>(next - canvas_->tops.begin()) - 1, canvas_->Count() - 1);
}

void PreviewWidget::SetHighlight(const QString& text, const TextMatch& current) {
    canvas_->needle = text;
    canvas_->current = current;
    // The whole canvas repaints, since matches may lie on any visible page.
    canvas_->update();
}

QRectF PreviewWidget::MatchRect(const TextMatch& match) const {
    if (!canvas_->pages || match.page < 0 || match.page >= canvas_->Count()) return {};
    QRectF box = canvas_->MatchBox(canvas_->pages->PageAt(match.page), match);
    QRectF page = canvas_->PageRect(match.page);
    const double zoom = canvas_->zoom;
    // The zoom-1 box is scaled by the zoom and moved to the page's rectangle, giving canvas
    // coordinates for ShowMatch; a page outside the known range gives an empty rectangle.
    return QRectF(page.left() + box.left() * zoom, page.top() + box.top() * zoom, box.width() * zoom,
                  box.height() * zoom);
}

void PreviewWidget::ShowMatch(const TextMatch& match) {
    QRectF rect = MatchRect(match);
    if (rect.isNull()) return;
    // Margins of half the box plus 50 px keep the whole match and some of its surroundings in
    // view.
    ensureVisible(static_cast<int>(rect.center().x()), static_cast<int>(rect.center().y()),
                  static_cast<int>(rect.width() / 2) + 50, static_cast<int>(rect.height() / 2) + 50);
}

void PreviewWidget::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // Steps of 1.25 and 0.8 undo each other, so one step in and one out return to the same
        // zoom unless clamping intervened.
        SetZoom(Zoom() * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

}  // namespace report
