#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class Connection;
}
namespace host {
struct TSessionContext;
}
namespace run {
struct RunParameters;
}
namespace ui {
class UserInterface;
}

namespace epayslip {

// ---- one advice, by key (EMPCODE, PERIOD, CYCLE) ---------------------------
// The same operations serve the payroll and the publishing database. Each is
// a single statement, so an advice is replaced whole or not at all.

// Replaces the stored document of the key, or adds a row with the key when
// there is none; PAYSLIP and USERID stay as they are (empty on new rows).
void StorePayAdvice(db::Connection& connection, const std::string& empNo, const std::string& period,
                    const std::string& cycle, std::string_view pdf);

// Deletes the row of the key; nothing happens when there is none.
void DeletePayAdvice(db::Connection& connection, const std::string& empNo, const std::string& period,
                     const std::string& cycle);

// The stored document of the key, byte for byte; nullopt without a row.
std::optional<std::string> ReadPayAdvice(db::Connection& connection, const std::string& empNo,
                                         const std::string& period, const std::string& cycle);

// ---- Clear and View of the run dialog ---------------------------------------

// The cycle Clear deletes, from the run dialog's pay-period choice alone;
// empty for a choice the dialog does not have, which the Clear actions refuse
// (std::invalid_argument) before anything is written.
std::string ClearCycleOf(int radioGroup1, bool publishingDatabase);

// One line of View: employee number, name, cycle.
struct AdviceListRow {
    std::string empNo;
    std::string empName;
    std::string cycle;
};

struct AdviceList {
    std::string title;  // "Lookup", or "Records : " + count on the publishing database
    std::vector<AdviceListRow> rows;
};

// Clear on the payroll database (the user's employees, narrowed by the
// session's selection fragments), after "Delete Pay slip?" was answered Yes:
// audit line, deletions, closing message. The audit line and all of the
// deletions commit together or none does; a failure is thrown and shows no
// message.
void ClearPayAdvices(db::Connection& payroll, const host::TSessionContext& session,
                     const run::RunParameters& parameters, ui::UserInterface& ui);

// Clear on the publishing database: asks "Delete Pay slip?" again; on Yes
// deletes in one transaction and shows the closing message.
void ClearPublishedAdvices(db::Connection& publishing, const host::TSessionContext& session,
                           const run::RunParameters& parameters, ui::UserInterface& ui);

// The advices of the session's period, ordered by employee name.
AdviceList ViewPayAdvices(db::Connection& payroll, const host::TSessionContext& session);
AdviceList ViewPublishedAdvices(db::Connection& publishing, const host::TSessionContext& session);

// Shows a list as the read-only "Lookup" window does.
void ShowAdviceList(const AdviceList& list, ui::UserInterface& ui);

}  // namespace epayslip
