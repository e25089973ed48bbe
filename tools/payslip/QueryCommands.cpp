/*
 * Implements the read-only saved-query commands. Each command starts the host session through a
 * console that does not assume Yes, reads through the session's connection and prints to standard
 * output. list prints codes and descriptions, show the header and the lines as an aligned table,
 * sql the translated condition for the session's period, and use activates a query on the main
 * window and describes the session. RunQueryCommand runs the first parsed subcommand.
 */
#include "QueryCommands.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <vector>

#include "app/PayslipRunSession.h"
#include "host/Session.h"
#include "query/QuerySelection.h"
#include "query/QueryTranslation.h"
#include "query/SavedQueries.h"
#include "ui/ConsoleUserInterface.h"

namespace tool {
namespace {

std::unique_ptr<host::Session> Start(const SessionOptions& options, ui::UserInterface& ui) {
    // The start-up options come from the host folder in options; the returned session owns the
    // connection every command reads through.
    const host::StartupOptions startup = app::ReadStartupOptions(options.hostDir);
    return host::StartSession(options.ToHostArguments(), startup, ui);
}

// Stored text on one line of a table: control characters as in `session`.
std::string Cell(const std::string& text) {
    std::string out;
    // A backslash is doubled, so an escaped control character cannot be mistaken for stored text:
    // a real tab prints as \t, while a stored backslash followed by t prints as \\t.
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

// The columns of the editor's grid, widened to their longest text.
void PrintLines(const std::vector<query::QueryLine>& lines) {
    using Row = std::array<std::string, 7>;
    // The header row goes through the same width pass as the data, so each column is at least as
    // wide as its title.
    std::vector<Row> rows{{"(", "NO", "DESCRIPTION", "OP", "VALUE", ")", "REL"}};
    for (const query::QueryLine& l : lines)
        rows.push_back({Cell(l.STATUS), l.FIELDNO ? std::to_string(*l.FIELDNO) : "", Cell(l.DESCRIPTION),
                        l.OP == "%" ? "Like" : Cell(l.OP), Cell(l.VALUE), Cell(l.STATUS2), Cell(l.RELATION)});
    // Each width is the longest cell of its column. Example: NO holds "NO" and "123", so width 3;
    // "NO" is followed by 3 spaces and "123" by 2, keeping a gap of two.
    std::array<std::size_t, 7> width{};
    for (const Row& r : rows)
        for (std::size_t i = 0; i < r.size(); ++i) width[i] = std::max(width[i], r[i].size());
    for (const Row& r : rows) {
        std::string line;
        for (std::size_t i = 0; i < r.size(); ++i) {
            line += r[i];
            // The last column is never padded.
            if (i + 1 < r.size()) line += std::string(width[i] - r[i].size() + 2, ' ');
        }
        // Drops the trailing blanks left when the last cells are empty; on an all-blank line npos
        // + 1 wraps to 0 and the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        std::cout << line << "\n";
    }
}

// What the reserved codes stand for; their condition is not stored as lines.
const char* ReservedMeaning(const std::string& code) {
    if (code == "ALL") return "no restriction";
    if (code == "ACTIVE") return "employees employed during the run period";
    if (code == "TERM") return "employees terminated within the run period";
    if (code == "HIRE") return "employees hired within the run period";
    if (code == "CONF") return "employees whose confirmation falls due within the run period";
    // Any other code gets nullptr, so Show prints no "built in" line for it.
    return nullptr;
}

int List(const SessionOptions& options) {
    ui::ConsoleUserInterface console(false);
    auto session = Start(options, console);
    for (const query::QueryHeader& h : query::ReadQueryHeaders(session->connection(), true))
        std::cout << Cell(h.CODE) << "\t" << Cell(h.DESCRIPTION) << "\n";
    return 0;
}

int Show(const SessionOptions& options, const std::string& code) {
    ui::ConsoleUserInterface console(false);
    auto session = Start(options, console);
    const query::QueryHeader header = query::RequireQueryHeader(session->connection(), code);
    // Prints the stored header's code and description rather than the argument as typed.
    std::cout << Cell(header.CODE) << ": " << Cell(header.DESCRIPTION) << "\n";
    if (const char* meaning = ReservedMeaning(header.CODE))
        std::cout << "built in: " << meaning << "\n";
    PrintLines(query::ReadQueryLines(session->connection(), header.CODE));
    return 0;
}

int Sql(const SessionOptions& options, const std::string& code) {
    ui::ConsoleUserInterface console(false);
    auto session = Start(options, console);
    const query::QueryHeader header = query::RequireQueryHeader(session->connection(), code);
    // The condition is built for the period of the started session's context.
    std::cout << query::BuildQueryCondition(session->connection(), header.CODE, session->context().Period) << "\n";
    return 0;
}

int Use(const SessionOptions& options, const std::string& code) {
    ui::ConsoleUserInterface console(false);
    auto session = Start(options, console);
    query::UseSavedQuery(session->mainWindow(), code);
    // Printed after UseSavedQuery, so the description shows the session with the query already
    // active.
    std::cout << host::DescribeSession(*session);
    return 0;
}

}  // namespace

void AddQueryCommands(CLI::App& query, QueryCommandsJob& job) {
    job.list = query.add_subcommand("list", "every saved query: code TAB description, in code order");
    // All four subcommands share job.session and job.code; only the parsed one runs, so its values
    // are the ones read.
    job.session.AddTo(*job.list);

    job.show = query.add_subcommand("show", "a saved query's condition lines as a table");
    job.show->add_option("code", job.code, "query code")->required();
    job.session.AddTo(*job.show);

    job.sql = query.add_subcommand("sql", "the SQL condition a saved query adds to the payslip run's selection");
    job.sql->add_option("code", job.code, "query code")->required();
    job.session.AddTo(*job.sql);

    job.use = query.add_subcommand(
        "use", "run the host start-up, make a saved query active as Query Selection does, and show the session");
    job.use->add_option("code", job.code, "query code")->required();
    job.session.AddTo(*job.use);
}

std::optional<int> RunQueryCommand(const QueryCommandsJob& job) {
    // Checked in this fixed order; the first parsed subcommand wins.
    if (job.list && job.list->parsed()) return List(job.session);
    if (job.show && job.show->parsed()) return Show(job.session, job.code);
    if (job.sql && job.sql->parsed()) return Sql(job.session, job.code);
    if (job.use && job.use->parsed()) return Use(job.session, job.code);
    return std::nullopt;
}

}  // namespace tool
