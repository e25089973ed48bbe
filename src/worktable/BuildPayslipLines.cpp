/*
 * Rebuilds one user's PAYSLIP work-table lines for a payroll run. BuildPayslipLines creates the
 * BuildData module, then RunBuild takes the write lock through WorkTableTransaction and deletes
 * the user's old lines. It streams the selected payroll rows in employee order and gathers each
 * employee's consecutive rows, which LineProducers turn into lines in an EmployeeLines buffer.
 * LineWriter inserts the finished lines in batches. The delete, every insert and the final commit
 * share one transaction, so any rollback restores the old set.
 */
#include "worktable/BuildPayslipLines.h"

#include <chrono>
#include <thread>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/BulkInserter.h"
#include "host/HostDir.h"
#include "worktable/BuildData.h"
#include "worktable/BuildStatements.h"
#include "worktable/EmployeeLines.h"
#include "worktable/LineProducers.h"

namespace worktable {

namespace {

constexpr const char* kWaitingText = "Waiting for another payslip build to finish";

// The values LineWriter::Add pushes for a row follow this column order one for one, so the two
// must change together.
const std::vector<std::string> kColumns = {
    "USERID", "PERIOD", "CYCLE", "EMP_NO", "PRTLINE", "DESC1", "RATE1", "DAYS", "HOURS", "TYPE1",
    "AMT1", "AMT3", "IS_OT", "ARATE1", "ARATE2", "DESC2", "RATE2", "TYPE2", "AMT2", "DRATE1",
};

// Collects finished lines and writes them in batches of whole employees,
// inside the build's transaction.
class LineWriter {
public:
    LineWriter(db::Connection& c, std::string userId) : c_(c), userId_(std::move(userId)) {}

    // Money fields become text through ToString, RATE2 through NumberText, and absent optionals
    // stay as null values. Add is given a whole employee's lines at a time, so a batch never
    // splits an employee. It can therefore pass kBatchRows: with 1990 rows pending, adding 30
    // flushes all 2020 together.
    void Add(const std::vector<PayslipLine>& lines) {
        using V = std::optional<std::string>;
        auto money = [](const std::optional<util::Money>& m) { return m ? V(m->ToString()) : V(); };
        for (const PayslipLine& l : lines)
            rows_.push_back({userId_, l.PERIOD, l.CYCLE, l.EMP_NO, l.PRTLINE, l.DESC1, l.RATE1, l.DAYS, l.HOURS,
                             l.TYPE1, money(l.AMT1), money(l.AMT3), l.IS_OT, money(l.ARATE1), money(l.ARATE2),
                             l.DESC2, l.RATE2 ? V(NumberText(*l.RATE2)) : V(), l.TYPE2, money(l.AMT2),
                             money(l.DRATE1)});
        if (rows_.size() >= kBatchRows) Flush();
    }

    // Each batch gets its own BulkInserter. written_ grows and rows_ is cleared only after Finish
    // returns, so a throwing Finish leaves both unchanged and the exception goes up.
    void Flush() {
        if (rows_.empty()) return;
        db::BulkInserter insert(c_, "PAYSLIP", kColumns);
        for (const auto& r : rows_) insert.Add(r);
        insert.Finish();
        written_ += static_cast<long long>(rows_.size());
        rows_.clear();
    }

    long long written() const { return written_; }

private:
    static constexpr std::size_t kBatchRows = 2000;
    db::Connection& c_;
    std::string userId_;
    std::vector<std::vector<std::optional<std::string>>> rows_;
    long long written_ = 0;
};

// The build's transaction: the user's old lines stay until the new set
// commits, and a failure anywhere leaves the old set.
class WorkTableTransaction {
public:
    // open_ is true only between a successful Begin and Commit or Rollback. The destructor
    // therefore rolls back only an unfinished build, and any exception that unwinds RunBuild
    // restores the old lines.
    explicit WorkTableTransaction(db::Connection& c) : c_(c) {}
    WorkTableTransaction(const WorkTableTransaction&) = delete;
    WorkTableTransaction& operator=(const WorkTableTransaction&) = delete;
    ~WorkTableTransaction() { Rollback(); }

    // Takes the write lock of the user's lines; while another build of them
    // runs, says so and waits. False when the user stopped waiting.
    bool Begin(const std::string& userId, ui::UserInterface& ui) {
        bool waiting = false;
        // Polls the lock every 100 ms. The waiting text is shown only after the first failed try.
        // A false StepProgress means the user cancelled, and Begin returns false with no
        // transaction open.
        while (!c_.TryBeginWrite("PAYSLIP", userId)) {
            if (!waiting) ui.ShowProgress(100, kWaitingText);
            waiting = true;
            if (!ui.StepProgress()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        open_ = true;
        return true;
    }
    // open_ is cleared only after Commit returns, so a throwing commit still leaves the destructor
    // to roll back.
    void Commit() {
        c_.Commit();
        open_ = false;
    }
    // Runs from the destructor, so errors are swallowed. open_ is cleared first, so a second call
    // does nothing.
    void Rollback() noexcept {
        if (!open_) return;
        open_ = false;
        try {
            c_.Rollback();
        } catch (...) {
        }
    }

private:
    db::Connection& c_;
    bool open_ = false;
};

// Reads only the columns the producers use; the selection's other columns stay unread.
PayrollRow ReadRow(const db::Cursor& c) {
    PayrollRow r;
    r.PERIOD = c.Text("PERIOD");
    r.CYCLE = c.Text("CYCLE");
    r.EMPCODE = c.Text("EMPCODE");
    r.PAY_TYPE = c.Text("PAY_TYPE");
    r.FCURR_CODE = c.Text("FCURR_CODE");
    r.NEW_SALARY = c.Money("NEW_SALARY");
    r.BASIC = c.Money("BASIC");
    r.NETT_WAGE = c.Money("NETT_WAGE");
    r.PAYDAY = c.Money("PAYDAY");
    r.TOTAL_NPL = c.Money("TOTAL_NPL");
    r.DAILY_RATE = c.Money("DAILY_RATE");
    r.HOURLY_RATE = c.Money("HOURLY_RATE");
    r.OTAMT = c.Money("OTAMT");
    r.CPFEMPEE = c.Money("CPFEMPEE");
    return r;
}

void WriteTrace(const std::string& text, ui::UserInterface& ui) {
    ui.ShowMessage("Payslip.txt written to " + host::WriteTraceFile("Payslip.txt", text).string());
}

// Everything after the data module exists; returns false when the selection
// cannot be opened or the user stopped waiting for another build.
bool RunBuild(db::Connection& c, const host::TSessionContext& session, const run::RunParameters& params,
              ui::UserInterface& ui, BuildData& data, const BuildStatements& st, BuildSummary& sum) {
    if (session.Site.CasualWorkers) data.OpenCasualSummary();
    // The claim list is read anew by every build: a missing table fails here,
    // before the user's lines are touched.
    c.CheckTableOpens("MEDICAL");

    ui.ShowProgress(100, "release Datasource");
    const std::string selection = st.Selection();
    if (session.Site.DiagnosticUser) {
        ui.ShowMessage("SQL:" + selection);
        WriteTrace(selection, ui);
    }

    WorkTableTransaction tx(c);
    if (!tx.Begin(session.UserId, ui)) {
        ui.CloseProgress();
        return false;
    }
    c.Execute("DELETE FROM PAYSLIP WHERE USERID=:USERID", {db::Param::Text("USERID", session.UserId)});

    // Declared after tx, so during unwinding the cursor is destroyed before tx's destructor rolls
    // back.
    std::optional<db::Cursor> rows;
    long long total = 0;
    try {
        rows.emplace(c.QueryStream(selection, st.SelectionParams()));
        // The count statement uses the selection's conditions and parameters. The last N read
        // wins, and total stays 0 if no row comes back.
        for (auto n = c.Query(st.SelectionCount(), st.SelectionParams()); n.Next();) total = n.Int("N");
    } catch (const db::DbError& e) {
        // The user's previous lines stay: the delete goes back with the rest.
        rows.reset();
        // The cursor is closed before the rollback, the same order as on the success path.
        tx.Rollback();
        ui.CloseProgress();
        ui.ShowMessage(std::string(e.what()) + "\t" + selection);
        return false;
    }
    sum.payrollRows = total;

    ui.ShowProgress(100, "binding Datasource");
    data.OpenDetails();

    EmployeeLines lines;
    LineProducers producers(data, lines, session, params);
    LineWriter writer(c, session.UserId);
    std::optional<PayrollRow> next;
    // next holds the look-ahead row, the first row of the following employee. The grouping depends
    // on Selection ordering by EMPCODE first; with rows A, A, B, the inner loop collects both A
    // rows and leaves B in next.
    if (rows->Next()) next = ReadRow(*rows);
    bool stopped = false;
    while (next && !stopped) {
        // An employee's rows come together; the net-pay option looks at all of them.
        std::vector<PayrollRow> employeeRows;
        const std::string employee = next->EMPCODE;
        while (next && next->EMPCODE == employee) {
            employeeRows.push_back(std::move(*next));
            next.reset();
            if (rows->Next()) next = ReadRow(*rows);
        }
        util::Money nett;
        for (const auto& r : employeeRows) nett += r.NETT_WAGE;
        // With the option off, every employee is included. Rows with NETT_WAGE 500 and -600 sum to
        // -100, which leaves the employee out.
        const bool include = !params.CheckBoxNETT || nett > util::Money();

        lines.Start(employee);
        bool processed = false;
        for (std::size_t i = 0; i < employeeRows.size(); ++i) {
            const PayrollRow& r = employeeRows[i];
            // A stop takes effect between employees: an employee cut after
            // some of its rows would print as a whole but wrong payslip.
            if (!stopped && !ui.StepProgress()) {
                // The user is asked only until the first stop. A stop on the first row breaks
                // before any detail is taken, and the outer loop then ends. A stop on a later row
                // lets the current employee's remaining rows finish.
                stopped = true;
                if (i == 0) break;
            }
            ui.ShowProgress(static_cast<int>(total), "Process Trx Record : " + r.EMPCODE);
            // Details are taken for every row, including rows of left-out employees, before the
            // include check skips them.
            PayrollDetails details = data.TakeDetails(r);
            if (!include) continue;
            processed = true;
            producers.SetRow(r, std::move(details));
            if (session.Site.CasualWorkers) producers.AddCasualLines();
            else producers.AddBasicWageLine();
            if (session.Site.NonPayableAllowanceLine) producers.AddNonPayableLine();
            producers.AddOvertimeLines();
            producers.AddShiftLines();
            producers.AddRestDayLines();
            producers.AddAllowanceLines();
            // The order of the producer calls sets the creation order, which places lines that
            // share a code and decides which earnings lines deductions fill later.
            util::Money npl = producers.AddNoPayDayLines();
            npl += producers.AddNoPayHourLines();
            npl += producers.AddAbsenceLines();
            // Adds the no-pay day, no-pay hour and absence amounts placed for the row; a
            // difference from TOTAL_NPL only warns.
            if (npl != r.TOTAL_NPL) ui.ShowMessage("Employee# " + r.EMPCODE + " TOTAL NPL unmatched!");
            if (session.Site.ForeignEntries) producers.AddForeignDeductionLines();
        }
        // Deductions are taken for every employee, including left-out and broken-off ones. Without
        // padding or deductions, a left-out employee's buffer stays empty and writes nothing.
        std::vector<Deduction> deductions = data.TakeDeductions(employee);
        if (processed) {
            producers.AddDeductionLines(deductions);
            lines.PadPayslipLines(16, session.Period);
        }
        writer.Add(lines.Lines());
        lines.ClearLines();
    }
    writer.Flush();
    // The streaming cursor is closed before the commit.
    rows.reset();
    // A stop keeps the employees finished so far, as the run goes on with them.
    tx.Commit();
    sum.cancelled = stopped;
    sum.linesWritten = writer.written();
    ui.CloseProgress();
    return true;
}

}  // namespace

bool BuildPayslipLines(db::Connection& connection, const host::TSessionContext& session,
                       const run::RunParameters& params, ui::UserInterface& ui, BuildSummary* summary) {
    BuildSummary local;
    BuildSummary& sum = summary ? *summary : local;
    // The summary is zeroed first, so a false return or exception leaves no figures from an
    // earlier build.
    sum = {};
    BuildStatements statements(session, params);

    std::unique_ptr<BuildData> data;
    try {
        ui.ShowProgress(1, "Opening Table TableEmpBank");
        ui.ShowProgress(100, "release Datasource");
        data = std::make_unique<BuildData>(connection, session, statements);
        ui.ShowProgress(100, "binding Datasource");
        ui.CloseProgress();
    } catch (const std::exception& e) {
        ui.CloseProgress();
        ui.ShowMessage("Create DM_report error : " + std::string(e.what()));
        return false;
    }

    try {
        // Any other exception closes the progress window and propagates. By then tx's destructor
        // has rolled back.
        return RunBuild(connection, session, params, ui, *data, statements, sum);
    } catch (...) {
        ui.CloseProgress();
        throw;
    }
}

}  // namespace worktable
