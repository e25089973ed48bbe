#pragma once

class QWidget;

namespace app {

class PayslipRunActions;

// The desktop's parts of the run dialog's actions, installed into actions
// right after they are made. owner is the window the desktop's windows open
// over when no other window of the application is active; it may go away
// before actions do. actions must outlive every run of its buttons.

// Preview without an output device shows the report in the preview window:
// maximised, modal over the application, titled kPreviewCaption. The report
// renders on the window's worker thread, the first page showing as soon as
// it exists; meanwhile the modal window keeps every other window (and with
// them the session's connection and its Qt user interface) idle. What the
// render tells shows in boxes over the window; what it asks is answered No;
// it stops when the window is closed, and Preview returns once it has ended.
// An error that ends the render shows in the window's status line.
void UseScreenPreview(PayslipRunActions& actions, QWidget* owner);

// View Payslip Info shows its list in the modal, read-only "Lookup" window
// (AdviceLookup.h).
void UseAdviceLookup(PayslipRunActions& actions, QWidget* owner);

// The user-login check of password sites: the "Login" form for the session's
// user and period, checked against the user's stored login (UserLogin.h).
// A user without one is told so and declined without a form; the third
// wrong password, "&Logout" and Esc decline.
void UseLoginCheck(PayslipRunActions& actions, QWidget* owner);

constexpr const char* kPreviewCaption = "Preview";

}  // namespace app
