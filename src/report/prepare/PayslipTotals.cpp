#include "report/prepare/PayslipTotals.h"

#include <stdexcept>

#include "db/Connection.h"
#include "report/engine/ReportLayout.h"
#include "report/prepare/TotalsStatements.h"
#include "util/Format.h"
#include "util/Text.h"

namespace report {

namespace {

const std::vector<std::string> kCurrentFields = {"PAYDAY", "NETT_WAGE", "GROSS_WAGE", "CPF_WAGE", "MSO",
                                                 "TOTAL_CPF", "SDF", "CPFEMPEE", "FWL", "CPFEMPER"};
const std::vector<std::string> kYearToDateFields = {"NETT_WAGE", "GROSS_WAGE", "CPF_WAGE", "TOTAL_CPF",
                                                    "SDF", "CPFEMPEE", "FWL", "CPFEMPER"};

}  // namespace

struct TotalsLoader {
    static void Load(db::Connection& connection, const std::string& sql, const db::Params& params,
                     const std::vector<std::string>& fields, PayslipTotals::Table& table) {
        table.fields = fields;
        table.rows.clear();
        db::Cursor rows = connection.Query(sql, params);
        const int empCode = rows.ColumnIndex("EMPCODE");
        std::vector<int> columns;
        for (const std::string& field : fields) columns.push_back(rows.ColumnIndex(field));
        while (rows.Next()) {
            std::vector<util::Money> values;
            values.reserve(columns.size());
            for (int column : columns) values.push_back(rows.Money(column));
            table.rows.insert_or_assign(util::ToUpperAscii(rows.Text(empCode)), std::move(values));
        }
    }
};

int PayslipTotals::Table::FieldIndex(std::string_view field) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (util::EqualsIgnoreCase(fields[i], field)) return static_cast<int>(i);
    throw std::out_of_range("no field " + std::string(field) + " in the totals");
}

const std::vector<util::Money>* PayslipTotals::Table::Find(std::string_view empNo) const {
    auto it = rows.find(util::ToUpperAscii(empNo));
    return it == rows.end() ? nullptr : &it->second;
}

PayslipTotals::PayslipTotals(const host::TSessionContext& session, const run::RunParameters& parameters)
    : session_(session), parameters_(parameters) {
    current_.fields = kCurrentFields;
    yearToDate_.fields = kYearToDateFields;
}

void PayslipTotals::Open(db::Connection& connection) {
    ReopenCurrent(connection);
    TotalsLoader::Load(connection, YearToDateTotalsStatement(session_), YearToDateTotalsParams(session_),
                       kYearToDateFields, yearToDate_);
}

void PayslipTotals::ReopenCurrent(db::Connection& connection) {
    TotalsLoader::Load(connection, CurrentTotalsStatement(session_, parameters_), CurrentTotalsParams(session_),
                       kCurrentFields, current_);
}

std::string PayslipTotals::TotalText(std::string_view empNo, std::string_view field,
                                     std::string_view selector) const {
    const Table& table = selector == "C" ? current_ : yearToDate_;
    const int index = table.FieldIndex(field);
    const std::vector<util::Money>* row = table.Find(empNo);
    return util::FormatNumber("#,###0.00", row ? (*row)[static_cast<std::size_t>(index)] : util::Money());
}

std::optional<util::Money> PayslipTotals::Current(std::string_view empNo, std::string_view field) const {
    const int index = current_.FieldIndex(field);
    const std::vector<util::Money>* row = current_.Find(empNo);
    if (!row) return std::nullopt;
    return (*row)[static_cast<std::size_t>(index)];
}

std::string PayslipTotals::WorkingDaysCaption(std::string_view empNo) const {
    if (!parameters_.chkWDAY || !current_.Find(empNo)) return {};
    return "WORKING DAYS";
}

std::string PayslipTotals::WorkingDaysText(std::string_view empNo) const {
    if (!parameters_.chkWDAY) return {};
    std::optional<util::Money> days = Current(empNo, "PAYDAY");
    return days ? util::FormatNumber("0.00", *days) : std::string();
}

void PayslipTotals::AttachTo(ReportLayout& layout) const {
    auto attach = [&](const char* id, TextRoutine routine) {
        layout.Element(id).textRoutine = std::move(routine);
    };
    auto total = [this](const char* field, const char* selector) {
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
