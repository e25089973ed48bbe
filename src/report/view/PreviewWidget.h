#pragma once

#include <QScrollArea>

#include "report/engine/PageSink.h"

namespace report {

class PreviewCanvas;

// Shows the pages of a report one below the other, at a zoom (1.0 = 100 %,
// the page's real size on a screen of the widget's resolution). Ctrl + wheel
// zooms. The pages come from a provider that outlives the widget's use of it.
class PreviewWidget : public QScrollArea {
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget* parent = nullptr);

    void SetPages(const PageProvider* pages);
    void SetZoom(double zoom);
    double Zoom() const;
    // Scrolls so that the page (from 0) is at the top.
    void ShowPage(int index);
    int CurrentPage() const;

signals:
    void ZoomChanged(double zoom);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    PreviewCanvas* canvas_;
};

}  // namespace report
