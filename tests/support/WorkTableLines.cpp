/*
 * Reads PAYSLIP rows into maps of upper-cased column names to texts, so tests compare them alike
 * on every engine, and counts rows matching a caller's condition.
 */
#include "support/WorkTableLines.h"

#include <cstdlib>

#include "util/Text.h"

namespace testsupport {

const std::string& StoredLine::operator[](const std::string& name) const {
    // One static empty string, so a missing column yields "" without returning a dangling
    // reference.
    static const std::string empty;
    auto it = col.find(name);
    return it == col.end() ? empty : it->second;
}

// atof gives 0 for an empty or non-numeric text.
double StoredLine::Number(const std::string& name) const { return std::atof((*this)[name].c_str()); }

std::vector<StoredLine> LinesOf(db::Connection& c, const std::string& empNo, const std::string& userId) {
    std::vector<StoredLine> out;
    auto cur = c.Query("SELECT * FROM PAYSLIP WHERE USERID=:USERID AND EMP_NO=:EMP ORDER BY PRTLINE, ID",
                       {db::Param::Text("USERID", userId), db::Param::Text("EMP", empNo)});
    while (cur.Next()) {
        StoredLine l;
        // PostgreSQL names the columns in lower case.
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

int CountLines(db::Connection& c, const std::string& where, const db::Params& params) {
    auto cur = c.Query("SELECT COUNT(*) AS N FROM PAYSLIP WHERE " + where, params);
    // -1 when the query returns no row; `where` is inserted verbatim after WHERE and params bind
    // its named placeholders.
    return cur.Next() ? static_cast<int>(cur.Int("N")) : -1;
}

}  // namespace testsupport
