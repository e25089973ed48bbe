#include "worktable/BuildPayslipLines.h"

#include <fstream>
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

const std::vector<std::string> kColumns = {
    "USERID", "PERIOD", "CYCLE", "EMP_NO", "PRTLINE", "DESC1", "RATE1", "DAYS", "HOURS", "TYPE1",
    "AMT1", "AMT3", "IS_OT", "ARATE1", "ARATE2", "DESC2", "RATE2", "TYPE2", "AMT2", "DRATE1",
};

// Collects finished lines and writes them in batches of whole employees.
class LineWriter {
public:
    LineWriter(db::Connection& c, std::string userId) : c_(c), userId_(std::move(userId)) {}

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

    void Flush() {
        if (rows_.empty()) return;
        std::optional<db::Transaction> tx;
        if (!c_.InTransaction()) tx.emplace(c_);
        db::BulkInserter insert(c_, "PAYSLIP", kColumns);
        for (const auto& r : rows_) insert.Add(r);
        insert.Finish();
        if (tx) tx->Commit();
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

void WriteTrace(const std::string& text) {
    std::ofstream out(host::TempFolder() / "Payslip.txt", std::ios::binary | std::ios::trunc);
    out << text;
}

// Everything after the data module exists; returns false when the selection
// cannot be opened.
bool RunBuild(db::Connection& c, const host::TSessionContext& session, const run::RunParameters& params,
              ui::UserInterface& ui, BuildData& data, const BuildStatements& st, BuildSummary& sum) {
    if (session.CasualMode == "CASUAL") data.OpenCasualSummary();

    ui.ShowProgress(100, "release Datasource");
    const std::string selection = st.Selection();
    if (session.UserId == "ZURUREDE") {
        ui.ShowMessage("SQL:" + selection);
        WriteTrace(selection);
    }
    c.Execute("DELETE FROM PAYSLIP WHERE USERID=:USERID", {db::Param::Text("USERID", session.UserId)});

    std::optional<db::Cursor> rows;
    try {
        rows.emplace(c.QueryStream(selection, st.SelectionParams()));
    } catch (const db::DbError& e) {
        ui.CloseProgress();
        ui.ShowMessage(std::string(e.what()) + "\t" + selection);
        return false;
    }
    long long total = 0;
    for (auto n = c.Query(st.SelectionCount(), st.SelectionParams()); n.Next();) total = n.Int("N");
    sum.payrollRows = total;

    ui.ShowProgress(100, "binding Datasource");
    data.OpenDetails();

    EmployeeLines lines;
    LineProducers producers(data, lines, session, params);
    LineWriter writer(c, session.UserId);
    try {
        std::optional<PayrollRow> next;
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
            const bool include = !params.CheckBoxNETT || nett > util::Money();

            lines.Start(employee);
            bool processed = false;
            for (const PayrollRow& r : employeeRows) {
                if (!ui.StepProgress()) {
                    stopped = true;
                    break;
                }
                ui.ShowProgress(static_cast<int>(total), "Process Trx Record : " + r.EMPCODE);
                PayrollDetails details = data.TakeDetails(r);
                if (!include) continue;
                processed = true;
                producers.SetRow(r, std::move(details));
                if (session.CasualMode == "CASUAL") producers.AddCasualLines();
                else producers.AddBasicWageLine();
                if (session.CustomId2 == "ZQB") producers.AddNonPayableLine();
                producers.AddOvertimeLines();
                producers.AddShiftLines();
                producers.AddRestDayLines();
                producers.AddAllowanceLines();
                util::Money npl = producers.AddNoPayDayLines();
                npl += producers.AddNoPayHourLines();
                npl += producers.AddAbsenceLines();
                if (npl != r.TOTAL_NPL) ui.ShowMessage("Employee# " + r.EMPCODE + " TOTAL NPL unmatched!");
                if (session.CustomId1 == "OSTRAVELK") producers.AddForeignDeductionLines();
            }
            std::vector<Deduction> deductions = data.TakeDeductions(employee);
            if (processed) {
                producers.AddDeductionLines(deductions);
                lines.PadPayslipLines(16, session.Period);
            }
            writer.Add(lines.Lines());
            lines.ClearLines();
        }
        writer.Flush();
        sum.cancelled = stopped;
    } catch (...) {
        // Lines of the employees finished before the failure stay written.
        try {
            writer.Flush();
        } catch (...) {
        }
        sum.linesWritten = writer.written();
        throw;
    }
    sum.linesWritten = writer.written();
    ui.CloseProgress();
    return true;
}

}  // namespace

bool BuildPayslipLines(db::Connection& connection, const host::TSessionContext& session,
                       const run::RunParameters& params, ui::UserInterface& ui, BuildSummary* summary) {
    BuildSummary local;
    BuildSummary& sum = summary ? *summary : local;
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
        return RunBuild(connection, session, params, ui, *data, statements, sum);
    } catch (...) {
        ui.CloseProgress();
        throw;
    }
}

}  // namespace worktable
