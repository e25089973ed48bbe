/*
 * Draws the host's main window as a fixed-size dialog. It has three picture buttons, a query popup
 * menu and a status bar of panels over a painted backdrop. Refresh copies the state of the
 * session's host::TFormMain into these widgets. Each button and menu action runs through Guarded,
 * which shows any std::exception as an error and then refreshes, so the window matches the model
 * after success or failure. The Payslip action builds the dialog models, installs the desktop's
 * preview, lookup and login parts into their actions, and runs the run dialog modally. The query
 * actions run the query form or the saved-query selection over the same session.
 */
#include "app/TFormMainView.h"

#include <exception>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

#include "app/PayslipDialogModels.h"
#include "app/ScreenPreview.h"
#include "host/Session.h"
#include "host/TFormMain.h"
#include "query/QuerySelection.h"
#include "query/TFormQuery.h"
#include "query/TFormQueryView.h"
#include "run/TRptParamPaySlip.h"
#include "run/TRptParamPaySlipView.h"
#include "ui/QtUserInterface.h"
#include "util/TFormCalendarView.h"

namespace app {
namespace {

constexpr int kIconSize = 48;
constexpr int kButtonWidth = 108;
constexpr int kButtonHeight = 84;
constexpr int kButtonGap = 10;
constexpr int kButtonTop = 34;
// Widths of the status panels, indexed by panel number, so it needs an entry for each element of
// panels_.
constexpr std::array<int, 3> kPanelWidths = {120, 120, 100};

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// An icon of the Adwaita theme (adwaita-icon-theme), looked up in the system's
// icon folders whatever theme the desktop or the host uses, and taken as a
// pixmap so that the host's theme setting is put back untouched. A missing
// theme gives the style's plain icon.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle& style) {
    // The icon theme and its search paths are application-wide, so both are saved here and
    // restored after the lookup; otherwise every later fromTheme call would resolve against
    // Adwaita.
    const QString previousTheme = QIcon::themeName();
    const QStringList previousPaths = QIcon::themeSearchPaths();
    QStringList paths = previousPaths;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        paths << data + "/icons";
    // Appended last, so the per-user and generic data folders are searched before it.
    paths << "/usr/share/icons";
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName("Adwaita");
    const QPixmap pixmap = QIcon::fromTheme(QString::fromLatin1(name)).pixmap(kIconSize, kIconSize);
    QIcon::setThemeName(previousTheme);
    QIcon::setThemeSearchPaths(previousPaths);
    // A null pixmap means the name was not found in the theme or the theme itself was missing.
    if (pixmap.isNull()) return style.standardIcon(fallback);
    // Centred on a square of the full size, so that every caption sits on
    // the same line whatever the picture's own proportions.
    QPixmap square(kIconSize, kIconSize);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    // deviceIndependentSize divides out the device pixel ratio, so a 96-pixel pixmap on a 2x
    // screen counts as 48 and is centred correctly.
    const QSize size = pixmap.deviceIndependentSize().toSize();
    // Integer halves of the spare room: for example, a 48×40 picture is drawn at (0, 4).
    painter.drawPixmap((kIconSize - size.width()) / 2, (kIconSize - size.height()) / 2, pixmap);
    painter.end();
    return QIcon(square);
}

// The window's background: a soft blue-grey wash with two quiet swells near
// the bottom, drawn here so that no artwork file has to ship.
QPixmap Backdrop(QSize size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(0, 0, 0, size.height());
    wash.setColorAt(0.0, QColor(0xf4, 0xf7, 0xfb));
    wash.setColorAt(0.55, QColor(0xdf, 0xe8, 0xf2));
    wash.setColorAt(1.0, QColor(0xc3, 0xd3, 0xe6));
    p.fillRect(pixmap.rect(), wash);

    // Centred 82% across and 18% down with a radius of 60% of the width, the glow fades from
    // translucent white to nothing.
    QRadialGradient glow(size.width() * 0.82, size.height() * 0.18, size.width() * 0.6);
    glow.setColorAt(0.0, QColor(255, 255, 255, 150));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(pixmap.rect(), glow);

    const double w = size.width();
    const double h = size.height();
    // A wave from the left edge to the right, filled down to the bottom.
    const auto wave = [&](double left, QPointF c1, QPointF c2, double right, const QColor& colour) {
        QPainterPath path;
        path.moveTo(0, h * left);
        path.cubicTo(w * c1.x(), h * c1.y(), w * c2.x(), h * c2.y(), w, h * right);
        path.lineTo(w, h);
        path.lineTo(0, h);
        path.closeSubpath();
        p.fillPath(path, colour);
    };
    wave(0.72, {0.30, 0.60}, {0.62, 0.86}, 0.70, QColor(0x7f, 0x9c, 0xc0, 60));
    // Drawn second, this darker, lower wave lies over the first near the bottom.
    wave(0.86, {0.35, 0.76}, {0.70, 0.98}, 0.84, QColor(0x4f, 0x73, 0xa0, 70));
    return pixmap;
}

QToolButton* PictureButton(QWidget* parent, const char* name, const char* caption, const QIcon& icon, int left) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QString::fromUtf8(caption));
    button->setIcon(icon);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // TabFocus means a mouse click does not move the keyboard focus onto the button.
    button->setFocusPolicy(Qt::TabFocus);
    // Buttons are placed absolutely, with no layout, so their positions come only from left and
    // the constants.
    button->setGeometry(left, kButtonTop, kButtonWidth, kButtonHeight);
    return button;
}

// The busy cursor while the Payslip action creates its objects; restored
// before the dialog shows, and on failure.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { Restore(); }
    void Restore() {
        // Qt's override cursors stack, so active_ makes sure this object pops its own cursor
        // exactly once, whether from Restore or from the destructor.
        if (active_) QApplication::restoreOverrideCursor();
        active_ = false;
    }

private:
    bool active_ = true;
};

}  // namespace

TFormMainView::TFormMainView(host::Session& session, ui::QtUserInterface& ui, QWidget* parent)
    : QDialog(parent), session_(session), ui_(ui) {
    setObjectName("FormMain");
    setFixedSize(kClientWidth, kClientHeight);
    // A dialog's help button means nothing here.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const int totalWidth = 3 * kButtonWidth + 2 * kButtonGap;
    // With the constants, the row is 3×108 + 2×10 = 344 pixels wide, and half of the remaining
    // width goes on each side.
    const int left = (kClientWidth - totalWidth) / 2;
    updateitem_ = PictureButton(this, "Updateitem", "Payslip",
                                ThemeIcon("x-office-document", QStyle::SP_FileIcon, *style()), left);
    queryGntor_ = PictureButton(this, "QueryGntor", "&Query",
                                ThemeIcon("system-search", QStyle::SP_FileDialogContentsView, *style()),
                                left + kButtonWidth + kButtonGap);
    btnGenerate_ = PictureButton(this, "btnGenerate", "Generate Payslip",
                                 ThemeIcon("document-send", QStyle::SP_ArrowForward, *style()),
                                 left + 2 * (kButtonWidth + kButtonGap));

    popupMenu4_ = new QMenu(this);
    popupMenu4_->setObjectName("PopupMenu4");
    QAction* queryExpert1 = popupMenu4_->addAction("Query Expert");
    queryExpert1->setObjectName("QueryExpert1");
    QAction* querySelection = popupMenu4_->addAction("Query Selection");
    querySelection->setObjectName("Query");

    statusBar1_ = new QStatusBar(this);
    statusBar1_->setObjectName("StatusBar1");
    statusBar1_->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        auto* panel = new QLabel(statusBar1_);
        panel->setObjectName(QString("StatusPanel%1").arg(i + 1));
        panel->setFixedWidth(kPanelWidths[i]);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(2);
        statusBar1_->addWidget(panel);
        panels_[i] = panel;
    }
    const int barHeight = statusBar1_->sizeHint().height();
    // The bar is pinned to the bottom edge at its own hinted height.
    statusBar1_->setGeometry(0, kClientHeight - barHeight, kClientWidth, barHeight);
    // The backdrop is made for the area above the bar only, matching the rectangle paintEvent
    // draws into, so it is drawn unscaled.
    background_ = Backdrop(QSize(kClientWidth, kClientHeight - barHeight));

    // These edits are never shown, but Refresh keeps their text in step with the model under their
    // object names.
    auto hiddenEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->hide();
        return edit;
    };
    editUserid_ = hiddenEdit("EditUserid");
    editPeriod_ = hiddenEdit("EditPeriod");
    editCycle_ = hiddenEdit("EditCycle");

    connect(updateitem_, &QToolButton::clicked, this, &TFormMainView::PayslipAction);
    connect(queryGntor_, &QToolButton::clicked, this, &TFormMainView::ShowQueryMenu);
    connect(queryExpert1, &QAction::triggered, this, &TFormMainView::QueryExpertAction);
    connect(querySelection, &QAction::triggered, this, &TFormMainView::QuerySelectionAction);

    // Refreshing here means the first show already carries the model's caption, panel texts and
    // Generate visibility.
    Refresh();
}

TFormMainView::~TFormMainView() = default;

host::TFormMain& TFormMainView::model() { return session_.mainWindow(); }

// at() throws std::out_of_range for a panel number outside panels_.
QString TFormMainView::StatusPanelText(int panel) const { return panels_.at(static_cast<std::size_t>(panel))->text(); }

void TFormMainView::Refresh() {
    const host::TFormMain& m = session_.mainWindow();
    setWindowTitle(ToQt(m.Caption()));
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        // The panels keep their fixed widths; a longer text shows whole in the tip.
        const QString text = ToQt(m.StatusText(static_cast<int>(i)));
        panels_[i]->setText(text);
        panels_[i]->setToolTip(text);
    }
    // The model decides whether the Generate button exists on screen; it is hidden, not disabled.
    btnGenerate_->setVisible(m.IsGenerateVisible());
    editUserid_->setText(ToQt(m.EditUserid()));
    editPeriod_->setText(ToQt(m.EditPeriod()));
    editCycle_->setText(ToQt(m.EditCycle()));
}

void TFormMainView::Guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        ui_.ShowError(e.what());
    }
    // Refresh runs after a caught error too. Exceptions not derived from std::exception pass
    // through and skip it.
    Refresh();
}

void TFormMainView::PayslipAction() {
    // The window paints immediately, before the action keeps the event loop busy.
    repaint();
    Guarded([this] {
        // If building the models throws, the destructor still restores the cursor.
        BusyCursor busy;
        PayslipDialogModels models(session_, ui_);
        UseScreenPreview(models.actions(), this);
        UseAdviceLookup(models.actions(), this);
        UseLoginCheck(models.actions(), this);
        // The cursor is restored before exec starts the dialog's event loop, so the wait cursor
        // does not stay over the dialog.
        busy.Restore();
        // The window runs the dialog's show and close steps itself.
        run::TRptParamPaySlipView view(models.dialog(), this);
        view.exec();
    });
}

void TFormMainView::QueryExpertAction() {
    repaint();
    Guarded([this] {
        query::TFormQuery form(session_.connection(), session_.context(), ui_, &session_.mainWindow());
        // The calendar opens over this window.
        form.SetDatePicker([this] { return util::TFormCalendarView::PickDate(this); });
        form.FormShow();
        query::TFormQueryView view(form, this);
        view.exec();
        // The closing steps run once, also when the window was closed without them.
        if (form.IsOpen()) form.Close();
    });
}

void TFormMainView::QuerySelectionAction() {
    Guarded([this] { query::QuerySelectionAction(session_.mainWindow(), ui_); });
}

QPoint TFormMainView::QueryMenuPoint() const {
    // The menu opens at the button's left edge, 32 pixels above its bottom, in screen coordinates;
    // a button at y=34 and 84 pixels high puts it at window y=86.
    return mapToGlobal(QPoint(queryGntor_->x(), queryGntor_->y() + queryGntor_->height() - 32));
}

void TFormMainView::ShowQueryMenu() { popupMenu4_->popup(QueryMenuPoint()); }

void TFormMainView::keyPressEvent(QKeyEvent* event) {
    // Only a bare Esc is swallowed, because QDialog would otherwise reject and close the main
    // window; Esc with a modifier goes to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormMainView::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Only the program's own show recentres, so a window the user moved is not moved back.
    if (!event->spontaneous()) CentreOnScreen();
    QDialog::showEvent(event);
}

void TFormMainView::CentreOnScreen() {
    // Before the window has a screen, the primary screen is used; with no screen at all the
    // position is left as it is.
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // frameGeometry includes the title bar, so the whole window is centred, not only its client
    // area.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TFormMainView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Only the area above the status bar is painted, leaving the bar to draw itself.
    painter.drawPixmap(QRect(0, 0, width(), statusBar1_->y()), background_);
}

}  // namespace app
