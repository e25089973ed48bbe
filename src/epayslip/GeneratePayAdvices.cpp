/*
 * Runs one pay-advice generation for the session's user. The employees of the work table are read
 * as a stream, and each one is laid out on this thread through the report preparation. Each job is
 * then submitted to an AdvicePipeline, and finished jobs are taken back in submission order;
 * inFlight_ mirrors that order one-to-one. Finished advices gather in toWrite_ and are written in
 * batched transactions: as files, as database rows, or both, depending on the site profile. At
 * publishing sites they are then handed to the publisher. SetUp must come first, and after the
 * employee loop Drain and EndDocumentLoadList always run, even after a failure or a stop.
 */
#include "epayslip/GeneratePayAdvices.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <chrono>
#include <deque>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "db/Connection.h"
#include "epayslip/AdvicePublisher.h"
#include "epayslip/PayAdviceStore.h"
#include "epayslip/PublishingWindow.h"
#include "host/HostDir.h"
#include "host/SettingsFile.h"
#include "host/TSessionContext.h"
#include "report/engine/PageSink.h"
#include "report/engine/RowSource.h"
#include "report/payslip/TFormPayslip.h"
#include "report/prepare/DbPayslipLookups.h"
#include "report/prepare/QueryRowSource.h"
#include "report/prepare/ReportPreparation.h"
#include "run/RunParameters.h"
#include "ui/UserInterface.h"
#include "util/Text.h"

namespace epayslip {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A file that stays on disk appears whole or not at all.
void WriteWholeFile(const std::string& path, std::string_view bytes) {
    // QSaveFile writes to a temporary file and replaces the destination only on commit, so a
    // failed open, a short write or a failed commit leaves any earlier file untouched.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        throw std::runtime_error("cannot write " + path + ": " + file.errorString().toStdString());
    }
}

bool EndsWithSeparator(const std::string& folder) {
    return !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
}

// The employee columns of the first report row: what the upload copies and
// the document's password.
class CapturingRows : public report::RowSource {
public:
    explicit CapturingRows(report::RowSource& inner) : inner_(inner) {}
    std::shared_ptr<const report::ColumnSet> Columns() const override { return inner_.Columns(); }
    // Every row is passed on unchanged. Only the first row's columns are copied, and a column the
    // statement lacks gives an empty string.
    bool Next(report::RowView& row) override {
        if (!inner_.Next(row)) return false;
        if (!captured_) {
            captured_ = true;
            auto text = [&](const char* field) { return row.Has(field) ? row.Text(field) : std::string(); };
            employee.EMP_NO = text("EMP_NO");
            employee.EMP_NAME = text("EMP_NAME");
            employee.NEW_IC = text("NEW_IC");
            employee.PAY_GROUP = text("PAY_GROUP");
            employee.EMP_ALIAS = text("EMP_ALIAS");
            employee.INCOME_TAX_AC_NO = text("INCOME_TAX_AC_NO");
            employee.EMP_PASS_AC_NO = text("EMP_PASS_AC_NO");
            employee.PASSPORT_NO = text("PASSPORT_NO");
            employee.HIRED_DATE = text("HIRED_DATE");
            employee.TERMINATION_DATE = text("TERMINATION_DATE");
            employee.EMAIL_AC_NO = text("EMAIL_AC_NO");
            employee.DEPARTMENT_CODE = text("DEPARTMENT_CODE");
            employee.COST_CENTRE_CODE = text("COST_CENTRE_CODE");
            password = text("E_PASS");
        }
        return true;
    }
    // captured_ is not reset, so a second pass keeps what the first row gave.
    void Rewind() override { inner_.Rewind(); }

    PublishedEmployee employee;
    std::string password;  // secret

private:
    report::RowSource& inner_;
    bool captured_ = false;
};

// Collects the pages of one RenderDocument call, so that they can move into a single job.
class PagesOfOneEmployee : public report::PageSink {
public:
    void AddPage(const report::Page& page) override { pages.push_back(page); }
    std::vector<report::Page> pages;
};

// What the writing side needs of an employee besides the finished document.
struct PendingAdvice {
    std::string empNo;
    bool excluded = false;  // only the earlier advice is deleted
    PublishedEmployee employee;
    // The pipeline's result for the job: the finished document, or the error that ends the batch.
    AdviceOutcome outcome;
};

// The run's end for the user: the message is the one to show.
struct RunFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The state of a single run, built and run once by GeneratePayAdvices.
class GenerateRun {
public:
    GenerateRun(const GenerateContext& context, report::ReportPreparation& preparation, int relayMs)
        : c_(context),
          db_(context.payroll),
          session_(context.session),
          site_(context.session.Site),
          preparation_(preparation),
          period_(util::TrimBlanks(context.session.Period)),
          relayMs_(relayMs) {}

    GenerateSummary Run();

private:
    void SetUp();
    void OpenDocumentLoadList();
    void LayOut(const std::string& empNo);
    bool IsExcluded(const std::string& empNo);
    // Moves finished documents to the writing side; with wait, at least the oldest.
    void Collect(bool wait);
    void Drain();
    void WriteIfDue();
    void Write();
    void WriteOne(PendingAdvice& advice);
    void StoreOne(const PendingAdvice& advice);
    void EndDocumentLoadList();

    const GenerateContext& c_;
    db::Connection& db_;
    const host::TSessionContext& session_;
    const host::SiteProfile& site_;
    report::ReportPreparation& preparation_;
    const std::string period_;
    std::string cycle_;
    // Ends in a separator, or is empty when no path is set.
    std::string pdfPath_;
    std::string adviceFolder_;
    std::string monthName_;
    int daysInMonth_ = 0;
    // Open only at DocumentLoadAdvices sites. It collects one file name per written advice and is
    // committed at the run's end.
    std::unique_ptr<QSaveFile> documentLoadList_;
    std::optional<AdvicePipeline> pipeline_;
    // Jobs in the pipeline in order, with what the writing side needs of them.
    std::deque<PendingAdvice> inFlight_;
    std::vector<PendingAdvice> toWrite_;
    // When the first advice of the current batch was collected; it drives the time limit in
    // WriteIfDue.
    Clock::time_point oldestToWrite_;
    const int relayMs_;
    // A write failed: nothing after it is written.
    bool writingStopped_ = false;
    GenerateSummary summary_;
};

// Advices written per transaction, and how long a finished one may wait.
constexpr std::size_t kBatchAdvices = 64;
// A batch is written once it holds 64 advices or its oldest advice has waited 0.1 s, whichever
// comes first.
constexpr double kBatchSeconds = 0.1;

// A failed SetUp ends the run at once with its error and writes nothing. Past that point, a stop
// or failure still drains and writes what was laid out, and the first failure is the one reported.
GenerateSummary GenerateRun::Run() {
    const auto started = Clock::now();
    try {
        SetUp();
    } catch (const std::exception& e) {
        summary_.error = e.what();
        c_.ui.ShowError(summary_.error);
        return summary_;
    }

    std::string failure;
    try {
        // SITEMAILBOX is bound only when the site filters on it, matching the clause that
        // AdviceEmployeesStatement adds.
        const db::Params listParams = [&] {
            db::Params p{db::Param::Text("USERID", session_.UserId)};
            if (site_.RowsOfSiteMailbox)
                p.push_back(db::Param::Text("SITEMAILBOX", util::ToUpperAscii(c_.settings.siteMailbox)));
            return p;
        }();
        const std::string list = AdviceEmployeesStatement(session_, db_.engine());
        // The count serves only as the progress total.
        int employees = 0;
        for (db::Cursor n = db_.Query("SELECT COUNT(*) AS N FROM (" + list + ") L", listParams); n.Next();)
            employees = static_cast<int>(n.Int("N"));

        // Outside any transaction, so that the batches' commits leave the list open.
        db::Cursor rows = db_.QueryStream(list, listParams);
        // The employees after the one laid out, read ahead so that the totals
        // and blocks read a batch of employees at a time.
        std::deque<std::string> upcoming;
        bool listEnded = false;
        // Pulls rows from the stream until n employees are buffered or the list ends; listEnded
        // stops further reads once the cursor is exhausted.
        auto readAhead = [&](std::size_t n) {
            while (!listEnded && upcoming.size() < n) {
                if (rows.Next())
                    upcoming.push_back(rows.Text("EMP_NO"));
                else
                    listEnded = true;
            }
        };
        // Clears the window's source when the scope ends, even through an exception, because that
        // source refers to upcoming and rows, which die here.
        struct WindowOnList {
            report::EmployeeWindow& window;
            ~WindowOnList() { window.Reset(); }
        } windowOnList{preparation_.Window()};
        // Returns up to n of the next employees without consuming them. For example, with 2 left
        // and n = 3 it returns both.
        preparation_.Window().SetSource([&](std::size_t n) {
            readAhead(n);
            return std::vector<std::string>(upcoming.begin(), upcoming.begin() + static_cast<std::ptrdiff_t>(
                                                                                      std::min(n, upcoming.size())));
        });
        // readAhead(1) makes sure the next employee is buffered before the emptiness test, so the
        // loop ends only when the list is exhausted.
        for (readAhead(1); !upcoming.empty(); readAhead(1)) {
            // A false result from the progress step stops the loop like a cancel; the advices
            // already laid out are still written.
            if (!c_.ui.StepProgress()) break;
            const std::string empNo = std::move(upcoming.front());
            upcoming.pop_front();
            c_.ui.ShowProgress(employees, "Employee# " + empNo + " generates pay advice in progress!");
            try {
                LayOut(empNo);
            } catch (const std::exception& e) {
                failure = e.what();
                break;
            }
            // Takes only finished jobs and does not wait, so layout goes on while the workers
            // paint.
            Collect(false);
            WriteIfDue();
        }
    } catch (const std::exception& e) {
        // A failure from LayOut is kept ahead of a later exception from the list cursor.
        if (failure.empty()) failure = e.what();
    }
    // Whatever was laid out before the stop or the failure is still written.
    try {
        // A write failure during the drain replaces any earlier failure.
        Drain();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    try {
        EndDocumentLoadList();
    } catch (const std::exception& e) {
        if (failure.empty()) failure = e.what();
    }
    c_.ui.CloseProgress();
    summary_.timings.total = SecondsSince(started);
    if (!failure.empty()) {
        summary_.error = failure;
        c_.ui.ShowError(failure);
        return summary_;
    }
    char count[64];
    std::snprintf(count, sizeof count, "%.2f", summary_.generatedCount);
    c_.ui.ShowMessage(std::string("Generate payslip completed. Total count : ") + count);
    summary_.completed = true;
    // The publisher is finished only after a run that completed.
    if (site_.IsPublishingSite && c_.publisher) c_.publisher->FinishRun();
    return summary_;
}

// The pipeline is built last, after the generation is open and the cycle is known.
void GenerateRun::SetUp() {
    summary_.generatedCount = 0;
    pdfPath_ = ReadPdfPath(db_);
    adviceFolder_ = AdviceFolderOf(pdfPath_, period_);
    {
        // Not reported here: a folder that cannot be made fails its first file.
        std::error_code ignored;
        std::filesystem::create_directories(adviceFolder_, ignored);
    }
    if (site_.DocumentLoadAdvices) OpenDocumentLoadList();
    cycle_ = AdviceCycleOf(c_.parameters);
    preparation_.OpenGeneration();
    pipeline_.emplace(c_.workerThreads, 0, c_.afterPaint);
}

// The period is read as YYYYMM. For example, "202402" gives year 2024 and month 2, so daysInMonth_
// is 29 and monthName_ is "FEB". A period shorter than six characters gives month 0, 0 days and an
// empty name.
void GenerateRun::OpenDocumentLoadList() {
    const int year = std::atoi(period_.substr(0, 4).c_str());
    const int month = period_.size() >= 6 ? std::atoi(period_.substr(4, 2).c_str()) : 0;
    daysInMonth_ = DaysInMonth(month, year);
    monthName_ = util::ToUpperAscii(MonthName(month, true));
    const std::string path = c_.parameters.wwDbEdtLocation + "xxsim_doc_load_file_list.txt";
    documentLoadList_ = std::make_unique<QSaveFile>(QString::fromStdString(path));
    if (!documentLoadList_->open(QIODevice::WriteOnly)) {
        const std::string reason = documentLoadList_->errorString().toStdString();
        documentLoadList_.reset();
        throw std::runtime_error("cannot write " + path + ": " + reason);
    }
}

// Moving the list out first makes a second call do nothing. The list is committed even after a
// failure, so it names only the files that were written.
void GenerateRun::EndDocumentLoadList() {
    if (!documentLoadList_) return;
    std::unique_ptr<QSaveFile> list = std::move(documentLoadList_);
    if (!list->commit())
        throw std::runtime_error("cannot write " + list->fileName().toStdString() + ": " +
                                 list->errorString().toStdString());
}

// An employee is excluded when BOOLEAN1 begins with T, t, Y or y. No EMPMISC row, or an empty
// flag, means not excluded.
bool GenerateRun::IsExcluded(const std::string& empNo) {
    db::Cursor row = db_.Query("SELECT BOOLEAN1 FROM EMPMISC WHERE EMP_NO=:EMP_NO", {db::Param::Text("EMP_NO", empNo)});
    if (!row.Next()) return false;
    const std::string flag = row.Text("BOOLEAN1");
    return !flag.empty() && (flag[0] == 'T' || flag[0] == 't' || flag[0] == 'Y' || flag[0] == 'y');
}

// An excluded employee still passes through the pipeline as a job with no pages, so that inFlight_
// and the pipeline stay in the same order and the earlier advice can be deleted in turn.
void GenerateRun::LayOut(const std::string& empNo) {
    const auto start = Clock::now();
    PendingAdvice pending;
    pending.empNo = empNo;
    AdviceJob job;
    job.empNo = empNo;
    if (site_.ExcludesFlaggedEmployees && IsExcluded(empNo)) {
        pending.excluded = true;
    } else {
        report::QueryRowSource rows(db_, AdviceRowsStatement(),
                                    {db::Param::Text("USERID", session_.UserId), db::Param::Text("EMP_NO", empNo)},
                                    report::MoneyColumnsOf("PAYSLIP"));
        CapturingRows capturing(rows);
        PagesOfOneEmployee pages;
        preparation_.RenderDocument(capturing, pages);
        job.pages = std::move(pages.pages);
        job.protect = site_.ProtectsPayAdvices;
        // The user password is the E_PASS column of the employee's first report row.
        if (job.protect) {
            job.userPassword = capturing.password;
            job.ownerPassword = c_.settings.pdfOwnerPassword;
        }
        pending.employee = std::move(capturing.employee);
    }
    summary_.timings.layout += SecondsSince(start);
    while (pipeline_->Full()) Collect(true);
    pipeline_->Submit(std::move(job));
    inFlight_.push_back(std::move(pending));
}

void GenerateRun::Collect(bool wait) {
    // With wait set, only the first take may block. After one advice joins toWrite_, wait is
    // cleared and the loop goes on only while further jobs are already finished.
    while (!inFlight_.empty() && (wait || pipeline_->OldestReady())) {
        auto [job, outcome] = pipeline_->TakeOldest();
        PendingAdvice pending = std::move(inFlight_.front());
        inFlight_.pop_front();
        summary_.timings.paint += outcome.paintSeconds;
        summary_.timings.protect += outcome.protectSeconds;
        summary_.timings.check += outcome.checkSeconds;
        // Excluded jobs also have no pages, but they go on to the writing side so that their
        // earlier advice is deleted.
        if (job.pages.empty() && !pending.excluded) {
            // No report row joins this employee (no EMPSERV row of the user): no document.
            continue;
        }
        pending.outcome = std::move(outcome);
        if (toWrite_.empty()) oldestToWrite_ = Clock::now();
        toWrite_.push_back(std::move(pending));
        wait = false;
    }
}

// After a failed batch, nothing more is collected or written.
void GenerateRun::Drain() {
    if (writingStopped_) return;
    while (!inFlight_.empty()) Collect(true);
    Write();
}

// A publishing site or a relay delay writes at every call, so each advice is committed on its own.
// Otherwise the batch limits apply; for example, 10 advices whose oldest waited 0.05 s keep
// waiting.
void GenerateRun::WriteIfDue() {
    if (toWrite_.empty()) return;
    // At publishing sites each advice is committed before it is uploaded.
    if (site_.IsPublishingSite || relayMs_ > 0 || toWrite_.size() >= kBatchAdvices ||
        SecondsSince(oldestToWrite_) >= kBatchSeconds)
        Write();
}

// One transaction for the waiting advices, so that the earlier ones are
// committed before a failed write ends the run, and the failed one and the
// later ones are not. A failed statement leaves PostgreSQL's transaction
// unusable, so then the batch is undone and the advices before the failure are
// stored again; their files are not written twice.
void GenerateRun::Write() {
    if (toWrite_.empty()) return;
    // If this batch throws, the flag stays set, so the Drain that follows writes nothing more.
    writingStopped_ = true;  // until this batch is committed without a failure
    const auto start = Clock::now();
    std::vector<PendingAdvice> batch = std::move(toWrite_);
    toWrite_.clear();
    std::string failure;
    std::size_t done = 0;
    db::Transaction transaction(db_);
    // The savepoint lets a failed statement be undone without losing the transaction itself.
    db_.ExecuteRaw("SAVEPOINT advices");
    for (; done < batch.size(); ++done) {
        PendingAdvice& advice = batch[done];
        // An advice whose pipeline outcome reports an error ends the batch. The advices before it
        // are committed, and it and the ones after it are not.
        if (!advice.excluded && !advice.outcome.error.empty()) {
            failure = "Employee# " + advice.empNo + " : " + advice.outcome.error;
            break;
        }
        try {
            WriteOne(advice);
        } catch (const std::exception& e) {
            failure = e.what();
            // Only the database part of the earlier advices is stored again, through StoreOne.
            // Their files are already on disk.
            db_.ExecuteRaw("ROLLBACK TO SAVEPOINT advices");
            try {
                for (std::size_t i = 0; i < done; ++i) StoreOne(batch[i]);
            } catch (const std::exception&) {
                throw RunFailure(failure);  // the cause, not its echo; the batch is undone whole
            }
            break;
        }
    }
    db_.ExecuteRaw("RELEASE SAVEPOINT advices");
    int written = 0;
    std::vector<PendingAdvice*> toPublish;
    // Excluded advices are committed deletions and are not counted as generated.
    for (std::size_t i = 0; i < done; ++i)
        if (!batch[i].excluded) {
            ++written;
            toPublish.push_back(&batch[i]);
        }
    transaction.Commit();
    summary_.generatedCount += written;
    // Publishing follows the commit, so an advice is uploaded only once its row is stored. The
    // publisher's result is not checked here. For example, the name is the advice folder, then
    // "/202402_M_1234_PYS.PDF".
    if (site_.IsPublishingSite && c_.publisher) {
        for (PendingAdvice* advice : toPublish) {
            const std::string name = adviceFolder_ + "/" + period_ + "_" + cycle_ + "_" + advice->empNo +
                                     (site_.DocumentLoadAdvices ? "_PS.pdf" : "_PYS.PDF");
            c_.publisher->PublishEmployeeAdvice(advice->employee, period_, advice->outcome.pdf, name, cycle_);
        }
    }
    summary_.timings.store += SecondsSince(start);
    // One pause per written advice. For example, 3 advices with relayMs_ = 200 sleep 600 ms.
    if (relayMs_ > 0)
        for (int i = 0; i < written; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(relayMs_));
    // Thrown only after the advices before the failure are committed and published.
    if (!failure.empty()) throw RunFailure(failure);
    writingStopped_ = false;
}

// DocumentLoadFilesOnly sites get a file only. DocumentLoadAdvices sites get a file, a line in the
// list and the database row. Other sites get the database row only.
void GenerateRun::WriteOne(PendingAdvice& advice) {
    if (advice.excluded) {
        StoreOne(advice);
        return;
    }
    const std::string& pdf = advice.outcome.pdf;
    if (site_.DocumentLoadFilesOnly) {
        // When no PDF path is set, the file goes to the temporary folder.
        const std::string name = DocumentLoadFileName(pdfPath_.empty() ? host::TempFolder().string() + "/" : pdfPath_,
                                                      advice.empNo, period_);
        if (site_.DiagnosticUser) c_.ui.ShowMessage(period_ + " PATH : " + name);
        WriteWholeFile(name, pdf);
        return;
    }
    if (site_.DocumentLoadAdvices) {
        const std::string name = DocumentLoadAdviceName(advice.empNo, period_);
        WriteWholeFile(c_.parameters.wwDbEdtLocation + name, pdf);
        // Each name is followed by CR LF. A short write to the list fails this advice like a
        // failed file.
        const std::string line = name + "\r\n";
        if (documentLoadList_->write(line.data(), static_cast<qint64>(line.size())) !=
            static_cast<qint64>(line.size()))
            throw std::runtime_error("cannot write " + documentLoadList_->fileName().toStdString() + ": " +
                                     documentLoadList_->errorString().toStdString());
    }
    StoreOne(advice);
}

// The database's part of an advice alone.
void GenerateRun::StoreOne(const PendingAdvice& advice) {
    // StoreOne touches only the database, which is why Write can repeat it for the earlier advices
    // after a rollback without writing any file twice.
    if (advice.excluded) DeletePayAdvice(db_, advice.empNo, period_, cycle_);
    else if (!site_.DocumentLoadFilesOnly) StorePayAdvice(db_, advice.empNo, period_, cycle_, advice.outcome.pdf);
}

}  // namespace

// ---- helpers ------------------------------------------------------------------

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Returns 0 for a month outside 1 to 12.
int DaysInMonth(int month, int year) {
    switch (month) {
        case 2: return IsLeapYear(year) ? 29 : 28;
        case 4: case 6: case 9: case 11: return 30;
        case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
        default: return 0;
    }
}

// The short name is the first three letters, such as "Feb". A month outside 1 to 12 gives an empty
// string.
std::string MonthName(int month, bool shortName) {
    static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    if (month < 1 || month > 12) return {};
    std::string name = kNames[month - 1];
    return shortName ? name.substr(0, 3) : name;
}

// Employee numbers shorter than eight characters are padded with leading zeros, so "1234" becomes
// "00001234". Longer numbers are kept whole.
std::string DocumentLoadFileName(const std::string& folder, const std::string& empNo, const std::string& period) {
    std::string number = empNo;
    if (number.size() < 8) number.insert(0, 8 - number.size(), '0');
    return folder + "vorxSG" + number + util::SubText(period, 5, 2) + "1100148view_dat.pdf";
}

// For example, empNo "E1" and period "202402" give "E1~XXVM_INT_PAYSLIPS~01FEB2024~29FEB2024.pdf":
// the first and the last day of the month.
std::string DocumentLoadAdviceName(const std::string& empNo, const std::string& period) {
    const std::string year = period.substr(0, 4);
    const int month = period.size() >= 6 ? std::atoi(period.substr(4, 2).c_str()) : 0;
    const std::string mon = util::ToUpperAscii(MonthName(month, true));
    return empNo + "~" + "XXVM_INT_PAYSLIPS~" + "01" + mon + year + "~" +
           std::to_string(DaysInMonth(month, std::atoi(year.c_str()))) + mon + year + ".pdf";
}

// The claim boxes take precedence over Week5, and Week5 over the radio group. Radio values 5 to 9
// map to "1" to "5", so 7 gives "3". Value 4 and any other unlisted value give "E".
std::string AdviceCycleOf(const run::RunParameters& p) {
    if (p.CheckBoxCLAIM1) return "C";
    if (p.CheckBoxCLAIM2) return "D";
    if (p.Week5) return "5";
    switch (p.RadioGroup1) {
        case 0: return "M";
        case 1: return "E";
        case 2: return "S";
        case 3: return "B";
        case 5: case 6: case 7: case 8: case 9: return std::to_string(p.RadioGroup1 - 4);
        case 10: return "C";
        case 11: return "D";
        default: return "E";  // Mid & End Month
    }
}

// A missing or blank parameter gives an empty path. Otherwise a separator is appended when
// missing: a backslash only when the path has backslashes and no slashes. For example, "D:\pay"
// becomes "D:\pay\" and "/srv/pay" becomes "/srv/pay/".
std::string ReadPdfPath(db::Connection& connection) {
    db::Cursor row = connection.Query("SELECT PARAMETER_VALUE FROM CUSTOM WHERE PROGRAM='PDFPATH'");
    if (!row.Next()) return {};
    std::string path = util::TrimBlanks(row.Text("PARAMETER_VALUE"));
    if (path.empty()) return {};
    if (!EndsWithSeparator(path)) path += path.find('\\') != std::string::npos && path.find('/') == std::string::npos ? '\\' : '/';
    return path;
}

// For example, "/srv/pay/" and period "202402" give "/srv/pay/PAYSLIP/202402". An empty path gives
// the temporary folder.
std::string AdviceFolderOf(const std::string& pdfPath, const std::string& period) {
    if (pdfPath.empty()) return host::TempFolder().string();
    return pdfPath + "PAYSLIP/" + util::TrimBlanks(period);
}

// Both forms give one row per employee who has a PAYSLIP row of the user, ordered by EMP_NO. The
// mailbox clause is added to both.
std::string AdviceEmployeesStatement(const host::TSessionContext& session, db::Engine engine) {
    const std::string mailbox = session.Site.RowsOfSiteMailbox ? "AND UPPER(EMAIL_AC_NO)=:SITEMAILBOX\n" : "";
    if (engine == db::Engine::SQLite) {
        // Grouping the join would sort every work-table line of the run, and
        // SQLite sorts a folder's rows in memory; EXISTS finds the same employees.
        return "SELECT EMPLOYEE.EMP_NO, EMP_NAME\n"
               "FROM EMPLOYEE\n"
               "WHERE EXISTS (SELECT 1 FROM PAYSLIP WHERE PAYSLIP.EMP_NO=EMPLOYEE.EMP_NO AND PAYSLIP.USERID=:USERID)\n" +
               mailbox + "ORDER BY EMPLOYEE.EMP_NO";
    }
    return "SELECT EMPLOYEE.EMP_NO, EMP_NAME\n"
           "FROM EMPLOYEE,PAYSLIP\n"
           "WHERE EMPLOYEE.EMP_NO=PAYSLIP.EMP_NO AND PAYSLIP.USERID=:USERID\n" +
           mailbox + "GROUP BY EMPLOYEE.EMP_NO, EMP_NAME\nORDER BY EMPLOYEE.EMP_NO";
}

// The rows of one employee, joined to that employee's EMPSERV row of the same user and ordered by
// PRTLINE. Without such an EMPSERV row there are no rows, which leaves the job with no pages.
std::string AdviceRowsStatement() {
    return "SELECT PAYSLIP.*,PAY_GROUP,EMPSERV.COST_CENTRE AS COST_CENTRE_CODE,EMPSERV.DEPARTMENT AS DEPARTMENT_CODE,"
           "EMPLOYEE.FCURR_CODE,EMPLOYEE.SURNAME,EMPLOYEE.EMP_ALIAS,EMPLOYEE.IS_SEMI_MTH,EMPLOYEE.NEW_IC,"
           "EMPLOYEE.EMP_NO,\n"
           "BANK_ID,BANK_BRANCH_CODE,BANK_AC_NO,LEAVE_SCHEME,EMPLOYEE.HIRED_DATE,FUND_LEVY,BENEFIT_SCHEME,"
           "INCOME_TAX_AC_NO,EMPLOYEE.EMP_PASS_AC_NO,EMPLOYEE.PASSPORT_NO,PAY_TYPE,DIVISION_CODE,\n"
           "EMPSERV.OCCUPATION AS OCCUPATION_CODE,MESSAGE1,MESSAGE2,EMPLOYEE.EMP_NAME,EMPLOYEE.ADDR1,EMPLOYEE.ADDR2,"
           "EMPLOYEE.ADDR3,EMPLOYEE.POSTAL_CODE,SS_NO,PAG_IBIG,PHIC_NO,\n"
           "EMPLOYEE.SUPERVISOR_CODE,EMPSERV.CATEGORY AS CATEGORY_CODE,TERMINATION_DATE,EMPSERV.COMPANY AS "
           "COMPANY_CODE,EMPSERV.SECTION AS SECTION_CODE,EMPLOYEE.BRANCH_CODE,E_PASS,EMPLOYEE.EMAIL_AC_NO\n"
           "FROM EMPLOYEE,PAYSLIP,EMPSERV\n"
           "WHERE PAYSLIP.EMP_NO=EMPLOYEE.EMP_NO AND PAYSLIP.USERID=:USERID AND EMPLOYEE.EMP_NO=:EMP_NO\n"
           "AND EMPSERV.EMP_NO=EMPLOYEE.EMP_NO AND EMPSERV.USERID=:USERID\n"
           "ORDER BY PRTLINE";
}

// Site mailbox first, then the form is prepared, then the run options are applied. The relay delay
// is read from the form's settings after those options are applied.
GenerateSummary GeneratePayAdvices(const GenerateContext& context) {
    report::DbPayslipLookups lookups(context.payroll, context.session);
    report::TFormPayslip form(lookups, context.session, context.parameters, context.ui);
    report::ReportPreparation preparation(form, context.payroll, context.session, context.parameters, context.ui,
                                          context.steps);
    preparation.SetSiteMailbox(context.settings.siteMailbox);
    preparation.PrepareReportForm();
    form.ApplyRunOptions(false);
    GenerateRun run(context, preparation, form.Settings().RelayDelay);
    return run.Run();
}

}  // namespace epayslip
