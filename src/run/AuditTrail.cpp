/*
 * Writes audit and log rows through bound parameters. Each text value is first cut to the declared
 * size of its column, taken from the schema definitions, so an over-long value is shortened rather
 * than rejected. The two operation texts build the OPERATION value that callers pass to
 * WriteAuditLine.
 */
#include "run/AuditTrail.h"

#include "db/Connection.h"
#include "db/Schema.h"
#include "host/TSessionContext.h"
#include "util/Date.h"
#include "util/Text.h"

namespace run {
namespace {

// A text field keeps at most its declared number of characters; a longer
// value is cut, as the host's own forms store it.
std::string FitColumn(const std::string& table, const std::string& column, const std::string& value) {
    // A table unknown to the schema leaves the value as given, and so does a column that is not
    // found, not Text, or has no positive size.
    const db::TableDef* def = db::FindTable(table);
    if (!def) return value;
    for (const db::ColumnDef& c : def->columns) {
        // The length is counted in characters, not bytes, and SubText starts at position 1. For
        // example, a 75-character operation in a 60-character column keeps its first 60
        // characters.
        if (c.name == column && c.type == db::ColumnType::Text && c.size > 0 &&
            util::CharCount(value) > static_cast<std::size_t>(c.size))
            return util::SubText(value, 1, c.size);
    }
    return value;
}

}  // namespace

std::string GenerateOperationText(const std::string& from, const std::string& to) {
    return "Generate Internet Pay Advice From Code :" + from + " To Code : " + to;
}

std::string ClearOperationText(const std::string& from, const std::string& to) {
    return "Clear Internet Pay Advice From Code :" + from + " To Code : " + to;
}

void WriteAuditLine(db::Connection& connection, const host::TSessionContext& session, const std::string& operation,
                    const std::string& employeeCode) {
    // The date and the time of day are read one after the other, as two fields.
    const std::string date = util::ToIso(util::Today());
    const std::string time = util::ToIso(util::TimeOfDay());
    // DATE and TIME are quoted because they are written as column names; the parameters are named
    // AUDITDATE and AUDITTIME instead.
    connection.Execute(
        "INSERT INTO AUDITDET (USERID,\"DATE\",\"TIME\",EMPCODE,OPERATION,PERIOD,CYCLE)\n"
        "VALUES (:USERID,:AUDITDATE,:AUDITTIME,:EMPCODE,:OPERATION,:PERIOD,:CYCLE)",
        {db::Param::Text("USERID", FitColumn("AUDITDET", "USERID", session.UserId)),
         db::Param::Text("AUDITDATE", date), db::Param::Text("AUDITTIME", time),
         db::Param::Text("EMPCODE", FitColumn("AUDITDET", "EMPCODE", employeeCode)),
         db::Param::Text("OPERATION", FitColumn("AUDITDET", "OPERATION", operation)),
         db::Param::Text("PERIOD", FitColumn("AUDITDET", "PERIOD", session.Period)),
         db::Param::Text("CYCLE", FitColumn("AUDITDET", "CYCLE", session.Cycle))});
}

void AppendLogLine(db::Connection& connection, const std::string& table, const std::string& userId,
                   const std::string& message) {
    // The table name becomes part of the statement text and also selects the column sizes
    // FitColumn applies. Only USERID and MSG are bound values.
    connection.Execute("INSERT INTO " + table + " (USERID,MSG) VALUES (:USERID,:MSG)",
                       {db::Param::Text("USERID", FitColumn(table, "USERID", userId)),
                        db::Param::Text("MSG", FitColumn(table, "MSG", message))});
}

}  // namespace run
