#include "report/view/PreviewWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "report/engine/PagePainter.h"

namespace report {

// The pages stacked with a gap, painted only where exposed.
class PreviewCanvas : public QWidget {
public:
    explicit PreviewCanvas(QWidget* parent) : QWidget(parent) {}

    const PageProvider* pages = nullptr;
    double zoom = 1.0;
    static constexpr int kGap = 12;

    double PixelsPerMm() const { return logicalDpiX() / 25.4 * zoom; }

    QRectF PageRect(int index) const {
        double top = kGap;
        double width = 0;
        for (int i = 0; i < index; ++i) top += pages->PageAt(i).height * PixelsPerMm() + kGap;
        const Page& page = pages->PageAt(index);
        width = page.width * PixelsPerMm();
        return QRectF((this->width() - width) / 2, top, width, page.height * PixelsPerMm());
    }

    void Relayout() {
        double height = kGap;
        double width = 0;
        int count = pages ? pages->PageCount() : 0;
        for (int i = 0; i < count; ++i) {
            const Page& page = pages->PageAt(i);
            height += page.height * PixelsPerMm() + kGap;
            width = std::max(width, page.width * PixelsPerMm());
        }
        resize(static_cast<int>(std::ceil(width)) + 2 * kGap, static_cast<int>(std::ceil(height)));
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().dark());
        if (!pages) return;
        double top = kGap;
        for (int i = 0; i < pages->PageCount(); ++i) {
            const Page& page = pages->PageAt(i);
            double height = page.height * PixelsPerMm();
            double width = page.width * PixelsPerMm();
            QRectF rect((this->width() - width) / 2, top, width, height);
            top += height + kGap;
            if (!rect.intersects(event->rect())) continue;
            painter.fillRect(rect, Qt::white);
            painter.save();
            painter.translate(rect.topLeft());
            painter.scale(zoom, zoom);
            painter_.Paint(painter, page);
            painter.restore();
        }
    }

private:
    PagePainter painter_;
};

PreviewWidget::PreviewWidget(QWidget* parent) : QScrollArea(parent), canvas_(new PreviewCanvas(this)) {
    setWidget(canvas_);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter);
}

void PreviewWidget::SetPages(const PageProvider* pages) {
    canvas_->pages = pages;
    canvas_->Relayout();
}

void PreviewWidget::SetZoom(double zoom) {
    zoom = std::clamp(zoom, 0.1, 8.0);
    if (zoom == canvas_->zoom) return;
    canvas_->zoom = zoom;
    canvas_->Relayout();
    emit ZoomChanged(zoom);
}

double PreviewWidget::Zoom() const { return canvas_->zoom; }

void PreviewWidget::ShowPage(int index) {
    if (!canvas_->pages || index < 0 || index >= canvas_->pages->PageCount()) return;
    verticalScrollBar()->setValue(static_cast<int>(canvas_->PageRect(index).top()) - PreviewCanvas::kGap);
}

int PreviewWidget::CurrentPage() const {
    if (!canvas_->pages) return 0;
    // ShowPage rounds the page's top down to whole pixels: allow for that.
    double top = verticalScrollBar()->value() + PreviewCanvas::kGap + 1;
    double y = PreviewCanvas::kGap;
    for (int i = 0; i < canvas_->pages->PageCount(); ++i) {
        y += canvas_->pages->PageAt(i).height * canvas_->PixelsPerMm() + PreviewCanvas::kGap;
        if (y > top) return i;
    }
    return std::max(0, canvas_->pages->PageCount() - 1);
}

void PreviewWidget::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        SetZoom(Zoom() * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

}  // namespace report
