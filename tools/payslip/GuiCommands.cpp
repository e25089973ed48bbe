/*
 * Runs the gui subcommand, either as the desktop session or, with --screenshot, as an offscreen
 * pass that saves each window as a PNG. TakeScreenshots opens a host session and shows the main
 * window, then shoots each window in turn through Screenshots::Take. Take catches a window's
 * failure so the rest are still shot, and any failure makes the exit status 1. ShootModal catches
 * a modal window that an action opens and closes it unanswered.
 */
#include "GuiCommands.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>

#include "GuiApplication.h"
#include "app/DesktopSession.h"
#include "app/PayslipDialogModels.h"
#include "app/PayslipRunSession.h"
#include "app/TFormMainView.h"
#include "host/Session.h"
#include "query/TFormQuery.h"
#include "query/TFormQueryView.h"
#include "report/view/GrowingPageStore.h"
#include "report/view/PreviewWindow.h"
#include "run/TRptParamPaySlip.h"
#include "run/TRptParamPaySlipView.h"
#include "ui/ConsoleUserInterface.h"
#include "ui/QtUserInterface.h"
#include "ui/ScriptedUserInterface.h"
#include "ui/TFormMsg.h"
#include "util/TFormCalendarView.h"
#include "util/WindowImage.h"

namespace tool {
namespace {

// Lets the windows lay themselves out and paint before they are grabbed.
void Settle() {
    // Five rounds, each processing events for at most 20 ms.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class Screenshots {
public:
    explicit Screenshots(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // Prints one "NAME.png WIDTHxHEIGHT" line on standard output for each saved image.
    void Save(QWidget& window, const std::string& name) {
        const std::string file = name + ".png";
        util::SaveWindowImage(window, (dir_ / file).string());
        std::cout << file << " " << window.width() << "x" << window.height() << "\n";
    }

    // One window, named for the error line when it does not open.
    void Take(const std::string& window, const std::function<void()>& shoot) {
        // A failing window is reported on a single line, with line breaks turned into blanks, and
        // only sets the failure flag. Settle runs after success and failure alike.
        try {
            shoot();
        } catch (const std::exception& e) {
            std::string why = e.what();
            for (char& c : why)
                if (c == '\r' || c == '\n') c = ' ';
            std::cerr << "the window " << window << " did not open: " << why << "\n";
            failed_ = true;
        }
        Settle();
    }

    bool Failed() const { return failed_; }

private:
    std::filesystem::path dir_;
    bool failed_ = false;
};

// Forwards the preview's pages to a store the caller keeps.
class ForwardingSink : public report::PageSink {
public:
    // The preview output factory hands over a sink it owns; forwarding lets the pages end up in a
    // store that outlives that sink.
    explicit ForwardingSink(report::PageSink& target) : target_(target) {}
    void BeginGroup(const std::string& key, int groupNumber) override { target_.BeginGroup(key, groupNumber); }
    void AddPage(const report::Page& page) override { target_.AddPage(page); }
    void EndGroup(const std::string& key) override { target_.EndGroup(key); }
    void Finish() override { target_.Finish(); }

private:
    report::PageSink& target_;
};

// Runs action, which opens a modal window; the window named expected is
// saved as name and closed without a choice. Any other window is closed too
// and reported.
void ShootModal(Screenshots& shots, const char* expected, const std::string& name,
                const std::function<void()>& action) {
    QTimer timer;
    // A zero interval fires on every pass of the event loop, including the modal window's own loop
    // inside action, so the callback runs while action blocks.
    timer.setInterval(0);
    // The message is set in advance, so it stands when no modal window ever shows.
    std::string error = std::string("no window ") + expected + " opened";
    // A modal window already open beforehand is not taken for the new one.
    QWidget* before = QApplication::activeModalWidget();
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == before || !modal->isVisible()) return;
        // The timer stops first, so one window is handled once.
        timer.stop();
        Settle();
        // The match uses the object name; the title is used only to describe an unexpected window.
        if (modal->objectName() == expected) {
            try {
                shots.Save(*modal, name);
                error.clear();
            } catch (const std::exception& e) {
                error = e.what();
            }
        } else {
            error = "a window " + modal->windowTitle().toStdString() + " opened instead";
        }
        // reject ends a dialog's modal loop as a cancel, so action returns without a choice made.
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    });
    timer.start();
    action();
    timer.stop();
    // The error is raised only after action has returned and its window has closed.
    if (!error.empty()) throw std::runtime_error(error);
}

// The offscreen platform warns about every window feature it lacks (raise,
// keyboard grab); standard error carries the module's messages only.
void QuietQtWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Debug, info and warning messages are dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << text.toStdString() << "\n";
}

int TakeScreenshots(const SessionOptions& options, const std::filesystem::path& dir) {
    const QtMessageHandler previousHandler = qInstallMessageHandler(QuietQtWarnings);
    // Puts the previous handler back on every way out, including an exception.
    struct RestoreHandler {
        QtMessageHandler handler;
        ~RestoreHandler() { qInstallMessageHandler(handler); }
    } restore{previousHandler};
    std::filesystem::create_directories(dir);
    // Start-up's messages go to standard error; nothing may wait for a click.
    ui::ConsoleUserInterface console(false);
    std::unique_ptr<host::Session> session =
        host::StartSession(options.ToHostArguments(), app::ReadStartupOptions(options.hostDir), console);
    // The windows' own questions are answered No, which changes nothing.
    ui::ScriptedUserInterface quiet;
    ui::QtUserInterface qt;
    Screenshots shots(dir);

    app::TFormMainView main(*session, qt);
    // Parents the Qt interface's windows to the main window.
    qt.SetParent(&main);
    main.show();
    Settle();
    shots.Take("FormMain", [&] { shots.Save(main, "main"); });

    shots.Take("PopupMenu4", [&] {
        main.ShowQueryMenu();
        Settle();
        QMenu& menu = main.QueryMenu();
        // The menu is a window of its own: drawn over the main window where it opened.
        QPixmap picture = main.grab();
        {
            QPainter painter(&picture);
            // The menu's position is global, so the main window's global origin is subtracted.
            // With main at (100,50) and the menu at (300,200), the menu is drawn at (200,150).
            painter.drawPixmap(menu.pos() - main.mapToGlobal(QPoint(0, 0)), menu.grab());
        }
        menu.hide();
        QLabel composed;
        composed.setPixmap(picture);
        composed.resize(picture.size());
        shots.Save(composed, "main-query-menu");
    });

    shots.Take("RptParamPaySlip", [&] {
        app::PayslipDialogModels models(*session, quiet);
        // The window runs the dialog's show step when it is first shown.
        run::TRptParamPaySlipView view(models.dialog(), &main);
        view.show();
        Settle();
        shots.Save(view, "run-dialog");
        // Tabs without an object name are numbered across all tab widgets: tab1, tab2 and so on.
        int unnamed = 0;
        for (QTabWidget* tabs : view.findChildren<QTabWidget*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                // Making each tab current before the grab is what gets its page painted.
                tabs->setCurrentIndex(i);
                Settle();
                QString page = tabs->widget(i)->objectName();
                if (page.isEmpty()) page = QString("tab%1").arg(++unnamed);
                shots.Save(view, "run-dialog-" + page.toStdString());
            }
        }
        view.hide();
    });

    shots.Take("Progress Bar", [&] {
        qt.ShowProgress(5, "Opening Table.Please wait...");
        qt.StepProgress();
        qt.StepProgress();
        Settle();
        shots.Save(qt.ProgressWindow(), "progress");
        qt.CloseProgress();
    });

    shots.Take("Preview", [&] {
        app::PayslipDialogModels models(*session, quiet);
        run::TRptParamPaySlip& dialog = models.dialog();
        dialog.FormShow();
        report::GrowingPageStore store;
        models.actions().SetPreviewOutput([&] { return std::make_unique<ForwardingSink>(store); });
        // Only events from this preview run are searched, and the last error or message found
        // becomes the reason.
        const std::size_t shown = quiet.Events().size();
        if (!dialog.PreviewRun() || store.PageCount() == 0) {
            // What the run told its user says best why there is nothing to show.
            std::string why = "the run has no payslip to show";
            for (std::size_t i = shown; i < quiet.Events().size(); ++i) {
                const auto& event = quiet.Events()[i];
                if (event.kind == ui::ScriptedUserInterface::EventKind::Error ||
                    event.kind == ui::ScriptedUserInterface::EventKind::Message)
                    why = event.text;
            }
            throw std::runtime_error(why);
        }
        report::PreviewWindow preview("Preview", report::PreviewZoom::FitWidth());
        preview.SetPages(&store);
        preview.resize(1024, 768);
        preview.show();
        Settle();
        // The fit is worked out from the shown window's size.
        preview.SetZoom(report::PreviewZoom::FitWidth());
        preview.GoToPage(0);
        Settle();
        shots.Save(preview, "preview");
        preview.hide();
    });

    shots.Take("FormQuery", [&] {
        query::TFormQuery form(session->connection(), session->context(), quiet, &session->mainWindow());
        form.FormShow();
        // A saved query in the grid shows what the editor is for.
        if (!form.CodeList().empty()) form.PickCode(form.CodeList().front().CODE);
        query::TFormQueryView view(form, &main);
        view.show();
        // The view is refreshed after it is shown, so the grab holds the form's current data.
        view.Refresh();
        Settle();
        shots.Save(view, "query-editor");
        view.hide();
    });

    shots.Take("TFormCalendar", [&] {
        util::TFormCalendarView calendar(&main);
        calendar.show();
        Settle();
        shots.Save(calendar, "calendar");
        calendar.hide();
    });

    shots.Take("Query Selection Lookup", [&] {
        // Only a modal window with the object name PickListDialog counts as a success here.
        ShootModal(shots, "PickListDialog", "pick-list", [&] { main.QuerySelectionAction(); });
    });

    main.hide();
    // main is hidden before the session and the windows go out of scope.
    return shots.Failed() ? 1 : 0;
}

}  // namespace

// Adds the subcommand with the session options; --screenshot is optional and, when given, switches
// RunGui to the offscreen pass.
void AddGuiCommand(CLI::App& app, GuiJob& job) {
    job.command = app.add_subcommand("gui", "the main window, as the host would show it");
    job.session.AddTo(*job.command);
    job.command->add_option("--screenshot", job.screenshotDir,
                            "render every window offscreen to DIR/NAME.png instead, without user input");
}

int RunGui(const GuiJob& job) {
    // A widget application is started, as both the desktop windows and the screenshot pass use
    // widgets.
    StartWidgetApplication();
    if (job.screenshotDir) return TakeScreenshots(job.session, *job.screenshotDir);
    return app::RunDesktopSession(job.session.ToHostArguments(), app::ReadStartupOptions(job.session.hostDir));
}

}  // namespace tool
