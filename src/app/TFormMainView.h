#pragma once

#include <array>
#include <functional>

#include <QDialog>
#include <QPixmap>

class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolButton;

namespace host {
class Session;
class TFormMain;
}  // namespace host
namespace ui {
class QtUserInterface;
}

namespace app {

// The main window over the session's TFormMain: the Payslip and Query picture
// buttons, the Query menu, the site's Generate Payslip button (no action),
// the three status panels and the hidden fields of the session's user,
// period and cycle. Title, panels and buttons follow the model after every
// action.
//
// A failure inside an action shows one error box with its text through the
// session's user interface; the window stays open and the session keeps its
// values. The user interface and the session outlive the window.
//
// Object names, for tests and screenshots: the controls' own names
// (Updateitem, QueryGntor, PopupMenu4 with QueryExpert1 and Query,
// btnGenerate, StatusBar1, EditUserid, EditPeriod, EditCycle); the panels
// of StatusBar1 are StatusPanel1 to StatusPanel3.
class TFormMainView : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 397;
    static constexpr int kClientHeight = 353;

    TFormMainView(host::Session& session, ui::QtUserInterface& ui, QWidget* parent = nullptr);
    ~TFormMainView() override;

    host::TFormMain& model();
    QMenu& QueryMenu() { return *popupMenu4_; }
    QString StatusPanelText(int panel) const;

    // Brings title, panels, Generate button and hidden fields in line with the model.
    void Refresh();

    void PayslipAction();
    void QueryExpertAction();
    void QuerySelectionAction();
    // Opens PopupMenu4 32 pixels above QueryGntor's lower edge, left-aligned
    // with it, without waiting for a choice.
    void ShowQueryMenu();
    // Where ShowQueryMenu puts the menu's top-left corner, in screen coordinates.
    QPoint QueryMenuPoint() const;

protected:
    // Esc does not close the window: closing it ends the whole session.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Runs one action; a failure becomes the error box.
    void Guarded(const std::function<void()>& action);
    void CentreOnScreen();

    host::Session& session_;
    ui::QtUserInterface& ui_;
    QPixmap background_;
    QToolButton* updateitem_;
    QToolButton* queryGntor_;
    QToolButton* btnGenerate_;
    QMenu* popupMenu4_;
    QStatusBar* statusBar1_;
    std::array<QLabel*, 3> panels_{};
    QLineEdit* editUserid_;
    QLineEdit* editPeriod_;
    QLineEdit* editCycle_;
};

}  // namespace app
