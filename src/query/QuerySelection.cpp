/*
 * Turns a saved query into the window's active selection, either by code or through a pick dialog.
 * Both paths end in MakeActive, which builds the condition from the query's lines and the
 * session's Period, then stores it with the code and description in the session and writes the
 * status bar's third panel.
 */
#include "query/QuerySelection.h"

#include <optional>
#include <utility>
#include <vector>

#include "host/TFormMain.h"
#include "query/QueryTranslation.h"
#include "query/SavedQueries.h"
#include "ui/UserInterface.h"

namespace query {
namespace {

void MakeActive(host::TFormMain& window, const QueryHeader& header) {
    std::string where = BuildQueryCondition(window.connection(), header.CODE, window.session().Period);
    std::string status = "Query : " + header.CODE;
    std::string code = header.CODE;
    std::string description = header.DESCRIPTION;
    // Everything that can fail is done; only moves remain.
    host::TSessionContext& session = window.session();
    session.QueryWhere = std::move(where);
    session.QueryCode = std::move(code);
    session.QueryDescription = std::move(description);
    window.SetStatusText(2, std::move(status));
}

}  // namespace

QueryHeader RequireQueryHeader(db::Connection& c, const std::string& code) {
    std::optional<QueryHeader> header = FindQueryHeader(c, code);
    if (header) return *header;
    // The code is echoed; a control character in it must not break the line.
    std::string shown;
    // Each byte below 0x20 becomes '?', so a code holding a newline between A and B is shown as
    // "A?B".
    for (char ch : code) shown += static_cast<unsigned char>(ch) < 0x20 ? '?' : ch;
    throw QueryError("No saved query with code \"" + shown + "\"");
}

void UseSavedQuery(host::TFormMain& window, const std::string& code) {
    MakeActive(window, RequireQueryHeader(window.connection(), code));
}

bool QuerySelectionAction(host::TFormMain& window, ui::UserInterface& ui) {
    const std::vector<QueryHeader> headers = ReadQueryHeaders(window.connection(), true);
    std::vector<std::vector<std::string>> rows;
    rows.reserve(headers.size());
    for (const QueryHeader& h : headers) rows.push_back({h.CODE, h.DESCRIPTION});
    const std::optional<int> chosen = ui.PickFromList("Query Selection Lookup", {"CODE", "DESCRIPTION"}, rows);
    // Cancel, or an index outside the list, changes nothing; rows were built in header order, so
    // the index picks the matching header.
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(headers.size())) return false;
    try {
        MakeActive(window, headers[*chosen]);
    } catch (const QueryError& e) {
        ui.ShowError(e.what());
        return false;
    }
    return true;
}

}  // namespace query
