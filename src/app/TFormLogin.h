#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;

namespace app {

class UserLogin;

// The user-login form: title "Login", group "Log in Enrty" with "ID :" (the
// user, read-only), "Password : " (masked with "*") and "Period : "
// (read-only), buttons "&Login" and "&Logout". Login checks the password
// with login: right accepts; wrong says how many tries are left in the
// form's status line; the last wrong try closes the form declined (Declined).
// Logout, Esc and closing decline.
// Object names: "TFormLogin", "EditId", "EditPassword", "EditPeriod",
// "BtnLogin", "BtnLogout", "LoginStatus".
class TFormLogin : public QDialog {
    Q_OBJECT
public:
    TFormLogin(UserLogin& login, const std::string& period, QWidget* parent = nullptr);

    // The form closed after the last wrong password.
    bool Declined() const { return declined_; }

private:
    void TryLogin();

    UserLogin& login_;
    QLineEdit* password_;
    QLabel* status_;
    bool declined_ = false;
};

}  // namespace app
