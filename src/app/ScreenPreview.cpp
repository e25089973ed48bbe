#include "app/ScreenPreview.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/AdviceLookup.h"
#include "app/PayslipRunActions.h"
#include "app/RenderUserInterface.h"
#include "app/TFormLogin.h"
#include "app/UserLogin.h"
#include "report/view/GrowingPageStore.h"
#include "report/view/PreviewWindow.h"
#include "ui/QtUserInterface.h"

namespace app {
namespace {

// The active window of the application, else the owner while it exists.
QWidget* WindowOver(const QPointer<QWidget>& owner) {
    if (QWidget* active = QApplication::activeModalWidget()) return active;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return owner.data();
}

void ShowNotes(RenderUserInterface& render, ui::UserInterface& shown) {
    for (const RenderUserInterface::Note& note : render.TakeNotes()) {
        if (note.error) shown.ShowError(note.text);
        else shown.ShowMessage(note.text);
    }
}

void ShowScreenPreview(PayslipRunActions& actions, const run::RunParameters& parameters, QWidget* over) {
    // Declared before the window: the worker uses it until the window joins it.
    RenderUserInterface renderUi;
    report::PreviewWindow window(kPreviewCaption, report::PreviewZoom::FitWidth(), over);
    window.setWindowModality(Qt::ApplicationModal);

    // What the render tells shows over the preview, on this thread; a box
    // waiting for its OK holds the next ones back.
    ui::QtUserInterface windowUi(&window);
    bool showing = false;
    QTimer notes;
    notes.setInterval(100);
    QObject::connect(&notes, &QTimer::timeout, &window, [&] {
        if (showing) return;
        showing = true;
        ShowNotes(renderUi, windowUi);
        showing = false;
    });
    notes.start();

    window.Render([&actions, &parameters, &renderUi](report::GrowingPageStore& pages) {
        renderUi.SetStopTest([&pages] { return pages.StopRequested(); });
        actions.RenderPreview(parameters, pages, renderUi);
    });
    window.ShowModal();
    notes.stop();
    window.StopRender();
    // What came after the window closed is shown where the run goes on.
    ShowNotes(renderUi, actions.ui());
}

}  // namespace

void UseScreenPreview(PayslipRunActions& actions, QWidget* owner) {
    QPointer<QWidget> o(owner);
    actions.SetScreenPreview([&actions, o](const run::RunParameters& parameters) {
        ShowScreenPreview(actions, parameters, WindowOver(o));
    });
}

void UseAdviceLookup(PayslipRunActions& actions, QWidget* owner) {
    QPointer<QWidget> o(owner);
    actions.SetViewHandler([o](const epayslip::AdviceList& list, db::Connection&) {
        AdviceLookup lookup(list, WindowOver(o));
        lookup.exec();
    });
}

void UseLoginCheck(PayslipRunActions& actions, QWidget* owner) {
    QPointer<QWidget> o(owner);
    actions.SetPasswordConfirmation([&actions, o](const std::string& userId) {
        UserLogin login(actions.hostDir(), userId);
        if (!login.SetUp()) {
            actions.ui().ShowError(login.NotSetUpMessage());
            return false;
        }
        TFormLogin form(login, actions.session().Period, WindowOver(o));
        const bool confirmed = form.exec() == QDialog::Accepted;
        if (form.Declined()) actions.ui().ShowError(UserLogin::kDeclinedMessage);
        return confirmed;
    });
}

}  // namespace app
