#pragma once

#include <QScrollArea>
#include <QString>
#include <vector>

#include "report/engine/PageSink.h"

namespace report {

class PreviewCanvas;

// Where a searched text was found: a part of one text run.
struct TextMatch {
    int page = -1;  // from 0
    int run = -1;   // index in Page::texts
    int from = 0;   // in UTF-16 units of the run's text
    int length = 0;

    bool Valid() const { return page >= 0; }
    friend bool operator==(const TextMatch&, const TextMatch&) = default;
};

// Every case-insensitive occurrence of text in the page's runs, in run order.
std::vector<TextMatch> FindTextMatches(const Page& page, int pageIndex, const QString& text);

// Shows the pages of a report one below the other, at a zoom (1.0 = 100 %,
// the page's real size on a screen of the widget's resolution). Ctrl + wheel
// zooms. The pages come from a provider that outlives the widget's use of it;
// only the pages in view are read, so a provider may keep its pages packed.
class PreviewWidget : public QScrollArea {
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget* parent = nullptr);

    void SetPages(const PageProvider* pages);
    // The provider has more pages than before (a report still rendering).
    void PagesAdded();
    void SetZoom(double zoom);
    double Zoom() const;
    // The zooms at which the current page fills the view's width, or shows
    // whole; 1.0 without pages.
    double FitWidthZoom() const;
    double FitPageZoom() const;
    // Scrolls so that the page (from 0) is at the top.
    void ShowPage(int index);
    // The page at the top of the view; the last page once the view is
    // scrolled to its end (it may be too short to reach the top).
    int CurrentPage() const;

    // Every case-insensitive occurrence of the text on the pages in view is
    // marked, current more strongly; an empty text marks nothing.
    void SetHighlight(const QString& text, const TextMatch& current);
    // Scrolls the least needed to bring the match into view.
    void ShowMatch(const TextMatch& match);
    // The match's box in the canvas's pixels.
    QRectF MatchRect(const TextMatch& match) const;

signals:
    void ZoomChanged(double zoom);
    void CurrentPageChanged(int index);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    PreviewCanvas* canvas_;
    int lastCurrent_ = -1;
};

}  // namespace report
