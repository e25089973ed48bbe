#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "epayslip/AdvicePublisher.h"
#include "report/engine/PageSink.h"

namespace db {
class Connection;
}
namespace host {
struct Settings;
struct TSessionContext;
}  // namespace host
namespace ui {
class UserInterface;
}

namespace epayslip {

// The employee columns of the generation run's per-employee row that the
// upload copies. Dates as YYYY-MM-DD, empty when not set.
struct PublishedEmployee {
    std::string EMP_NO;
    std::string EMP_NAME;
    std::string NEW_IC;
    std::string PAY_GROUP;
    std::string EMP_ALIAS;
    std::string INCOME_TAX_AC_NO;
    std::string EMP_PASS_AC_NO;
    std::string PASSPORT_NO;
    std::string HIRED_DATE;
    std::string TERMINATION_DATE;
    std::string EMAIL_AC_NO;
    std::string DEPARTMENT_CODE;
    std::string COST_CENTRE_CODE;
};

// The connect path of the publishing database: CUSTOM REMOTESERVER/DBPATH
// when it is not blank, else [PATH] REMOTE_DIR of the settings file in
// hostDir followed by the company id.
std::string PublishingConnectPath(db::Connection& payroll, const std::string& hostDir, const std::string& companyId);

// The first period whose advices count as recent for a purge in `period`
// ("YYYYMM"): 18 months earlier.
std::string PurgeCutoff(const std::string& period);

// The publishing window: owns the connection to the publishing database for
// one generation run, one Clear or View, or one purge, and the upload log.
// The connection stays open from one upload to the next (a connect can cost
// more than the upload itself); it is opened again only after an upload
// failed, or when a kept one turns out dead at an upload's first statement.
class PublishingWindow : public AdvicePublisher {
public:
    // Connects at once. A failed connection shows its message + " Connection : "
    // + the path (passwords of the path redacted); the window is usable and
    // later statements fail with their own errors.
    PublishingWindow(db::Connection& payroll, const host::TSessionContext& session, const std::string& hostDir,
                     const host::Settings& settings, ui::UserInterface& ui);
    ~PublishingWindow() override;
    PublishingWindow(const PublishingWindow&) = delete;
    PublishingWindow& operator=(const PublishingWindow&) = delete;

    const std::string& ConnectPath() const { return connectPath_; }
    // The publishing connection; throws the connection's failure when it is not open.
    db::Connection& Publishing();

    // Uploads one employee: record, login and advice in one transaction on
    // the publishing database, so an employee is published whole or not at
    // all; then the payroll database's EMAIL row, whose failure is shown but
    // leaves the employee published. The portal password is drawn with the
    // employee's first upload and never replaced. Log lines are added only
    // for what was written. Errors are shown (never with a password) and
    // absorbed; returns whether the employee is published.
    bool PublishEmployeeAdvice(const PublishedEmployee& employee, const std::string& period, std::string_view pdf,
                               const std::string& fileName, const std::string& cycle) override;
    // Disconnect, then ShowLog.
    void FinishRun() override;

    // The run dialog's progress text (its "Process Status" label).
    const std::string& StatusText() const { return status_; }

    // Asks "Purge data?", then removes old advices and employees without
    // recent ones, one employee per transaction. The log goes to the payroll
    // database's ERRORLOG of the user, cleared first so that it holds this
    // purge alone, and, when given, the log report to logReport. A stop
    // request ends it before the next employee; a database error ends it with
    // the engine's message, leaving the employees done so far purged.
    void PurgePublishedData(report::PageSink* logReport);

    // The upload log (Memo1), one line per event, for the window's life.
    const std::vector<std::string>& Log() const { return log_; }
    // Shows the log as the modal window does after a generation run.
    void ShowLog();
    // Closes the publishing connection (end of a generation run).
    void Disconnect();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string connectPath_;
    std::string status_;
    std::vector<std::string> log_;
};

}  // namespace epayslip
