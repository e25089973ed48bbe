#pragma once

#include <string>

#include "query/SavedQueries.h"

namespace db {
class Connection;
}

namespace host {
class TFormMain;
}

namespace ui {
class UserInterface;
}

namespace query {

// The QUERYHD row of `code` (exact match); throws QueryError with a one-line
// message when there is none.
QueryHeader RequireQueryHeader(db::Connection& c, const std::string& code);

// Makes the saved query `code` the window's active selection, as choosing it
// in Query Selection does: QueryCode, QueryWhere (its condition for the
// session's Period), QueryDescription and status panel 3. AccessFilter and
// ExtraFilter are the host's and stay as they are.
//
// The condition is built before anything changes, so a code without a QUERYHD
// row or a query that does not translate throws QueryError (one line) and
// leaves the session and the status bar exactly as they were. The code must
// match the stored code exactly.
void UseSavedQuery(host::TFormMain& window, const std::string& code);

// The main window's Query Selection: the pick dialog "Query Selection Lookup"
// over every QUERYHD row in code order. Cancel changes nothing; OK makes the
// chosen query active (UseSavedQuery). A query that does not translate is
// shown through ui.ShowError and changes nothing. Returns whether a query was
// made active. Engine errors propagate, with the session unchanged.
bool QuerySelectionAction(host::TFormMain& window, ui::UserInterface& ui);

}  // namespace query
