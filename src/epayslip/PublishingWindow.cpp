/*
 * Uploads employees' pay advices to a separate publishing database and purges old ones from it,
 * keeping a log of what each step wrote. PublishingWindow keeps its state in Impl: references to
 * the payroll connection, session and UI, a copy of the settings, and a publishing connection that
 * may be absent. The constructor works out the connect path and tries to connect once. Each
 * PublishEmployeeAdvice call reconnects if needed, writes one employee in one publishing
 * transaction, then records the password on the payroll side. FinishRun closes the connection and
 * shows the log, and PurgePublishedData uses the same connection one employee at a time.
 */
#include "epayslip/PublishingWindow.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "db/Connection.h"
#include "db/Redaction.h"
#include "epayslip/EmployeePassword.h"
#include "epayslip/PayAdviceStore.h"
#include "host/SettingsFile.h"
#include "host/TSessionContext.h"
#include "report/engine/Renderer.h"
#include "report/engine/ReportLayout.h"
#include "report/prepare/QueryRowSource.h"
#include "run/AuditTrail.h"
#include "ui/UserInterface.h"
#include "util/Date.h"
#include "util/Text.h"

namespace epayslip {
namespace {

// Number of months PurgeCutoff passes to util::LastDayMonthsBack to move back from the first day
// of the purge period.
constexpr int kPurgeMonths = 18;

// The advice post failed: its own message, not a step number.
struct AdvicePostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What one upload changed, known only once it has committed.
struct UploadOutcome {
    // Set only after tx.Commit, so a failed or retried attempt never yields an "EMPLOYEE ADDED"
    // log line.
    bool employeeAdded = false;
    bool loginAdded = false;
    // Either the E_PASS already stored for the employee or a newly generated one. It is reused for
    // the INTPASS row and for the payroll EMAIL row.
    std::string portalPassword;
};

std::optional<std::string> DateOrNull(const std::string& text) {
    if (text.empty()) return std::nullopt;
    if (!util::ParseIsoDate(text)) throw std::invalid_argument("'" + text + "' is not a valid date");
    return text;
}

// Turns DateOrNull's result into a text parameter or an SQL NULL parameter of the same name.
db::Param DateParam(const std::string& name, const std::string& text) {
    std::optional<std::string> value = DateOrNull(text);
    return value ? db::Param::Text(name, *value) : db::Param::Null(name);
}

// For example, EmployeeLine("E01", " EMPLOYEE ADDED") gives "EMPLOYEE : E01 EMPLOYEE ADDED". The
// suffix carries its own leading space.
std::string EmployeeLine(const std::string& empNo, const char* what) { return "EMPLOYEE : " + empNo + what; }

// Purge log report: a page header with a title, the print date and time, and a DESCRIPTION
// caption, then one detail line per row, printing its MSG column in 8-point Arial.
report::ReportLayout PurgeLogLayout() {
    report::ReportLayout layout;
    // Letter, quarter-inch margins.
    layout.page = {215.9, 279.4, 6.35, 6.35, 6.35, 6.35};
    layout.printWhenEmpty = true;
    report::Band& header = layout.AddBand(report::BandKind::PageHeader, "ppHeaderBand1", 17.0);
    header.Add(report::Label("ppLabel1", {2.0, 2.0, 40.0, 5.0}, "12 b", "LOG Report "));
    header.Add(report::SystemText("ppSystemVariable1", {150.0, 2.0, 50.0, 4.0}, "8 R", "{date} {time}"));
    header.Add(report::Label("ppLabel2", {2.0, 11.0, 30.0, 4.0}, "8 b u", "DESCRIPTION"));
    report::Band& detail = layout.AddBand(report::BandKind::Detail, "ppDetailBand1", 4.5);
    report::Element msg = report::DataText("ppDBText1", {2.0, 0.5, 198.0, 3.5}, "8", "MSG");
    msg.style.font.family = "Arial";
    detail.Add(std::move(msg));
    return layout;
}

}  // namespace

// A non-blank custom setting wins and is returned untrimmed. Otherwise REMOTE_DIR and the company
// id are joined with no separator, so "D/" and "C1" give "D/C1".
std::string PublishingConnectPath(db::Connection& payroll, const std::string& hostDir, const std::string& companyId) {
    std::string custom = payroll.ReadCustomSetting("REMOTESERVER", "DBPATH");
    if (!util::TrimBlanks(custom).empty()) return custom;
    return host::ReadSettingValue(hostDir, "PATH", "REMOTE_DIR") + companyId;
}

// Only exactly six characters are accepted, read as YYYYMM. For example, "202406" is checked as
// 2024-06-01, while "202413" or "2024-6" throws. The result is the YYYYMM of the date that
// LastDayMonthsBack returns.
std::string PurgeCutoff(const std::string& period) {
    std::optional<util::Date> first =
        period.size() == 6 ? util::ParseIsoDate(period.substr(0, 4) + "-" + period.substr(4, 2) + "-01") : std::nullopt;
    if (!first) throw std::invalid_argument("Period '" + period + "' is not YYYYMM");
    util::Date cutoff = util::LastDayMonthsBack(kPurgeMonths, *first);
    return util::ToIso(cutoff).substr(0, 4) + util::ToIso(cutoff).substr(5, 2);
}

// The payroll connection, session and UI are held by reference and must outlive the window. The
// settings are copied.
struct PublishingWindow::Impl {
    Impl(db::Connection& payroll, const host::TSessionContext& session, const host::Settings& settings,
         ui::UserInterface& ui)
        : payroll(payroll), session(session), settings(settings), ui(ui) {}

    db::Connection& payroll;
    const host::TSessionContext& session;
    host::Settings settings;
    ui::UserInterface& ui;
    // Null whenever there is no usable connection. Publishing() then throws with connectFailure,
    // and uploads and purges call Connect again.
    std::unique_ptr<db::Connection> publishing;
    // Why there is no connection: the engine's message of a failed connect
    // (already free of secrets), or that it was closed.
    std::string connectFailure;

    // Opens a fresh connection; throws the engine's failure.
    void Connect(const std::string& path) {
        // The old connection is dropped before opening, so a failed Open leaves publishing null
        // rather than keeping a stale connection.
        publishing.reset();
        try {
            publishing = db::Connection::Open(host::ConnectOptionsFor(settings, path));
            // After a successful connect, this is the message reported if the connection is later
            // dropped by Disconnect or by a failed upload.
            connectFailure = "Not connected";
        } catch (const std::exception& e) {
            connectFailure = e.what();
            throw;
        }
    }

    // Adds a line to the payroll database's ERRORLOG under the session's user. This is what the
    // purge log report reads back.
    void AppendLog(const std::string& message) { run::AppendLogLine(payroll, "ERRORLOG", session.UserId, message); }
};

// The connect path is fixed here for the window's life. Every later reconnect uses connectPath_.
PublishingWindow::PublishingWindow(db::Connection& payroll, const host::TSessionContext& session,
                                   const std::string& hostDir, const host::Settings& settings, ui::UserInterface& ui)
    : impl_(std::make_unique<Impl>(payroll, session, settings, ui)) {
    connectPath_ = PublishingConnectPath(payroll, hostDir, session.CompanyId);
    if (session.Site.DiagnosticUser) ui.ShowMessage("ConnectPath : " + db::RedactConnectPath(connectPath_));
    // A failed connect is shown and swallowed. publishing stays null and the first upload or purge
    // tries again.
    try {
        impl_->Connect(connectPath_);
    } catch (const std::exception& e) {
        ui.ShowError(std::string(e.what()) + " Connection : " + db::RedactConnectPath(connectPath_));
    }
}

PublishingWindow::~PublishingWindow() = default;

db::Connection& PublishingWindow::Publishing() {
    // Reports why there is no connection: the engine's connect message, or "Not connected" after a
    // drop.
    if (!impl_->publishing) throw db::ConnectError(impl_->connectFailure);
    return *impl_->publishing;
}

// The next upload or purge reconnects at its start.
void PublishingWindow::Disconnect() { impl_->publishing.reset(); }

bool PublishingWindow::PublishEmployeeAdvice(const PublishedEmployee& employee, const std::string& period,
                                             std::string_view pdf, const std::string& fileName,
                                             const std::string& cycle) {
    Impl& d = *impl_;
    const std::string& empNo = employee.EMP_NO;
    if (d.session.Site.DiagnosticUser) d.ui.ShowMessage("uploading  empno : " + empNo);
    // Status text for the run dialog. It is replaced by the success text only when the upload
    // returns true.
    status_ = "Upload Employeee : " + empNo + " In progress!";

    // The publishing rows of one upload in one transaction. A kept connection
    // that died since the last upload fails at its first statement, before
    // anything is written; that attempt is repeated once on a fresh connection.
    int step = 1;
    // step records how far the attempt got. It appears as "Line N" in errors and decides whether a
    // retry is allowed: only step 1, before any write.
    UploadOutcome outcome;
    auto upload = [&] {
        step = 1;
        // Cleared so that a retry does not carry over a password drawn by the failed first
        // attempt.
        outcome = {};
        // Reconnects when no connection is kept: after a failed constructor connect, after
        // Disconnect, or after an earlier failed upload.
        if (!d.publishing) d.Connect(connectPath_);
        db::Connection& pub = *d.publishing;
        db::Transaction tx(pub);

        db::Cursor existing = pub.Query("SELECT E_PASS FROM EMPLOYEE WHERE EMP_NO=:EMP_NO",
                                        {db::Param::Text("EMP_NO", empNo)});
        // Decides between UPDATE and INSERT and where the portal password comes from.
        const bool found = existing.Next();
        if (found) {
            outcome.portalPassword = existing.Text("E_PASS");
        } else {
            // From here on a failure is no longer retried, even on a kept connection.
            step = 2;
            outcome.portalPassword = GenerateEmployeePassword();
        }

        // Building fields runs DateParam, so an invalid hire or termination date fails here.
        step = 6;
        db::Params fields = {
            db::Param::Text("EMP_NO", empNo),
            db::Param::Text("NEW_IC", employee.NEW_IC),
            db::Param::Text("PAY_GROUP", employee.PAY_GROUP),
            db::Param::Text("EMP_ALIAS", employee.EMP_ALIAS),
            db::Param::Text("INCOME_TAX_AC_NO", employee.INCOME_TAX_AC_NO),
            db::Param::Text("EMP_PASS_AC_NO", employee.EMP_PASS_AC_NO),
            db::Param::Text("PASSPORT_NO", employee.PASSPORT_NO),
            db::Param::Text("EMP_NAME", employee.EMP_NAME),
            DateParam("HIRED_DATE", employee.HIRED_DATE),
            DateParam("TERMINATION_DATE", employee.TERMINATION_DATE),
            db::Param::Text("EMAIL_AC_NO", employee.EMAIL_AC_NO),
            db::Param::Text("DEPARTMENT_CODE", employee.DEPARTMENT_CODE),
            db::Param::Text("COST_CENTRE_CODE", employee.COST_CENTRE_CODE),
        };
        if (found) {
            // E_PASS is left alone: the portal password outlives every upload.
            pub.Execute(
                "UPDATE EMPLOYEE SET NEW_IC=:NEW_IC,PAY_GROUP=:PAY_GROUP,EMP_ALIAS=:EMP_ALIAS,"
                "INCOME_TAX_AC_NO=:INCOME_TAX_AC_NO,EMP_PASS_AC_NO=:EMP_PASS_AC_NO,PASSPORT_NO=:PASSPORT_NO,"
                "EMP_NAME=:EMP_NAME,HIRED_DATE=:HIRED_DATE,TERMINATION_DATE=:TERMINATION_DATE,"
                "EMAIL_AC_NO=:EMAIL_AC_NO,DEPARTMENT_CODE=:DEPARTMENT_CODE,COST_CENTRE_CODE=:COST_CENTRE_CODE\n"
                "WHERE EMP_NO=:EMP_NO",
                fields);
        } else {
            // E_PASS is bound only for the INSERT. The UPDATE's column list never includes it.
            fields.push_back(db::Param::Text("E_PASS", outcome.portalPassword));
            pub.Execute(
                "INSERT INTO EMPLOYEE (EMP_NO,E_PASS,NEW_IC,PAY_GROUP,EMP_ALIAS,INCOME_TAX_AC_NO,EMP_PASS_AC_NO,"
                "PASSPORT_NO,EMP_NAME,HIRED_DATE,TERMINATION_DATE,EMAIL_AC_NO,DEPARTMENT_CODE,COST_CENTRE_CODE)\n"
                "VALUES (:EMP_NO,:E_PASS,:NEW_IC,:PAY_GROUP,:EMP_ALIAS,:INCOME_TAX_AC_NO,:EMP_PASS_AC_NO,"
                ":PASSPORT_NO,:EMP_NAME,:HIRED_DATE,:TERMINATION_DATE,:EMAIL_AC_NO,:DEPARTMENT_CODE,:COST_CENTRE_CODE)",
                fields);
        }

        // A login row is written only when none exists for the employee. Its REPASSWORD is the
        // literal '1' and its COMPANY is the session's company code.
        if (!pub.Query("SELECT ID FROM INTPASS WHERE ID=:EMP_NO", {db::Param::Text("EMP_NO", empNo)}).Next()) {
            step = 8;
            pub.Execute("INSERT INTO INTPASS (ID,PASSWORD,REPASSWORD,COMPANY) VALUES (:ID,:PASSWORD,'1',:COMPANY)",
                        {db::Param::Text("ID", empNo), db::Param::Text("PASSWORD", outcome.portalPassword),
                         db::Param::Text("COMPANY", d.session.CompanyCode)});
            outcome.loginAdded = true;
            step = 9;
        }

        step = 11;
        try {
            StorePayAdvice(pub, empNo, period, cycle, pdf);
        } catch (const std::exception& e) {
            // Advice storage failures carry the redacted connect path and the file name instead of
            // a step number. The outer handler shows this text as is.
            throw AdvicePostError(std::string(e.what()) + " PATH " + db::RedactConnectPath(connectPath_) + " FILE " +
                                  fileName);
        }
        // Nothing in this attempt is committed before this point.
        tx.Commit();
        outcome.employeeAdded = !found;
    };

    try {
        // A retry is worth trying only on a connection opened before this call, which may have
        // died since. A connection just opened here is not retried.
        const bool kept = d.publishing != nullptr;
        try {
            upload();
        } catch (const std::exception&) {
            // For example, with a kept connection that died, the EMPLOYEE lookup throws at step 1.
            // The connection is dropped, and the second upload() reconnects at the top. A second
            // failure goes to the outer handlers.
            if (!kept || step != 1) throw;
            d.publishing.reset();
            upload();
        }
    } catch (const AdvicePostError& e) {
        d.publishing.reset();
        d.ui.ShowError(e.what());
        return false;
    } catch (const std::exception& e) {
        d.publishing.reset();
        d.ui.ShowError(std::string(e.what()) + "  Line " + std::to_string(step));
        return false;
    }

    // Log lines are written only after the publishing commit succeeded.
    if (outcome.employeeAdded) log_.push_back(EmployeeLine(empNo, " EMPLOYEE ADDED"));
    // The payroll's copy of the portal password, once the employee is published.
    try {
        // The EMAIL row is inserted only if the employee has none. An existing row keeps its
        // period and password.
        if (!d.payroll.Query("SELECT EMP_NO FROM EMAIL WHERE EMP_NO=:EMP_NO", {db::Param::Text("EMP_NO", empNo)})
                 .Next()) {
            d.payroll.Execute("INSERT INTO EMAIL (EMP_NO,PERIOD,E_PASS) VALUES (:EMP_NO,:PERIOD,:E_PASS)",
                              {db::Param::Text("EMP_NO", empNo), db::Param::Text("PERIOD", period),
                               db::Param::Text("E_PASS", outcome.portalPassword)});
            log_.push_back(EmployeeLine(empNo, " PASSWORD ADDED"));
        }
    } catch (const std::exception& e) {
        // A payroll-side failure is shown, but the upload still counts as published and returns
        // true. No "PASSWORD ADDED" line is written.
        d.ui.ShowError(e.what());
    }
    if (outcome.loginAdded) log_.push_back(EmployeeLine(empNo, " INT PASSWORD ADDED"));
    // Written for every successful upload, whether the employee was added or updated.
    log_.push_back(EmployeeLine(empNo, " TPAYSLIP ADDED"));
    status_ = "Upload Employeee : " + empNo + " Success.";
    return true;
}

void PublishingWindow::ShowLog() { impl_->ui.ShowMessage(util::JoinLines(log_)); }

// The connection is closed before the log is shown.
void PublishingWindow::FinishRun() {
    Disconnect();
    ShowLog();
}

void PublishingWindow::PurgePublishedData(report::PageSink* logReport) {
    Impl& d = *impl_;
    if (!d.ui.AskYesNo("Purge data?")) return;
    // Tracks whether the progress display is open, so the catch block closes it only when needed
    // and only once.
    bool progressShown = false;
    try {
        // Computed first, so a malformed period fails before the user's ERRORLOG is cleared.
        const std::string cutoff = PurgeCutoff(d.session.Period);
        const db::Params user = {db::Param::Text("USERID", d.session.UserId)};
        // The payroll's log of this user, so that the report shows this purge alone.
        d.payroll.Execute("DELETE FROM ERRORLOG WHERE USERID=:USERID", user);
        // Reconnects if the window has no connection, as an upload does.
        if (!d.publishing) d.Connect(connectPath_);
        db::Connection& pub = *d.publishing;

        d.ui.ShowProgress(100, "Purging data in progress!");
        progressShown = true;
        // One employee at a time in key order: nothing of the whole list is held,
        // and no cursor stays open over the rows being deleted.
        auto nextEmployee = [&](const std::optional<std::string>& after) -> std::optional<std::string> {
            // Walks keys in ascending order. For example, with employees A, B and C the calls
            // return A, then B, then C. The last call returns nullopt, because MIN over no rows is
            // NULL.
            db::Cursor next = after ? pub.Query("SELECT MIN(EMP_NO) AS EMP_NO FROM EMPLOYEE WHERE EMP_NO>:EMP_NO",
                                                {db::Param::Text("EMP_NO", *after)})
                                    : pub.Query("SELECT MIN(EMP_NO) AS EMP_NO FROM EMPLOYEE");
            if (!next.Next() || next.IsNull("EMP_NO")) return std::nullopt;
            return next.Text("EMP_NO");
        };
        // StepProgress is called before each employee, including the first. A false result ends
        // the loop with everything done so far committed.
        for (std::optional<std::string> empNo = nextEmployee(std::nullopt); empNo && d.ui.StepProgress();
             empNo = nextEmployee(empNo)) {
            const db::Params key = {db::Param::Text("EMPCODE", *empNo), db::Param::Text("PERIOD", cutoff)};
            // The payroll side commits only after the publishing side did, so
            // its log never tells of deletions that were rolled back.
            db::Transaction payrollTx(d.payroll);
            db::Transaction pubTx(pub);
            // An employee with any advice at or after the cutoff period is kept, and only their
            // advices before the cutoff are deleted.
            const bool recent =
                pub.Query("SELECT EMPCODE FROM TPAYSLIP WHERE PERIOD>=:PERIOD AND EMPCODE=:EMPCODE", key).Next();
            if (recent) {
                // The log line is written in payrollTx, so it commits together with the deletions
                // it describes.
                d.AppendLog("Employee# " + *empNo + " Delete TPAYSLIP records with period before :" + cutoff);
                d.ui.ShowProgress(100, "Remove Payslip data . Employee# " + *empNo);
                pub.Execute("DELETE from TPAYSLIP WHERE EMPCODE=:EMPCODE and PERIOD<:PERIOD", key);
            } else {
                // An employee with no recent advice is removed entirely: all advices, the login
                // row, the payroll EMAIL row and, last, the EMPLOYEE row.
                const db::Params emp = {db::Param::Text("EMP_NO", *empNo)};
                d.ui.ShowProgress(100, "Purging data in progress. Employee# " + *empNo);
                pub.Execute("DELETE from TPAYSLIP WHERE EMPCODE=:EMP_NO", emp);
                pub.Execute("DELETE FROM INTPASS WHERE ID=:EMP_NO", emp);
                d.payroll.Execute("DELETE FROM EMAIL WHERE EMP_NO=:EMP_NO", emp);
                d.AppendLog("Employee# " + *empNo + " Delete employee records with Non Active transaction since period :" +
                            cutoff);
                pub.Execute("DELETE FROM EMPLOYEE WHERE EMP_NO=:EMP_NO", emp);
            }
            // The publishing commit comes first. If it throws, payrollTx is never committed.
            pubTx.Commit();
            payrollTx.Commit();
        }
        d.ui.CloseProgress();
        progressShown = false;
        // Shown whether the loop ran to the end or stopped at a StepProgress request.
        d.ui.ShowMessage("You have selected the option to purge the Internat Pay Advice.!");

        // The report is produced only when a sink is given. It lists the user's ERRORLOG messages
        // in ID order, which were cleared at the start of this purge.
        if (logReport) {
            report::ReportLayout layout = PurgeLogLayout();
            report::QueryRowSource rows(d.payroll, "SELECT MSG FROM ERRORLOG WHERE USERID=:USERID ORDER BY ID", user);
            report::Renderer(layout).Run(rows, *logReport);
        }
    } catch (const std::exception& e) {
        if (progressShown) d.ui.CloseProgress();
        d.ui.ShowError(e.what());
    }
}

}  // namespace epayslip
