/*
 * Turns the demo options into a validated Context, then writes the synthetic database through one
 * RowWriter. The company set-up is written and flushed first. Then each employee's profile, bank
 * plan, leave, claims and payroll are built in that order, settled, and written. Rows are flushed
 * every kEmployeesPerFlush employees, and the progress callback may stop the run at those points.
 * After the last flush, identities are finished and, on PostgreSQL, the written tables are
 * analysed before the row counts are reported.
 */
#include "demo/DemoGenerator.h"

#include <set>
#include <stdexcept>

#include "db/Connection.h"
#include "demo/Bank.h"
#include "demo/CompanySetup.h"
#include "demo/Context.h"
#include "demo/Employees.h"
#include "demo/Leave.h"
#include "demo/Medical.h"
#include "demo/Payroll.h"
#include "demo/RowWriter.h"
#include "demo/SplitPay.h"

namespace demo {

namespace {

// Employees per transaction: large enough that commits and COPY starts do
// not matter, small enough that the buffered rows stay a few megabytes.
constexpr int kEmployeesPerFlush = 250;

// Rejects bad options before anything is written, so a throw here leaves the database untouched.
// The period must be exactly six digits: "202405" gives year 2024 and last month 5, while "2024-5"
// or "202413" throws.
Context MakeContext(const DemoOptions& o) {
    if (o.employees < 0) throw std::invalid_argument("The number of demo employees cannot be negative.");
    if (o.employees > 999999) throw std::invalid_argument("At most 999999 demo employees can be generated.");
    const std::string& p = o.period;
    bool digits = p.size() == 6;
    for (char c : p) digits = digits && c >= '0' && c <= '9';
    int year = digits ? std::stoi(p.substr(0, 4)) : 0;
    int month = digits ? std::stoi(p.substr(4, 2)) : 0;
    if (!digits || month < 1 || month > 12 || year < 1901)
        throw std::invalid_argument("The demo period must be YYYYMM, for example 202405: " + p);
    if (o.users.empty()) throw std::invalid_argument("The demo needs at least one user.");
    // User ids are compared exactly, so "hr2" and "HR2" count as two different users.
    std::set<std::string> seen;
    for (const std::string& u : o.users) {
        if (u.empty() || u.size() > 8)
            throw std::invalid_argument("A user id must have 1 to 8 characters: \"" + u + "\"");
        if (!seen.insert(u).second) throw std::invalid_argument("The user " + u + " is listed twice.");
    }
    Context ctx;
    // An empty site keeps the Context default; any other unknown name throws.
    if (o.site == "currency-split") ctx.site = Context::Site::CurrencySplit;
    else if (o.site == "medical-transfer") ctx.site = Context::Site::MedicalTransfer;
    else if (!o.site.empty())
        throw std::invalid_argument("Unknown demo site \"" + o.site + "\": expected currency-split or medical-transfer");
    if (!o.publishDb.empty() && ctx.site == Context::Site::CurrencySplit)
        throw std::invalid_argument("The currency-split demo site cannot also be a publishing site");
    ctx.publishDb = o.publishDb;
    ctx.seed = o.seed;
    ctx.employees = o.employees;
    ctx.year = year;
    ctx.lastMonth = month;
    ctx.users = o.users;
    return ctx;
}

}  // namespace

DemoReport GenerateDemo(db::Connection& connection, const DemoOptions& options,
                        std::function<bool(int done, int total)> progress) {
    Context ctx = MakeContext(options);
    RowWriter out(connection);
    WriteCompanySetup(ctx, out);
    out.Flush();

    // A single cheque counter, starting at 100001, is handed to each employee's settlement in
    // index order.
    long long nextCheque = 100001;
    for (int i = 0; i < ctx.employees; ++i) {
        EmployeeProfile e = MakeEmployee(ctx, i);
        BankPlan bank = PlanBank(ctx, e);
        // Fixed amounts must fit every bank payment, so those employees get
        // no small claims or special payments.
        bool claimRuns = bank.split != SplitKind::FixedAmounts;
        LeaveLedger leave = BuildLeave(ctx, e);
        ClaimPlan claims = BuildClaims(ctx, e, claimRuns);
        std::vector<ResultRow> rows = BuildPayroll(ctx, e, leave, claims, claimRuns);
        // Settlement runs only after the payroll rows exist, since it works on those rows together
        // with the bank plan.
        SettlePayments(bank, rows, nextCheque);

        WriteEmployee(ctx, e, bank, out);
        WriteBank(e, bank, out);
        WriteLeave(e, leave, out);
        WriteClaims(ctx, e, claims, out);
        WritePayroll(e, rows, out);
        WriteSplitPay(ctx, e, out);

        // Flushes after every 250th employee and after the last one: with 600 employees, that is
        // after 250, 500 and 600. A false from progress is only seen right after a flush, so no
        // built rows are left in the buffer when the loop stops.
        int done = i + 1;
        if (done % kEmployeesPerFlush == 0 || done == ctx.employees) {
            out.Flush();
            if (progress && !progress(done, ctx.employees)) break;
        }
    }
    // Needed for a run with no employees, where the loop never flushes.
    out.Flush();
    // Identities are finished only once every row has been written.
    out.FinishIdentities();
    // Freshly bulk-loaded tables have no statistics yet; without them the
    // server plans the first large joins badly.
    if (connection.engine() == db::Engine::PostgreSQL) {
        std::string tables;
        // Every table the writer counted goes into one ANALYZE statement, each name quoted by the
        // connection's dialect.
        for (const auto& [table, rows] : out.RowsPerTable())
            tables += (tables.empty() ? "" : ", ") + connection.dialect().QuoteIdentifier(table);
        if (!tables.empty()) connection.ExecuteRaw("ANALYZE " + tables);
    }

    DemoReport report;
    report.rowsPerTable = out.RowsPerTable();
    report.rows = out.TotalRows();
    return report;
}

}  // namespace demo
