/*
 * Seeds payroll tables for tests with plain INSERTs and reads PAYSLIP rows back as maps of column
 * text. Every value is bound as text under generated names P0, P1 and so on. Employee, Payroll,
 * Detail and Allowance start from default columns, let the caller's values override or extend them
 * through Merge, and then call Insert. LinesOf and CountRows query the PAYSLIP table afterwards.
 */
#include "PayrollSeed.h"

#include <cstdlib>

#include "util/Text.h"

namespace worktable::testing {

// Builds the column list and the marks in step. For example {{"A","x"},{"B","y"}} gives "INSERT
// INTO T (A,B) VALUES (:P0,:P1)" with P0 = "x" and P1 = "y". Table and column names go into the
// SQL text as given; only the values are bound.
void PayrollSeed::Insert(const std::string& table, const Values& values) {
    std::string cols, marks;
    db::Params params;
    int i = 0;
    for (const auto& [name, value] : values) {
        std::string p = "P" + std::to_string(i++);
        cols += (cols.empty() ? "" : ",") + name;
        marks += (marks.empty() ? ":" : ",:") + p;
        params.push_back(db::Param::Text(p, value));
    }
    c_.Execute("INSERT INTO " + table + " (" + cols + ") VALUES (" + marks + ")", params);
}

namespace {
// Each override replaces every base entry with the same exact key, or is appended when no entry
// has that key. Base entries keep their order.
Values Merge(Values base, const Values& over) {
    for (const auto& [k, v] : over) {
        bool found = false;
        for (auto& [bk, bv] : base)
            if (bk == k) {
                bv = v;
                found = true;
            }
        if (!found) base.emplace_back(k, v);
    }
    return base;
}
}  // namespace

// Writes the EMPLOYEE row first and then the EMPSERV row that ties the employee to userId. extra
// can replace any of the EMPLOYEE defaults, including the name.
void PayrollSeed::Employee(const std::string& empNo, const std::string& payType, const Values& extra,
                           const std::string& userId) {
    Insert("EMPLOYEE", Merge({{"EMP_NO", empNo}, {"EMP_NAME", "NAME " + empNo}, {"PAY_TYPE", payType},
                              {"FCURR_CODE", "SGD"}},
                             extra));
    Insert("EMPSERV", {{"EMP_NO", empNo}, {"USERID", userId}, {"NEW_SALARY", "3000"}});
}

void PayrollSeed::Payroll(const std::string& empNo, const std::string& cycle, const Values& values) {
    Insert("P_HTRX", Merge({{"PERIOD", "202405"}, {"CYCLE", cycle}, {"EMPCODE", empNo}, {"BASIC", "1000"},
                            {"NETT_WAGE", "800"}, {"GROSS_WAGE", "1000"}, {"CPFEMPEE", "200"},
                            {"TOTAL_NPL", "0"}, {"PAYDAY", "0"}, {"DAILY_RATE", "0"}, {"HOURLY_RATE", "0"},
                            {"OTAMT", "0"}, {"TOTAL_DEDUCTION", "0"}, {"TOTAL_ALLOWANCE", "0"}, {"FWL", "0"},
                            {"SDF", "0"}},
                           values));
}

void PayrollSeed::Detail(const std::string& table, const std::string& empNo, const std::string& cycle,
                         const Values& values) {
    // Only PERIOD, CYCLE and EMPCODE have defaults; every other column of the detail table comes
    // from values.
    Insert(table, Merge({{"PERIOD", "202405"}, {"CYCLE", cycle}, {"EMPCODE", empNo}}, values));
}

void PayrollSeed::Allowance(const std::string& code, const std::string& desc, const Values& extra) {
    // DESC is an SQL keyword, so the column name is written quoted.
    Insert("ALLOWNCE", Merge({{"ALLOW_CODE", code}, {"YEAR", "2024"}, {"\"DESC\"", desc}}, extra));
}

const std::string& StoredLine::operator[](const std::string& name) const {
    // A static empty string lets a missing column be returned by reference like a present one.
    static const std::string empty;
    auto it = col.find(name);
    return it == col.end() ? empty : it->second;
}

// atof gives 0 for empty or non-numeric text, so a missing or NULL column reads as 0.
double StoredLine::Number(const std::string& name) const { return std::atof((*this)[name].c_str()); }

std::vector<StoredLine> LinesOf(db::Connection& c, const std::string& empNo, const std::string& userId) {
    std::vector<StoredLine> out;
    // Ordering by ID after PRTLINE keeps rows with equal codes in the order they were inserted.
    auto cur = c.Query("SELECT * FROM PAYSLIP WHERE USERID=:USERID AND EMP_NO=:EMP ORDER BY PRTLINE, ID",
                       {db::Param::Text("USERID", userId), db::Param::Text("EMP", empNo)});
    while (cur.Next()) {
        StoredLine l;
        // Column names are upper-cased so lookups do not depend on the case in which the
        // connection reports names.
        for (int i = 0; i < cur.ColumnCount(); ++i) l.col[util::ToUpperAscii(cur.ColumnName(i))] = cur.Text(i);
        out.push_back(std::move(l));
    }
    return out;
}

std::vector<std::string> CodesOf(const std::vector<StoredLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l["PRTLINE"]);
    return out;
}

int CountRows(db::Connection& c, const std::string& where, const db::Params& params) {
    auto cur = c.Query("SELECT COUNT(*) AS N FROM PAYSLIP WHERE " + where, params);
    // -1 means the count query returned no row, which no real count can equal.
    return cur.Next() ? static_cast<int>(cur.Int("N")) : -1;
}

}  // namespace worktable::testing
