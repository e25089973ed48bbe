/*
 * Serves payslip totals per employee from two tables, current period and year to date, each with
 * its own statements, parameters and field list. Open, through TotalsLoader, prepares both tables
 * and probes their statements. Each lookup goes through Table::Find. Find keeps the last
 * employee's row, asks the batch cache for an exact code match (reading the window's batch in one
 * statement on a miss), and falls back to a per-employee statement that ignores case. TotalText,
 * Current and the working-days texts read through Find, and AttachTo binds them to the layout's
 * elements.
 */
#include "report/prepare/PayslipTotals.h"

#include <stdexcept>

#include "db/Connection.h"
#include "report/engine/ReportLayout.h"
#include "report/prepare/TotalsStatements.h"
#include "util/Format.h"
#include "util/Text.h"

namespace report {

namespace {

// The order of each list is the order of the values in a row, so FieldIndex's result indexes the
// vectors that Values builds.
const std::vector<std::string> kCurrentFields = {"PAYDAY", "NETT_WAGE", "GROSS_WAGE", "CPF_WAGE", "MSO",
                                                 "TOTAL_CPF", "SDF", "CPFEMPEE", "FWL", "CPFEMPER"};
const std::vector<std::string> kYearToDateFields = {"NETT_WAGE", "GROSS_WAGE", "CPF_WAGE", "TOTAL_CPF",
                                                    "SDF", "CPFEMPEE", "FWL", "CPFEMPER"};

}  // namespace

struct TotalsLoader {
    static void Ready(db::Connection& connection, const std::string& grouped, db::Params params,
                      PayslipTotals::Table& table) {
        // With no codes every slot of the IN list is a bound parameter, so the statement text is
        // the same one that ReadBatch later builds for any batch.
        table.statement = TotalsOfEmployeesStatement(grouped, EmployeeInList("EMPCODE", {}).sql);
        table.statementIgnoringCase = TotalsOfEmployeeStatement(grouped, true);
        table.params = std::move(params);
        table.connection = &connection;
        // Resetting the cache and the remembered employee means no row read before this Ready is
        // served afterwards.
        table.batch.Clear();
        table.empNo.reset();
        table.row.reset();
        // A statement that cannot run fails here, before anything is printed.
        std::unordered_map<std::string, std::vector<util::Money>> none;
        // Runs the batch statement once with a single empty code and throws away the result. Its
        // only effect is that an error in the statement throws now.
        table.ReadBatch({""}, none);
    }
};

// Linear search, ignoring case. It throws rather than returning -1, so callers may index a row
// with the result without checking it.
int PayslipTotals::Table::FieldIndex(std::string_view field) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (util::EqualsIgnoreCase(fields[i], field)) return static_cast<int>(i);
    throw std::out_of_range("no field " + std::string(field) + " in the totals");
}

std::vector<util::Money> PayslipTotals::Table::Values(db::Cursor& rows) const {
    std::vector<util::Money> values;
    values.reserve(fields.size());
    for (const std::string& field : fields) values.push_back(rows.Money(rows.ColumnIndex(field)));
    return values;
}

// The table's own parameters come first and the batch parameters are appended after them, so the
// statement's named placeholders find both.
void PayslipTotals::Table::ReadBatch(const std::vector<std::string>& codes,
                                     std::unordered_map<std::string, std::vector<util::Money>>& values) const {
    BatchCondition in = EmployeeInList("EMPCODE", codes);
    db::Params bound = params;
    bound.insert(bound.end(), in.params.begin(), in.params.end());
    // Rows are keyed by their exact EMPCODE text. If a code comes back twice, the later row
    // overwrites the earlier one.
    for (db::Cursor rows = connection->Query(statement, bound); rows.Next();)
        values[rows.Text("EMPCODE")] = Values(rows);
}

// Runs once per lookup that misses the exact match, so a code that exists nowhere costs this extra
// statement each time it is looked up anew.
std::optional<std::vector<util::Money>> PayslipTotals::Table::ReadIgnoringCase(const std::string& code) const {
    db::Params bound = params;
    bound.push_back(db::Param::Text("EMPCODE", code));
    db::Cursor rows = connection->Query(statementIgnoringCase, bound);
    std::optional<std::vector<util::Money>> found;
    // Codes that differ only in case fold into one employee; the last in
    // EMPCODE order wins.
    while (rows.Next()) found = Values(rows);
    return found;
}

const std::vector<util::Money>* PayslipTotals::Table::Find(std::string_view wanted) const {
    // Before Open there is no connection, and every lookup reports no row.
    if (!connection) return nullptr;
    // Repeated lookups of the same employee, as happens for each element on one payslip, return
    // the remembered row without touching the cache.
    if (empNo != wanted) {
        const std::string code(wanted);
        // Printed codes come from the history rows themselves, so the exact
        // match nearly always finds them; only a miss pays for the case fold.
        if (const std::vector<util::Money>* exact = batch.Find(
                code, window, [this](const auto& codes, auto& values) { ReadBatch(codes, values); }))
            row = *exact;
        else
            row = ReadIgnoringCase(util::ToUpperAscii(code));
        // The employee is remembered even when no row was found, so a miss is not retried until
        // another employee is looked up.
        empNo = code;
    }
    // The pointer stays valid until Find is called for a different employee.
    return row ? &*row : nullptr;
}

PayslipTotals::PayslipTotals(const host::TSessionContext& session, const run::RunParameters& parameters)
    : session_(session), parameters_(parameters) {
    current_.fields = kCurrentFields;
    yearToDate_.fields = kYearToDateFields;
}

void PayslipTotals::Open(db::Connection& connection) {
    TotalsLoader::Ready(connection, CurrentTotalsStatement(session_, parameters_), CurrentTotalsParams(session_),
                        current_);
    TotalsLoader::Ready(connection, YearToDateTotalsStatement(session_), YearToDateTotalsParams(session_),
                        yearToDate_);
}

void PayslipTotals::UseWindow(const EmployeeWindow* window) {
    current_.window = window;
    yearToDate_.window = window;
}

void PayslipTotals::ReopenCurrent(db::Connection& connection) {
    TotalsLoader::Ready(connection, CurrentTotalsStatement(session_, parameters_), CurrentTotalsParams(session_),
                        current_);
}

std::string PayslipTotals::TotalText(std::string_view empNo, std::string_view field,
                                     std::string_view selector) const {
    // Any selector other than "C", including an empty one, chooses the year to date.
    const Table& table = selector == "C" ? current_ : yearToDate_;
    // The field is resolved before the lookup, so an unknown field throws without reading
    // anything.
    const int index = table.FieldIndex(field);
    const std::vector<util::Money>* row = table.Find(empNo);
    // A missing row formats a default-constructed Money.
    return util::FormatNumber("#,###0.00", row ? (*row)[static_cast<std::size_t>(index)] : util::Money());
}

std::optional<util::Money> PayslipTotals::Current(std::string_view empNo, std::string_view field) const {
    const int index = current_.FieldIndex(field);
    const std::vector<util::Money>* row = current_.Find(empNo);
    if (!row) return std::nullopt;
    return (*row)[static_cast<std::size_t>(index)];
}

std::string PayslipTotals::WorkingDaysCaption(std::string_view empNo) const {
    // The caption appears only when there is a current-period row, not when the row's PAYDAY is
    // zero.
    if (!parameters_.chkWDAY || !current_.Find(empNo)) return {};
    return "WORKING DAYS";
}

std::string PayslipTotals::WorkingDaysText(std::string_view empNo) const {
    if (!parameters_.chkWDAY) return {};
    std::optional<util::Money> days = Current(empNo, "PAYDAY");
    return days ? util::FormatNumber("0.00", *days) : std::string();
}

void PayslipTotals::AttachTo(ReportLayout& layout) const {
    // Element throws std::out_of_range for an id the layout lacks, and that ends AttachTo part way
    // through.
    auto attach = [&](const char* id, TextRoutine routine) {
        layout.Element(id).textRoutine = std::move(routine);
    };
    auto total = [this](const char* field, const char* selector) {
        // The routine captures `this` and the literal field and selector pointers, and reads
        // EMP_NO from each printed row.
        return [this, field, selector](const RowView& row) { return TotalText(row.Text("EMP_NO"), field, selector); };
    };
    attach("ppLabelNETT_CURR", total("NETT_WAGE", "C"));
    attach("plblYTDNETTPAY1", total("NETT_WAGE", "Y"));
    attach("ppLabel41", total("GROSS_WAGE", "C"));
    attach("plblYTDGROSS1", total("GROSS_WAGE", "Y"));
    attach("plbl2", [this](const RowView& row) { return WorkingDaysCaption(row.Text("EMP_NO")); });
    attach("ppLabel33", [this](const RowView& row) { return WorkingDaysText(row.Text("EMP_NO")); });
}

}  // namespace report
