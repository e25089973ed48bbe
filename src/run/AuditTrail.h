#pragma once

#include <string>

namespace db {
class Connection;
}

namespace host {
struct TSessionContext;
}

namespace run {

// Operation texts of the audit lines. From and To are the range fields as the
// dialog shows them; no blank follows "From Code :".
std::string GenerateOperationText(const std::string& from, const std::string& to);
std::string ClearOperationText(const std::string& from, const std::string& to);
inline constexpr const char* kDeleteResigneeOperation = "Delete Resignee data.";

// Appends one AUDITDET row: the session's user, period and cycle (the host's
// "M"/"E", never the dialog's choice), the local date and time of day, the
// operation cut to its 60 characters, and the employee code (empty for every
// line the module writes). TRNNO comes from the engine. Engine errors reach
// the caller, which stops there.
void WriteAuditLine(db::Connection& connection, const host::TSessionContext& session, const std::string& operation,
                    const std::string& employeeCode = "");

// Appends one row with USERID and MSG to a log table (ERRORLOG).
void AppendLogLine(db::Connection& connection, const std::string& table, const std::string& userId,
                   const std::string& message);

}  // namespace run
