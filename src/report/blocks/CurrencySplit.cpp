/*
 * Builds each user's home and host currency split of foreign-currency employees into P_HISTRPT1,
 * then prints it back one employee at a time. Build deletes the user's rows and streams each
 * employee's summed net pay. For each employee it adds the P_DTRXF sums and the EMPMISC rule,
 * splits the net with HomeHostNett and queues a row in SplitWriter, which inserts in batches; the
 * last flush comes before the commit. Attach points the currency block's print event at FillBlock,
 * which reads the stored row back, so the block shows zeros for an employee Build has not stored.
 */
#include "report/blocks/CurrencySplit.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include "db/BulkInserter.h"
#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "report/engine/BandContext.h"
#include "report/engine/ReportLayout.h"
#include "util/Format.h"
#include "util/Rounding.h"

namespace report {

namespace {

using util::Money;

// Insert column order: each row passed to SplitWriter::Add must give its 19 values in this same
// order.
const std::vector<std::string> kColumns = {
    "USERID",    "EMP_NO",      "EMP_NAME",    "CURR_CODE",          "EX_RATE",
    "HOME_CTRY", "HOST_CTRY",   "NETTPAY",     "HOME_NETT",          "HOST_NETT",
    "HOME_ALLW", "HOME_DEDUCT", "HOST_ALLW",   "HOST_DEDUCT",        "TOTAL_HOME_ALLWDED",
    "TOTAL_HOST_ALLWDED",       "FINAL_HOME_NETT", "FINAL_HOST_NETT", "HOME_SPLIT%",
};

// Every cycle of the period counts, whatever cycles the run chose: the split
// is of the month's whole net pay.
std::string EmployeeStatement(const host::TSessionContext& session) {
    const char* lines[] = {
        "SELECT employee.bank_id,EMPLOYEE.BANK_BRANCH_CODE,EMPLOYEE.BANK_AC_NO,EMPLOYEE.FCURR_CODE,"
        "EMPLOYEE.EMP_NAME,EMPLOYEE.EMP_NO,SUM(P_HTRX.total_npl) AS total_npl,SUM(P_HTRX.BASIC) AS BASIC,"
        "SUM(P_HTRX.NETT_WAGE) AS NETT_WAGE",
        "FROM P_HTRX,EMPLOYEE,EMPSERV",
        "WHERE P_HTRX.PERIOD=:PERIOD",
        "AND EMPLOYEE.EMP_NO=EMPSERV.EMP_NO AND EMPSERV.USERID=:USERID",
        "AND P_HTRX.EMPCODE=EMPLOYEE.EMP_NO",
        "AND EMPLOYEE.FCURR_CODE <>'SGD'",
        "AND (P_HTRX.CYCLE=:CYCLE1",
        "OR P_HTRX.CYCLE=:CYCLE2",
        "OR P_HTRX.CYCLE=:CYCLE3",
        "OR P_HTRX.CYCLE=:CYCLE4)",
    };
    std::string sql;
    for (const char* line : lines) sql += std::string(line) + "\n";
    // QueryWhere and AccessFilter are appended after the WHERE conditions and before GROUP BY, so
    // each must be empty or a condition that continues them.
    sql += session.QueryWhere + "\n";
    sql += session.AccessFilter + "\n";
    // Grouping by the employee and bank columns gives one row per employee, with the amounts of
    // the four cycles summed.
    sql += "GROUP BY employee.bank_id,EMPLOYEE.BANK_BRANCH_CODE,EMPLOYEE.BANK_AC_NO,EMPLOYEE.FCURR_CODE,"
           "EMPLOYEE.EMP_NAME,EMPLOYEE.EMP_NO\n";
    sql += "ORDER BY EMPLOYEE.EMP_NO";
    return sql;
}

// Collects the user's new rows and writes them in batches, inside the
// build's transaction.
class SplitWriter {
public:
    explicit SplitWriter(db::Connection& c) : c_(c) {}

    void Add(std::vector<std::optional<std::string>> row) {
        rows_.push_back(std::move(row));
        // Inserting every 1000 rows bounds the queue for large runs; rows still queued at the end
        // need the explicit Flush.
        if (rows_.size() >= kBatchRows) Flush();
    }

    void Flush() {
        if (rows_.empty()) return;
        // Each batch gets its own inserter, finished before the queue is cleared.
        db::BulkInserter insert(c_, "P_HISTRPT1", kColumns);
        for (const auto& r : rows_) insert.Add(r);
        insert.Finish();
        rows_.clear();
    }

private:
    static constexpr std::size_t kBatchRows = 1000;
    db::Connection& c_;
    std::vector<std::vector<std::optional<std::string>>> rows_;
};

// Keeps a NULL column NULL in the insert instead of turning it into text.
std::optional<std::string> TextOrNull(const db::Cursor& c, const char* column) {
    if (c.IsNull(column)) return std::nullopt;
    return c.Text(column);
}

}  // namespace

HomeHostSums HomeHostAllowances(db::Connection& connection, const std::string& period, const std::string& empNo) {
    HomeHostSums sums;
    auto lines = connection.Query("SELECT * FROM P_DTRXF\nWHERE PERIOD=:PERIOD AND EMP_NO=:EMP_NO\n"
                                  "ORDER BY EMP_NO, PERIOD, ALLOWANCE",
                                  {db::Param::Text("PERIOD", period), db::Param::Text("EMP_NO", empNo)});
    while (lines.Next()) {
        const std::string currency = lines.Text("CURRENCY");
        const Money amount = lines.Money("AMOUNT");
        // Amounts are added with their sign, so totalHome and totalHost are the net of allowances
        // and deductions; for example +50 and -20 give 30.
        const bool allowance = amount > Money();
        if (currency == "HOME") {
            sums.totalHome += amount;
            (allowance ? sums.homeAllowances : sums.homeDeductions) += amount;
        } else if (currency == "HOST") {
            sums.totalHost += amount;
            (allowance ? sums.hostAllowances : sums.hostDeductions) += amount;
        }
    }
    return sums;
}

HomeHostShares HomeHostNett(const SplitRule& rule, Money nett) {
    HomeHostShares shares;
    const double n = nett.ToDouble();
    // Fixed: net 1000, amount 300 and rate 1.35 give home 300 and host 700 × 1.35 = 945.00. With a
    // net of 200 the host share stays at its zero default.
    if (rule.method == "F") {
        shares.homeNett = Money::FromDouble(rule.inputAmount);
        if (n >= rule.inputAmount)
            shares.hostNett = Money::FromDouble(util::RoundHalfAway(2, (n - rule.inputAmount) * rule.exchangeRate));
    } else if (rule.method == "P") {
        // Percentage: 40% of 1000 gives home 400.00. The host share converts the net minus the
        // rounded home share, 600 × 1.35 = 810.00.
        shares.homeNett = Money::FromDouble(util::RoundHalfAway(2, rule.inputAmount * n / 100));
        shares.hostNett =
            Money::FromDouble(util::RoundHalfAway(2, (nett - shares.homeNett).ToDouble() * rule.exchangeRate));
    } else {
        throw std::runtime_error("Invalid Method!");
    }
    return shares;
}

CurrencySplit::CurrencySplit(BlockContext context) : context_(context) {}
CurrencySplit::~CurrencySplit() = default;

void CurrencySplit::Attach(ReportLayout& layout) {
    if (!context_.session.Site.CurrencySplit) return;
    layout.Element("ppDBCalc3").field = "ARATE1";
    // The build writes the home-currency amount of a foreign deduction into
    // DRATE1; nothing writes ARATE2, so a total of it would always be blank.
    layout.Element("ppDBCalc4").field = "DRATE1";
    // The print event fetches the stored row of the employee now printed, one query per employee.
    layout.Element("ppRegion3").beforePrint = [this](const RowView& row, BandContext& band) {
        FillBlock(band.Layout(), row.Text("EMP_NO"));
    };
}

void CurrencySplit::Build() {
    db::Connection& c = context_.connection;
    const host::TSessionContext& session = context_.session;
    db::Transaction tx(c);
    // Only this user's rows are removed; rows built for other users stay in P_HISTRPT1.
    c.Execute("DELETE FROM  P_HISTRPT1 WHERE USERID=:USERID", {db::Param::Text("USERID", session.UserId)});

    SplitWriter writer(c);
    {
        // The cycle values E, B, S and M fill the four CYCLE parameters of the statement.
        auto employees = c.QueryStream(
            EmployeeStatement(session),
            {db::Param::Text("PERIOD", session.Period), db::Param::Text("USERID", session.UserId),
             db::Param::Text("CYCLE1", "E"), db::Param::Text("CYCLE2", "B"), db::Param::Text("CYCLE3", "S"),
             db::Param::Text("CYCLE4", "M")});
        while (employees.Next()) {
            const std::string empNo = employees.Text("EMP_NO");
            const Money nett = employees.Money("NETT_WAGE");
            const HomeHostSums sums = HomeHostAllowances(c, session.Period, empNo);

            // Only the first EMPMISC row of the employee is used for the rule and the stored
            // country and rate columns.
            auto misc = c.Query("SELECT * FROM EMPMISC WHERE EMP_NO=:EMP_NO", {db::Param::Text("EMP_NO", empNo)});
            if (!misc.Next()) throw std::runtime_error("EMPMISC Unable to Locate Employee " + empNo);
            SplitRule rule{misc.Text("METHOD"), misc.Double("INPUT_AMOUNT"), misc.Double("EX_RATE")};
            const HomeHostShares shares = HomeHostNett(rule, nett);

            writer.Add({session.UserId, empNo, employees.Text("EMP_NAME"), employees.Text("FCURR_CODE"),
                        TextOrNull(misc, "EX_RATE"), TextOrNull(misc, "HOME_CTRY"), TextOrNull(misc, "HOST_CTRY"),
                        nett.ToString(), shares.homeNett.ToString(), shares.hostNett.ToString(),
                        sums.homeAllowances.ToString(), sums.homeDeductions.ToString(),
                        sums.hostAllowances.ToString(), sums.hostDeductions.ToString(), sums.totalHome.ToString(),
                        sums.totalHost.ToString(), (shares.homeNett + sums.totalHome).ToString(),
                        (shares.hostNett + sums.totalHost).ToString(),
                        rule.method == "P" ? TextOrNull(misc, "INPUT_AMOUNT") : std::optional<std::string>("0")});
        }
    }
    // The stream's scope has ended here, so the remaining rows are inserted after the employee
    // cursor is closed and before the commit.
    writer.Flush();
    tx.Commit();
}

void CurrencySplit::FillBlock(ReportLayout& layout, const std::string& empNo) {
    auto set = [&layout](const char* id, std::string text) { layout.Element(id).caption = std::move(text); };
    // UPPER on both sides matches the employee number whatever its letter case.
    auto found = context_.connection.Query(
        "SELECT * FROM  P_HISTRPT1 WHERE USERID=:USERID AND UPPER(EMP_NO)=UPPER(:EMP_NO) order by emp_no ",
        {db::Param::Text("USERID", context_.session.UserId), db::Param::Text("EMP_NO", empNo)});
    // With no stored row the block shows a blank currency and zero amounts instead of failing.
    if (!found.Next()) {
        set("ppLabelFCURR", "");
        for (const char* id : {"ppLabel_HOME", "ppLabel_HOST1", "ppLabel_HOST2", "ppLabel_HOST3", "ppLabel_HOST4",
                               "ppLabelNETT"})
            set(id, "0.00");
        return;
    }
    auto money = [&found](const char* column) { return found.Money(column); };
    set("ppLabelFCURR", found.Text("CURR_CODE"));
    set("ppLabel_HOME", util::FormatNumber("0.00", money("FINAL_HOME_NETT")));
    set("ppLabel_HOST1", util::FormatNumber("0.00", money("NETTPAY") - money("HOME_NETT")));
    set("ppLabel_HOST2", util::FormatNumber("0.0000", found.Double("EX_RATE")));
    set("ppLabel_HOST3", util::FormatNumber("0.00", money("FINAL_HOST_NETT")));
    set("ppLabel_HOST4", util::FormatNumber("0.00", money("TOTAL_HOST_ALLWDED")));
    set("ppLabelNETT", util::FormatNumber("0.00", money("NETTPAY") + money("TOTAL_HOME_ALLWDED")));
}

}  // namespace report
