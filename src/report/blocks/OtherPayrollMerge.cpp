/*
 * Rebuilds a period's other-payroll rows from the medical claims transferred in it.
 * MergeOtherPayroll takes the period's write lock, deletes the period's rows and the user's
 * payslip lines, and loads the MED codes. It then streams the employees, and MergeEmployee turns
 * each employee's summed claims into allowance rows, payslip lines, one header and one wage
 * record. MergeWriter holds those rows and writes them in batches of 200 employees inside the same
 * transaction. A final Flush writes whatever is left before the commit.
 */
#include "report/blocks/OtherPayrollMerge.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/BulkInserter.h"
#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "ui/UserInterface.h"
#include "util/Money.h"

namespace report {

namespace {

using util::Money;
using Row = std::vector<std::optional<std::string>>;

constexpr const char* kProgressText = "Update Transaction in progresss!";
constexpr const char* kWaitingText = "Waiting for another medical transfer update to finish";
constexpr int kLastLine = 31;

// Employees with at least one claim transferred in the period, each listed once, in employee
// order. The count query below counts the same set, for the progress window.
const char* const kEmployees =
    "SELECT EMPLOYEE.EMP_NO FROM EMPLOYEE,MEDICAL WHERE PERIOD_TO_TRANSFER=:PERIOD AND "
    "EMPLOYEE.EMP_NO=medical.EMPCODE GROUP BY EMPLOYEE.EMP_NO ORDER BY EMPLOYEE.EMP_NO";
const char* const kEmployeeCount =
    "SELECT COUNT(DISTINCT EMPLOYEE.EMP_NO) AS N FROM EMPLOYEE,MEDICAL WHERE PERIOD_TO_TRANSFER=:PERIOD AND "
    "EMPLOYEE.EMP_NO=medical.EMPCODE";
// One summed employer amount per claim code, for one employee.
const char* const kAmounts =
    "SELECT EMPCODE,MEDICAL_CODE,SUM(EMPLOYER_AMOUNT) AS AMOUNT FROM MEDICAL WHERE PERIOD_TO_TRANSFER=:PERIOD "
    "and EMPCODE=:EMPCODE GROUP BY EMPCODE,MEDICAL_CODE ORDER BY EMPCODE,MEDICAL_CODE";

struct MedicalCode {
    std::string description;
    std::string payCode;  // MAPFIELD: the pay code the claim is booked under
};

// The rows of finished employees, written in batches inside the merge's
// transaction so that memory stays with the batch, not the run.
class MergeWriter {
public:
    explicit MergeWriter(db::Connection& c) : c_(c) {}

    // Rows for the four tables, filled by MergeEmployee and emptied by each Flush.
    std::vector<Row> allowances, lines, headers, wageRecords;

    void EmployeeDone() {
        // Every 200th finished employee writes all four lists, so at most 200 employees' rows are
        // held at once.
        if (++employees_ >= kBatchEmployees) Flush();
    }

    void Flush() {
        // Each table is written only when it has rows, and the employee counter is reset after all
        // four.
        Write("OP_DTRXAW", {"EMPCODE", "PERIOD", "CYCLE", "ALLW_DED_CODE", "AMOUNT"}, allowances);
        Write("PAYSLIP", {"USERID", "EMP_NO", "PERIOD", "CYCLE", "DESC1", "AMT1", "PRTLINE"}, lines);
        Write("OP_HTRX",
              {"EMPCODE", "PERIOD", "CYCLE", "GROSS_WAGE", "NETT_WAGE", "BANKAMT", "TOTAL_ALLOWANCE",
               "TOTAL_DEDUCTION"},
              headers);
        Write("OYTDEMPL", {"EMPCODE", "PERIOD", "CYCLE"}, wageRecords);
        employees_ = 0;
    }

private:
    static constexpr int kBatchEmployees = 200;

    void Write(const char* table, std::vector<std::string> columns, std::vector<Row>& rows) {
        if (rows.empty()) return;
        // The column names are moved into the inserter, and each row must list its values in that
        // order.
        db::BulkInserter insert(c_, table, std::move(columns));
        for (const Row& r : rows) insert.Add(r);
        insert.Finish();
        // Cleared after Finish so that the next batch starts empty.
        rows.clear();
    }

    db::Connection& c_;
    int employees_ = 0;
};

std::map<std::string, MedicalCode> MedicalCodes(db::Connection& c) {
    std::map<std::string, MedicalCode> codes;
    // DESC is a reserved word in SQL, hence the quotes. A code read twice keeps the values of the
    // last row read.
    auto rows = c.Query("SELECT \"CODE\",\"DESC\",MAPFIELD FROM CODE WHERE CATEGORY=:CATEGORY",
                        {db::Param::Text("CATEGORY", "MED")});
    while (rows.Next()) codes[rows.Text("CODE")] = {rows.Text("DESC"), rows.Text("MAPFIELD")};
    return codes;
}

// Takes the period's write lock in a new transaction, waiting while another
// merge of the period holds it. False when the user stopped waiting.
void MergeEmployee(db::Connection& c, const host::TSessionContext& session,
                   const std::map<std::string, MedicalCode>& codes, const std::string& empNo, MergeWriter& out) {
    const std::string& period = session.Period;
    Money positive, other;
    int line = 10;
    auto amounts = c.Query(kAmounts, {db::Param::Text("PERIOD", period), db::Param::Text("EMPCODE", empNo)});
    while (amounts.Next()) {
        const std::string code = amounts.Text("MEDICAL_CODE");
        auto found = codes.find(code);
        // An unknown claim code throws, which ends the whole merge without a commit.
        if (found == codes.end())
            throw std::runtime_error("ERR 6001. Unable to locate PAYCODE : " + code + " Employee#" + empNo);
        const Money amount = amounts.Money("AMOUNT");
        (amount > Money() ? positive : other) += amount;
        out.allowances.push_back({empNo, period, "E", found->second.payCode, amount.ToString()});
        ++line;
        out.lines.push_back(
            {session.UserId, empNo, period, "E", found->second.description, amount.ToString(), std::to_string(line)});
    }
    while (line < kLastLine) {
        ++line;
        out.lines.push_back({session.UserId, empNo, period, "E", "", std::nullopt, std::to_string(line)});
    }
    const std::string p = positive.ToString();
    // Gross, nett, bank amount and total allowance all take the positive sum; total deduction
    // takes the sum of the rest.
    out.headers.push_back({empNo, period, "E", p, p, p, p, other.ToString()});
    out.wageRecords.push_back({empNo, period, "E"});
    // Counted only after all of the employee's rows are queued, so a batch never splits an
    // employee.
    out.EmployeeDone();
}

}  // namespace

void MergeOtherPayroll(BlockContext context) {
    db::Connection& c = context.connection;
    const host::TSessionContext& session = context.session;
    ui::UserInterface& ui = context.ui;
    const db::Params period = {db::Param::Text("PERIOD", session.Period)};

    // The period's rows stay what they were unless the merge commits; a second
    // merge of the period waits for the first.
    db::WriteTransaction tx(c);
    bool waiting = false;
    // The callback runs while another merge holds the lock. Its first call opens a waiting window,
    // each call steps that window, and a false return stops the wait.
    const bool locked = tx.Begin("OP_HTRX", session.Period, [&] {
        if (!waiting) ui.ShowProgress(100, kWaitingText);
        waiting = true;
        return ui.StepProgress();
    });
    // Without the lock nothing has been written, so only the window is closed.
    if (!locked) {
        ui.CloseProgress();
        return;
    }

    try {
        // Cleared inside the transaction, so an uncommitted merge leaves these rows in place.
        // Payslip lines are removed by user, whatever their period.
        c.Execute("DELETE FROM OP_HTRX WHERE PERIOD=:PERIOD", period);
        c.Execute("DELETE FROM OP_DTRXAW WHERE PERIOD=:PERIOD", period);
        c.Execute("DELETE FROM OYTDEMPL WHERE PERIOD=:PERIOD", period);
        c.Execute("DELETE FROM PAYSLIP WHERE USERID=:USERID", {db::Param::Text("USERID", session.UserId)});
        const std::map<std::string, MedicalCode> codes = MedicalCodes(c);

        long long count = 0;
        // The count query's last row wins; with no row the count stays 0.
        for (auto n = c.Query(kEmployeeCount, period); n.Next();) count = n.Int("N");
        ui.ShowProgress(static_cast<int>(count), kProgressText);

        MergeWriter writer(c);
        {
            // Next is called before StepProgress, so on a stop one employee is read but not
            // merged. The stream ends with this block, before the final writes.
            auto employees = c.QueryStream(kEmployees, period);
            while (employees.Next() && ui.StepProgress())
                MergeEmployee(c, session, codes, employees.Text("EMP_NO"), writer);
        }
        // The last partial batch must be written here, or up to 199 employees' rows would be lost.
        // A stop still reaches this line and commits the employees already done.
        writer.Flush();
        tx.Commit();
    } catch (...) {
        ui.CloseProgress();
        throw;
    }
    ui.CloseProgress();
}

}  // namespace report
