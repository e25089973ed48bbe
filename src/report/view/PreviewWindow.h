#pragma once

#include <QMainWindow>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "report/engine/PageSink.h"
#include "report/view/GrowingPageStore.h"
#include "report/view/PreviewWidget.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListView;
class QPrinter;
class QSpinBox;
class QToolButton;

namespace report {

class ThumbnailModel;

// How the pages are scaled: to a percentage, or to fit the view.
struct PreviewZoom {
    enum class Mode { Percent, FitPage, FitWidth };
    Mode mode = Mode::Percent;
    int percent = 100;

    static PreviewZoom Percent(int value) { return {Mode::Percent, value}; }
    static PreviewZoom FitPage() { return {Mode::FitPage, 100}; }
    static PreviewZoom FitWidth() { return {Mode::FitWidth, 100}; }
    friend bool operator==(const PreviewZoom&, const PreviewZoom&) = default;
};

// The report preview: the pages with an outline of page thumbnails, page
// navigation (buttons, the page box, PgUp/PgDn/Home/End), zoom, text search
// over the pages' texts, printing and saving as PDF.
//
// The pages come either from a provider that is complete and outlives the
// window, or from a render the window runs on a worker thread (Render): the
// first page shows as soon as it exists and the count grows while the rest
// arrives. Closing or destroying the window stops that render and waits for
// its thread. Printing and saving wait until every page is there.
class PreviewWindow : public QMainWindow {
    Q_OBJECT
public:
    PreviewWindow(const QString& caption, PreviewZoom zoom, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    void SetPages(const PageProvider* pages);
    // Runs render(pages) on a worker thread into a store the window owns.
    // The render must end by an exception when the store's AddPage throws
    // RenderStopped; wrapping its rows in a StoppableRowSource on the store
    // ends it sooner. Everything render uses must outlive the window or be
    // owned by the function; it runs off the GUI thread, so it must not touch
    // widgets (no message boxes of a Qt user interface). Its errors end the
    // render and show in the window's status line.
    void Render(std::function<void(GrowingPageStore& pages)> render);
    const GrowingPageStore* Store() const { return store_.get(); }
    // From Render until the window has shown the render's end.
    bool Rendering() const;
    // The message of the error that ended the render, or empty.
    QString RenderError() const;
    // Stops a running render and waits for its thread.
    void StopRender();

    // Shown maximised, back when the user closed the window.
    void ShowModal();

    int PageCount() const;
    int CurrentPage() const;  // from 0
    void GoToPage(int index);
    void SetZoom(PreviewZoom zoom);
    PreviewZoom Zoom() const { return zoom_; }
    PreviewWidget& Pages() { return *preview_; }

    // Searches forward (or back) from the current match, wrapping at the
    // ends; an invalid match when the text is on no page.
    TextMatch FindNext(const QString& text, bool backwards = false);
    TextMatch CurrentMatch() const { return match_; }

    // Prints every page on a printer set up by the caller.
    void PrintTo(QPrinter& printer);
    // Writes every page to a PDF file, replacing it only once complete.
    // Throws std::runtime_error.
    void SaveAsPdf(const QString& path);
    // Replace the system dialogs (tests, scripted runs): the chooser returns
    // the file to save or an empty text to cancel; the set-up returns false
    // to cancel.
    void SetSaveFileChooser(std::function<QString()> chooser) { chooseFile_ = std::move(chooser); }
    void SetPrintSetup(std::function<bool(QPrinter&)> setup) { setUpPrinter_ = std::move(setup); }

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    bool NavigateByKey(const QKeyEvent& key);
    void Refresh();
    void ApplyZoom();
    void ShowCurrentPage(int index);
    void Print();
    void Save();
    void Find(bool backwards);
    void ShowError(const QString& text);

    const PageProvider* pages_ = nullptr;
    std::unique_ptr<GrowingPageStore> store_;
    std::thread worker_;
    std::atomic<bool> workerDone_{true};
    bool rendering_ = false;
    std::atomic<bool> refreshPosted_{false};
    mutable std::mutex errorMutex_;
    QString renderError_;

    PreviewZoom zoom_;
    int current_ = 0;
    // Set while the window scrolls itself, so that the page at the view's
    // top does not override the page asked for.
    bool navigating_ = false;
    TextMatch match_;
    QString searched_;
    std::function<QString()> chooseFile_;
    std::function<bool(QPrinter&)> setUpPrinter_;

    PreviewWidget* preview_ = nullptr;
    QListView* thumbnails_ = nullptr;
    ThumbnailModel* thumbnailModel_ = nullptr;
    QToolButton* first_ = nullptr;
    QToolButton* previous_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* last_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QToolButton* print_ = nullptr;
    QToolButton* save_ = nullptr;
    QLineEdit* findBox_ = nullptr;
    QToolButton* findPrevious_ = nullptr;
    QToolButton* findNext_ = nullptr;
    QLabel* findStatus_ = nullptr;
    QLabel* renderStatus_ = nullptr;
};

}  // namespace report
