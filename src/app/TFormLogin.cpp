/*
 * Builds the login dialog, whose Login button passes the typed password to UserLogin. The result
 * becomes one of three outcomes: acceptance, a status message with the tries left, or a rejection
 * marked as declined. Read-only fields show the user id taken from login and the period passed in,
 * and they never take focus. The form keeps a reference to login, so the UserLogin must outlive
 * it. declined_ is set only on the Declined result, so a caller can tell the last wrong try apart
 * from Logout, Esc or closing, which reject without it.
 */
#include "app/TFormLogin.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/UserLogin.h"

namespace app {
namespace {

// The form masks with "*" whatever the platform's password character is.
class StarMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // The hint is answered with the star's character code; every other hint goes to the base
        // style.
        if (hint == QStyle::SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QLineEdit* ReadOnlyEdit(const char* name, const std::string& text, QWidget* parent) {
    auto* edit = new QLineEdit(QString::fromStdString(text), parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    // NoFocus keeps Tab moving only between the password field and the buttons.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

}  // namespace

TFormLogin::TFormLogin(UserLogin& login, const std::string& period, QWidget* parent)
    : QDialog(parent), login_(login) {
    setObjectName("TFormLogin");
    setWindowTitle("Login");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* group = new QGroupBox("Log in Enrty", this);
    auto* form = new QFormLayout(group);
    form->addRow("ID :", ReadOnlyEdit("EditId", login.UserId(), group));
    password_ = new QLineEdit(group);
    password_->setObjectName("EditPassword");
    password_->setEchoMode(QLineEdit::Password);
    auto* mask = new StarMaskStyle;
    // Parenting the style to the field makes Qt delete it with the field, since setStyle does not
    // take ownership.
    mask->setParent(password_);
    password_->setStyle(mask);
    form->addRow("Password : ", password_);
    form->addRow("Period : ", ReadOnlyEdit("EditPeriod", period, group));

    status_ = new QLabel(this);
    status_->setObjectName("LoginStatus");

    auto* loginButton = new QPushButton("&Login", this);
    loginButton->setObjectName("BtnLogin");
    // Enter in the password field triggers Login. Logout opts out of auto-default so that focusing
    // it does not make it take Enter.
    loginButton->setDefault(true);
    auto* logoutButton = new QPushButton("&Logout", this);
    logoutButton->setObjectName("BtnLogout");
    logoutButton->setAutoDefault(false);
    connect(loginButton, &QPushButton::clicked, this, &TFormLogin::TryLogin);
    // Logout rejects without setting declined_.
    connect(logoutButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(loginButton);
    buttons->addWidget(logoutButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    password_->setFocus();
}

void TFormLogin::TryLogin() {
    const UserLogin::Result result = login_.Try(password_->text().toStdString());
    // The field is cleared before the result is acted on, so no password stays in it whatever the
    // outcome.
    password_->clear();
    switch (result) {
        case UserLogin::Result::Confirmed: accept(); return;
        case UserLogin::Result::Wrong:
            // The count comes from login_ after this attempt, so it already reflects the wrong try
            // just made.
            status_->setText(QString::fromStdString(UserLogin::WrongPasswordMessage(login_.TriesLeft())));
            password_->setFocus();
            return;
        case UserLogin::Result::Declined:
            // Set before reject so Declined() is already true when exec returns.
            declined_ = true;
            reject();
            return;
    }
}

}  // namespace app
