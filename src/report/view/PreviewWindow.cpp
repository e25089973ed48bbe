/*
 * Builds the report preview window: a toolbar, an outline of page thumbnails and a PreviewWidget,
 * all fed from one page provider. The provider is either set whole by SetPages or is a
 * GrowingPageStore that Render fills on a worker thread. The store's change callback posts a
 * queued Refresh to the GUI thread, and Refresh joins a finished worker, grows the view and the
 * outline, and updates the page box, buttons and status line. Navigation runs through GoToPage,
 * which scrolls and then calls ShowCurrentPage; the navigating_ flag stops the view's own
 * CurrentPageChanged from overriding the page asked for. FindNext walks the pages from the last
 * match, wrapping at the ends, and Print and Save refuse to run while a render is going.
 */
#include "report/view/PreviewWindow.h"

#include <QAbstractListModel>
#include <QCache>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QIcon>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <climits>

#include "report/engine/PagePainter.h"
#include "report/engine/DirectPdfSink.h"
#include "report/view/GrowingPageStore.h"
#include "report/view/PrinterSink.h"

namespace report {

// One row per page; a page's picture is drawn when the outline first shows
// it, and only the recently shown ones are kept.
class ThumbnailModel : public QAbstractListModel {
public:
    // Width in pixels of every thumbnail; its height follows the page's proportions.
    static constexpr int kWidth = 96;

    explicit ThumbnailModel(QObject* parent) : QAbstractListModel(parent) {}

    // The cache is dropped because its rows refer to the old provider's pages; later growth comes
    // only through Grow.
    void Reset(const PageProvider* pages) {
        beginResetModel();
        pages_ = pages;
        count_ = pages ? pages->PageCount() : 0;
        cache_.clear();
        endResetModel();
    }

    // Only appends rows: with count_ 3 and a provider now holding 7 pages, rows 3 to 6 are
    // inserted. A count that stayed the same or shrank changes nothing.
    void Grow() {
        int count = pages_ ? pages_->PageCount() : 0;
        if (count <= count_) return;
        beginInsertRows({}, count_, count - 1);
        count_ = count;
        endInsertRows();
    }

    // A flat list: only the invisible root has children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }

    QVariant data(const QModelIndex& index, int role) const override {
        // Rows past count_ get no data, even when the provider has grown before Grow was called.
        if (!index.isValid() || index.row() >= count_) return {};
        // The label is the page number counted from 1, so row 0 shows "1".
        if (role == Qt::DisplayRole) return QString::number(index.row() + 1);
        if (role == Qt::DecorationRole) {
            // The same picture when selected: a tinted page is hard to read;
            // the highlighted number below marks the selection.
            QIcon icon;
            QPixmap picture = Picture(index.row());
            icon.addPixmap(picture, QIcon::Normal);
            icon.addPixmap(picture, QIcon::Selected);
            return icon;
        }
        return {};
    }

private:
    // On a cache miss, draws the page so its full width spans kWidth pixels. An A4 page of 210 ×
    // 297 mm gives a height of 96 * 297 / 210 = 135 pixels; the max with 1.0 avoids dividing by a
    // zero width.
    QPixmap Picture(int row) const {
        if (QPixmap* cached = cache_.object(row)) return *cached;
        PageSizeMm size = pages_->PageSize(row);
        int height = static_cast<int>(kWidth * size.height / std::max(size.width, 1.0));
        QImage image(kWidth, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // The page's width in pixels at the image's resolution is scaled down to kWidth. At 96
            // dpi, 210 mm is about 794 pixels, which gives a scale of about 0.121.
            double scale = kWidth / (size.width * image.logicalDpiX() / 25.4);
            // Save and restore leave the frame below unscaled, so it stays one pixel wide.
            painter.save();
            painter.scale(scale, scale);
            painter_.Paint(painter, pages_->PageAt(row));
            painter.restore();
            painter.setPen(Qt::gray);
            // The frame is drawn one pixel inside the edges because a pen-drawn rectangle covers
            // width + 1 pixels.
            painter.drawRect(0, 0, kWidth - 1, height - 1);
        }
        auto* pixmap = new QPixmap(QPixmap::fromImage(image));
        // The cost is in kilobytes, matching the cache's limit. A 96 × 135 ARGB picture is about
        // 50 KB, so about 80 fit in 4096. The cache owns the pixmap.
        cache_.insert(row, pixmap, static_cast<qsizetype>(image.sizeInBytes() / 1024));
        return *pixmap;
    }

    const PageProvider* pages_ = nullptr;
    int count_ = 0;
    // Mutable because the const data() fills the cache on demand.
    mutable QCache<int, QPixmap> cache_{4096};  // kilobytes: about 80 pictures
    mutable PagePainter painter_;
};

namespace {

// Negative codes mark the fit modes in the zoom box's item data, so they cannot collide with a
// positive percent.
constexpr int kFitPage = -1;
constexpr int kFitWidth = -2;

// Maps a zoom to its zoom-box data: a percent mode uses the percent itself, so 100 % maps to 100.
int ZoomCode(const PreviewZoom& zoom) {
    switch (zoom.mode) {
        case PreviewZoom::Mode::FitPage: return kFitPage;
        case PreviewZoom::Mode::FitWidth: return kFitWidth;
        case PreviewZoom::Mode::Percent: break;
    }
    return zoom.percent;
}

QToolButton* Button(QToolBar* bar, const char* name, const QString& text, const QString& tip) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

}  // namespace

// zoom_ is set before BuildControls because BuildControls adds an unlisted starting percent to the
// zoom box; SetZoom then selects that item and applies it.
PreviewWindow::PreviewWindow(const QString& caption, PreviewZoom zoom, QWidget* parent)
    : QMainWindow(parent), zoom_(zoom) {
    setObjectName("previewWindow");
    setWindowTitle(caption);
    BuildControls();
    SetZoom(zoom);
}

// The worker's lambda uses this window's members, so the worker is stopped and joined before they
// go.
PreviewWindow::~PreviewWindow() { StopRender(); }

void PreviewWindow::BuildControls() {
    auto* bar = addToolBar("Preview");
    bar->setObjectName("previewToolBar");
    bar->setMovable(false);

    first_ = Button(bar, "firstPage", "|<", "First page (Home)");
    previous_ = Button(bar, "previousPage", "<", "Previous page (PgUp)");
    pageBox_ = new QSpinBox(bar);
    pageBox_->setObjectName("pageBox");
    // valueChanged fires once editing ends, not for every digit typed.
    pageBox_->setKeyboardTracking(false);
    pageBox_->setRange(0, 0);
    pageBox_->setSuffix(" of 0");
    pageBox_->setMinimumWidth(110);
    bar->addWidget(pageBox_);
    next_ = Button(bar, "nextPage", ">", "Next page (PgDn)");
    last_ = Button(bar, "lastPage", ">|", "Last page (End)");
    bar->addSeparator();

    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName("zoomBox");
    zoomBox_->addItem("Fit page", kFitPage);
    zoomBox_->addItem("Fit width", kFitWidth);
    std::vector<int> percents{50, 75, 100, 125, 150, 200};
    // A starting percent is merged in, sorted, and de-duplicated: 110 yields 50, 75, 100, 110, 125
    // and so on, while 100 adds no second item.
    if (zoom_.mode == PreviewZoom::Mode::Percent) percents.push_back(zoom_.percent);
    std::sort(percents.begin(), percents.end());
    percents.erase(std::unique(percents.begin(), percents.end()), percents.end());
    for (int percent : percents) zoomBox_->addItem(QString("%1 %").arg(percent), percent);
    bar->addWidget(zoomBox_);
    bar->addSeparator();

    print_ = Button(bar, "print", "Print...", "Print the report");
    save_ = Button(bar, "savePdf", "Save as PDF...", "Save the report as a PDF file");
    bar->addSeparator();

    findBox_ = new QLineEdit(bar);
    findBox_->setObjectName("findBox");
    findBox_->setPlaceholderText("Find text");
    findBox_->setClearButtonEnabled(true);
    findBox_->setMaximumWidth(220);
    bar->addWidget(findBox_);
    findPrevious_ = Button(bar, "findPrevious", "Previous", "Find the previous occurrence");
    findNext_ = Button(bar, "findNext", "Next", "Find the next occurrence");
    findStatus_ = new QLabel(bar);
    findStatus_->setObjectName("findStatus");
    findStatus_->setMinimumWidth(90);
    findStatus_->setContentsMargins(6, 0, 0, 0);
    bar->addWidget(findStatus_);

    auto* splitter = new QSplitter(this);
    splitter->setObjectName("previewSplitter");
    thumbnailModel_ = new ThumbnailModel(this);
    thumbnails_ = new QListView(splitter);
    thumbnails_->setObjectName("thumbnails");
    thumbnails_->setModel(thumbnailModel_);
    thumbnails_->setViewMode(QListView::IconMode);
    thumbnails_->setFlow(QListView::TopToBottom);
    thumbnails_->setWrapping(false);
    thumbnails_->setMovement(QListView::Static);
    thumbnails_->setResizeMode(QListView::Adjust);
    thumbnails_->setUniformItemSizes(true);
    thumbnails_->setSpacing(6);
    // The icon box assumes an upright A4 proportion, 96 × 135; the outline uses uniform item
    // sizes.
    thumbnails_->setIconSize(QSize(ThumbnailModel::kWidth, ThumbnailModel::kWidth * 297 / 210));
    thumbnails_->setSelectionMode(QAbstractItemView::SingleSelection);
    thumbnails_->setMinimumWidth(ThumbnailModel::kWidth + 40);
    preview_ = new PreviewWidget(splitter);
    preview_->setObjectName("pages");
    splitter->addWidget(thumbnails_);
    splitter->addWidget(preview_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The large second size gives the pages every pixel the outline does not need.
    splitter->setSizes({ThumbnailModel::kWidth + 50, 4000});
    setCentralWidget(splitter);

    renderStatus_ = new QLabel(this);
    renderStatus_->setObjectName("renderStatus");
    statusBar()->addWidget(renderStatus_, 1);

    connect(first_, &QToolButton::clicked, this, [this] { GoToPage(0); });
    connect(previous_, &QToolButton::clicked, this, [this] { GoToPage(CurrentPage() - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { GoToPage(CurrentPage() + 1); });
    connect(last_, &QToolButton::clicked, this, [this] { GoToPage(PageCount() - 1); });
    // The spin box counts from 1, and GoToPage counts from 0.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int value) { GoToPage(value - 1); });
    connect(zoomBox_, &QComboBox::activated, this, [this](int item) {
        int code = zoomBox_->itemData(item).toInt();
        SetZoom(code == kFitPage    ? PreviewZoom::FitPage()
                : code == kFitWidth ? PreviewZoom::FitWidth()
                                    : PreviewZoom::Percent(code));
    });
    connect(print_, &QToolButton::clicked, this, &PreviewWindow::Print);
    connect(save_, &QToolButton::clicked, this, &PreviewWindow::Save);
    connect(findBox_, &QLineEdit::returnPressed, this, [this] { Find(false); });
    connect(findNext_, &QToolButton::clicked, this, [this] { Find(false); });
    connect(findPrevious_, &QToolButton::clicked, this, [this] { Find(true); });
    // Editing the text forgets the match, so the next Find starts a new search from the current
    // page; the old marks are cleared.
    connect(findBox_, &QLineEdit::textChanged, this, [this] {
        match_ = {};
        findStatus_->clear();
        preview_->SetHighlight({}, {});
    });
    connect(thumbnails_, &QListView::clicked, this, [this](const QModelIndex& index) { GoToPage(index.row()); });
    // Page changes from the user's scrolling update the controls; while the window scrolls itself
    // they are ignored.
    connect(preview_, &PreviewWidget::CurrentPageChanged, this, [this](int index) {
        if (!navigating_) ShowCurrentPage(index);
    });
    // The filters turn PgUp, PgDn, Home and End into page turns before the view or the list
    // scrolls by them.
    preview_->installEventFilter(this);
    thumbnails_->installEventFilter(this);
    preview_->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(preview_);
    Refresh();
}

// Any render is stopped first, and its store dropped, because the widgets may still point into it.
// The zoom is applied before going to page 0 because the fit zooms depend on the pages.
void PreviewWindow::SetPages(const PageProvider* pages) {
    StopRender();
    pages_ = pages;
    store_.reset();
    preview_->SetPages(pages);
    thumbnailModel_->Reset(pages);
    current_ = 0;
    Refresh();
    ApplyZoom();
    GoToPage(0);
}

// The view and the outline are detached before store_ is replaced, so neither keeps a pointer into
// the store being destroyed.
void PreviewWindow::Render(std::function<void(GrowingPageStore& pages)> render) {
    StopRender();
    pages_ = nullptr;
    preview_->SetPages(nullptr);
    thumbnailModel_->Reset(nullptr);
    store_ = std::make_unique<GrowingPageStore>();
    {
        std::lock_guard lock(errorMutex_);
        renderError_.clear();
    }
    // Many pages may land between two turns of the event loop: one pending
    // refresh at a time is enough.
    store_->SetChangeCallback([this] {
        // exchange returns the old flag, so while a refresh is queued, further page arrivals post
        // nothing. The flag is cleared before Refresh runs, so pages added during Refresh post a
        // new one.
        if (refreshPosted_.exchange(true)) return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                refreshPosted_.store(false);
                Refresh();
            },
            Qt::QueuedConnection);
    });
    pages_ = store_.get();
    preview_->SetPages(pages_);
    thumbnailModel_->Reset(pages_);
    current_ = 0;
    // Cleared before the thread starts, so Refresh cannot join the new worker before it has
    // finished.
    workerDone_.store(false);
    rendering_ = true;
    GrowingPageStore& store = *store_;
    // The store is taken by reference; it lives in store_, which is never replaced or reset before
    // StopRender has joined this thread.
    worker_ = std::thread([this, &store, render = std::move(render)] {
        try {
            render(store);
        } catch (const RenderStopped&) {
        } catch (const std::exception& error) {
            std::lock_guard lock(errorMutex_);
            renderError_ = QString::fromUtf8(error.what());
        } catch (...) {
            std::lock_guard lock(errorMutex_);
            renderError_ = "The report could not be rendered.";
        }
        // Set before the final refresh is posted, so that refresh sees the end, joins the thread
        // and clears rendering_.
        workerDone_.store(true);
        QMetaObject::invokeMethod(this, [this] { Refresh(); }, Qt::QueuedConnection);
    });
    Refresh();
}

bool PreviewWindow::Rendering() const { return rendering_; }

QString PreviewWindow::RenderError() const {
    std::lock_guard lock(errorMutex_);
    return renderError_;
}

void PreviewWindow::StopRender() {
    // After RequestStop the store's AddPage throws RenderStopped, which ends render. The join then
    // blocks the GUI thread until the worker returns.
    if (store_) store_->RequestStop();
    if (worker_.joinable()) worker_.join();
    rendering_ = false;
}

// Runs a local event loop until closeEvent emits Closed.
void PreviewWindow::ShowModal() {
    QEventLoop loop;
    connect(this, &PreviewWindow::Closed, &loop, &QEventLoop::quit);
    showMaximized();
    loop.exec();
}

int PreviewWindow::PageCount() const { return pages_ ? pages_->PageCount() : 0; }

int PreviewWindow::CurrentPage() const { return current_; }

void PreviewWindow::Refresh() {
    // The worker's last refresh comes after its last page: only then is the
    // render over for the window.
    if (worker_.joinable() && workerDone_.load()) {
        worker_.join();
        rendering_ = false;
    }
    // Read before Grow, so a jump from no rows to some rows marks the arrival of the first pages.
    const int before = thumbnailModel_->rowCount({});
    preview_->PagesAdded();
    thumbnailModel_->Grow();
    const int count = PageCount();
    {
        // Blocked so that changing the range does not fire valueChanged and move the view.
        QSignalBlocker block(pageBox_);
        pageBox_->setRange(count > 0 ? 1 : 0, count);
        pageBox_->setSuffix(QString(" of %1").arg(count));
    }
    if (before == 0 && count > 0) {
        // The fit zooms need a page to measure, so they are applied once the first page exists.
        ApplyZoom();
        ShowCurrentPage(0);
    } else {
        ShowCurrentPage(current_);
    }
    const bool rendering = Rendering();
    QString error = RenderError();
    print_->setEnabled(!rendering && count > 0);
    save_->setEnabled(!rendering && count > 0);
    // An error takes precedence over the progress text and the page count.
    if (!error.isEmpty()) {
        renderStatus_->setText(error);
    } else if (rendering) {
        renderStatus_->setText(QString("Preparing pages... %1").arg(count));
    } else {
        renderStatus_->setText(count == 1 ? QString("1 page") : QString("%1 pages").arg(count));
    }
}

// Clamps the index: with 5 pages, 7 becomes 4 and -1 becomes 0. With no pages it does nothing.
void PreviewWindow::GoToPage(int index) {
    const int count = PageCount();
    if (count == 0) return;
    index = std::clamp(index, 0, count - 1);
    navigating_ = true;
    preview_->ShowPage(index);
    navigating_ = false;
    ShowCurrentPage(index);
}

// Updates only the page box, the outline selection and the buttons; it never scrolls.
void PreviewWindow::ShowCurrentPage(int index) {
    const int count = PageCount();
    current_ = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    {
        QSignalBlocker block(pageBox_);
        pageBox_->setValue(count == 0 ? 0 : current_ + 1);
    }
    if (count > 0) thumbnails_->setCurrentIndex(thumbnailModel_->index(current_));
    first_->setEnabled(current_ > 0);
    previous_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < count);
    last_->setEnabled(current_ + 1 < count);
}

void PreviewWindow::SetZoom(PreviewZoom zoom) {
    zoom_ = zoom;
    int item = zoomBox_->findData(ZoomCode(zoom));
    if (item < 0 && zoom.mode == PreviewZoom::Mode::Percent) {
        // An unlisted percent is appended at the end of the box, not in sorted order.
        zoomBox_->addItem(QString("%1 %").arg(zoom.percent), zoom.percent);
        item = zoomBox_->count() - 1;
    }
    zoomBox_->setCurrentIndex(item);
    ApplyZoom();
}

void PreviewWindow::ApplyZoom() {
    double zoom = zoom_.percent / 100.0;
    if (zoom_.mode == PreviewZoom::Mode::FitPage) zoom = preview_->FitPageZoom();
    if (zoom_.mode == PreviewZoom::Mode::FitWidth) zoom = preview_->FitWidthZoom();
    // An unchanged zoom returns early, so a resize that keeps the same fit zoom does not jump to
    // the page top.
    if (zoom == preview_->Zoom()) return;
    // Saved before SetZoom because the rescaled view reports a new top page through
    // CurrentPageChanged, and navigating_ is not set during that call.
    const int page = current_;
    preview_->SetZoom(zoom);
    GoToPage(page);
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Only the fit zooms depend on the view's size.
    if (zoom_.mode != PreviewZoom::Mode::Percent) ApplyZoom();
}

bool PreviewWindow::NavigateByKey(const QKeyEvent& key) {
    // Only keys without modifiers, or from the keypad, turn pages; combinations such as Ctrl+End
    // go to the widgets.
    if (key.modifiers() != Qt::NoModifier && key.modifiers() != Qt::KeypadModifier) return false;
    switch (key.key()) {
        case Qt::Key_PageUp: GoToPage(CurrentPage() - 1); return true;
        case Qt::Key_PageDown: GoToPage(CurrentPage() + 1); return true;
        case Qt::Key_Home: GoToPage(0); return true;
        case Qt::Key_End: GoToPage(PageCount() - 1); return true;
        default: return false;
    }
}

// The pages and the outline would scroll by these keys: they turn pages.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    // A consumed key never reaches the view or the list, so they do not scroll as well.
    if (event->type() == QEvent::KeyPress && NavigateByKey(static_cast<QKeyEvent&>(*event))) return true;
    return QMainWindow::eventFilter(watched, event);
}

// Keys no control used (a toolbar button has the focus) reach the window.
void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    if (NavigateByKey(*event)) return event->accept();
    QMainWindow::keyPressEvent(event);
}

TextMatch PreviewWindow::FindNext(const QString& text, bool backwards) {
    const int count = PageCount();
    TextMatch start = match_;
    // A new search starts before the first run (run -1) of the current page, or after its last run
    // (INT_MAX) when searching backwards.
    if (text != searched_ || !start.Valid() || start.page >= count) {
        // A new search starts at the current page's top (or bottom, backwards).
        start = {CurrentPage(), backwards ? INT_MAX : -1, 0, 0};
    }
    searched_ = text;
    match_ = {};
    if (!text.isEmpty() && count > 0) {
        auto before = [](const TextMatch& a, const TextMatch& b) {
            return a.run < b.run || (a.run == b.run && a.from < b.from);
        };
        // Visits count + 1 pages, wrapping around: with 3 pages, starting forward on page 1, it
        // searches 1, 2, 0, 1.
        for (int step = 0; step <= count && !match_.Valid(); ++step) {
            int page = backwards ? (start.page - step + count) % count : (start.page + step) % count;
            // Unpack a copy: a long search must not flush the pages in view.
            Page copy = store_ && pages_ == store_.get() ? store_->DecodePage(page) : Page{};
            const Page& body = store_ && pages_ == store_.get() ? copy : pages_->PageAt(page);
            std::vector<TextMatch> found = FindTextMatches(body, page, text);
            // Reversed so that the first usable candidate is the one nearest before the start.
            if (backwards) std::reverse(found.begin(), found.end());
            for (const auto& candidate : found) {
                // On the start page, only matches past the start count; on every page in between,
                // the first match found is taken.
                bool usable = step > 0 && step < count;
                if (step == 0) usable = backwards ? before(candidate, start) : before(start, candidate);
                // Back at the start page after going round: what lies on the
                // other side of the start, the start itself included.
                if (step == count) usable = true;
                if (usable) {
                    match_ = candidate;
                    break;
                }
            }
        }
    }
    // Called even when nothing is found, so the previous current mark is dropped.
    preview_->SetHighlight(text, match_);
    if (match_.Valid()) {
        navigating_ = true;
        preview_->ShowMatch(match_);
        navigating_ = false;
        ShowCurrentPage(match_.page);
    }
    return match_;
}

void PreviewWindow::Find(bool backwards) {
    TextMatch match = FindNext(findBox_->text(), backwards);
    if (findBox_->text().isEmpty()) {
        findStatus_->clear();
    } else if (!match.Valid()) {
        findStatus_->setText("Not found");
    } else {
        findStatus_->setText(QString("Page %1").arg(match.page + 1));
    }
}

// fromPage and toPage count from 1, and 0 means every page. A range of 2 to 4 over 10 pages prints
// indices 1 to 3, and toPage is capped at the page count.
void PreviewWindow::PrintTo(QPrinter& printer) {
    const int count = PageCount();
    int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    int to = printer.toPage() > 0 ? std::min(printer.toPage(), count) : count;
    PrinterSink sink(printer);
    for (int i = from; i < to; ++i) sink.AddPage(pages_->PageAt(i));
    sink.Finish();
}

void PreviewWindow::SaveAsPdf(const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    {
        // The sink lives in its own scope so it is finished and destroyed before the file is
        // committed.
        DirectPdfSink sink(file);
        sink.SetTitle(windowTitle().toStdString());
        for (int i = 0; i < PageCount(); ++i) sink.AddPage(pages_->PageAt(i));
        sink.Finish();
    }
    // QSaveFile writes to a temporary file and replaces path only on commit; after a throw the
    // existing file is left as it was.
    if (!file.commit())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

// Callers of SetPrintSetup replace the dialog; a false result cancels, just as closing the dialog
// does.
void PreviewWindow::Print() {
    if (Rendering() || PageCount() == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    bool accepted = false;
    if (setUpPrinter_) {
        accepted = setUpPrinter_(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, PageCount());
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted) return;
    try {
        PrintTo(printer);
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    }
}

void PreviewWindow::Save() {
    if (Rendering() || PageCount() == 0) return;
    // Without a chooser, the dialog suggests Report.pdf in the user's documents folder; an empty
    // path cancels.
    QString path = chooseFile_
                       ? chooseFile_()
                       : QFileDialog::getSaveFileName(
                             this, "Save as PDF",
                             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Report.pdf",
                             "PDF files (*.pdf)");
    if (path.isEmpty()) return;
    try {
        SaveAsPdf(path);
        renderStatus_->setText("Saved " + path);
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    }
}

void PreviewWindow::ShowError(const QString& text) { renderStatus_->setText(text); }

void PreviewWindow::closeEvent(QCloseEvent* event) {
    // The render is stopped before Closed is emitted, so the loop in ShowModal returns with no
    // worker running.
    StopRender();
    event->accept();
    emit Closed();
}

}  // namespace report
