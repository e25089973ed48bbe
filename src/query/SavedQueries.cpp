/*
 * Reads and writes the saved-query tables QUERYHD and QUERY, plus the lookup tables the query
 * editor draws on: the field dictionary RTABLE, LIST and CODE. Every value reaches SQL through
 * named parameters; only fixed text is built into the statements. Writes that touch several rows
 * go through Atomically, which joins a transaction the caller already holds or opens and commits
 * its own.
 */
#include "query/SavedQueries.h"

#include <algorithm>

#include "db/Connection.h"
#include "util/Text.h"

namespace query {

namespace {

// All five built-in codes; the editor's narrower set lacks ACTIVE.
constexpr std::array<std::string_view, 5> kReserved = {"ALL", "ACTIVE", "TERM", "HIRE", "CONF"};

// An absent number binds SQL NULL, so a line without FIELDNO is stored with a null column.
db::Param OptionalInt(const std::string& name, const std::optional<int>& value) {
    return value ? db::Param::Text(name, std::to_string(*value)) : db::Param::Null(name);
}

// Placeholder names match the INSERT and UPDATE statements; ID is left out because the insert
// computes it and the update binds line.ID.
db::Params LineParams(const QueryLine& line) {
    return {
        db::Param::Text("CODE", line.CODE),         db::Param::Text("STATUS", line.STATUS),
        OptionalInt("FIELDNO", line.FIELDNO),       db::Param::Text("DESCRIPTION", line.DESCRIPTION),
        db::Param::Text("OP", line.OP),             db::Param::Text("VALUE", line.VALUE),
        db::Param::Text("STATUS2", line.STATUS2),   db::Param::Text("RELATION", line.RELATION),
        db::Param::Text("TYPE", line.TYPE),         db::Param::Text("FIELD", line.FIELD),
    };
}

QueryLine ReadLine(const db::Cursor& r) {
    QueryLine line;
    line.ID = r.Int("ID");
    line.CODE = r.Text("CODE");
    line.STATUS = r.Text("STATUS");
    // FIELDNO stays empty both when the column is NULL and when its text is empty, so either form
    // reads back as no number.
    if (!r.IsNull("FIELDNO") && !r.Text("FIELDNO").empty()) line.FIELDNO = static_cast<int>(r.Int("FIELDNO"));
    line.DESCRIPTION = r.Text("DESCRIPTION");
    line.OP = r.Text("OP");
    line.VALUE = r.Text("VALUE");
    line.STATUS2 = r.Text("STATUS2");
    line.RELATION = r.Text("RELATION");
    line.TYPE = r.Text("TYPE");
    line.FIELD = r.Text("FIELD");
    return line;
}

DictionaryEntry ReadEntry(const db::Cursor& r) {
    // Reads the five dictionary columns by name; NO2 is narrowed to int.
    return DictionaryEntry{r.Text("DATABASE1"), static_cast<int>(r.Int("NO2")), r.Text("HEADING"), r.Text("FIELD"),
                           r.Text("TYPE1")};
}

// The rows the dictionary offers, with the entry lookup's own condition.
const char* const kDictionary =
    "SELECT * FROM RTABLE WHERE (database1 = 'EMPLOYEE'  or database1 = 'EMPSERV') and no2 >= 1";

}  // namespace

const std::array<std::string_view, 5>& ReservedQueryCodes() { return kReserved; }

// Nested use shares the outer transaction and leaves committing to its owner; otherwise the body's
// work commits together, and Commit is skipped when body throws.
void Atomically(db::Connection& c, const std::function<void()>& body) {
    if (c.InTransaction()) {
        body();
        return;
    }
    db::Transaction tx(c);
    body();
    tx.Commit();
}

bool IsReservedQueryCode(std::string_view code) {
    return std::find(kReserved.begin(), kReserved.end(), code) != kReserved.end();
}

// Unlike IsReservedQueryCode, ACTIVE is not refused here.
bool IsEditorReservedCode(std::string_view code) {
    return code == "ALL" || code == "TERM" || code == "CONF" || code == "HIRE";
}

std::vector<QueryHeader> ReadQueryHeaders(db::Connection& c, bool withReserved) {
    std::string sql = "SELECT CODE, DESCRIPTION FROM QUERYHD";
    // The editor's list leaves out all five built-in codes, ACTIVE included.
    if (!withReserved)
        sql += " WHERE CODE <> 'ALL'  AND CODE <> 'TERM' AND CODE <> 'CONF' AND CODE <> 'HIRE'  AND CODE <> 'ACTIVE'";
    sql += " ORDER BY CODE";
    std::vector<QueryHeader> headers;
    for (db::Cursor r = c.Query(sql); r.Next();) headers.push_back({r.Text("CODE"), r.Text("DESCRIPTION")});
    return headers;
}

std::optional<QueryHeader> FindQueryHeader(db::Connection& c, const std::string& code) {
    // Exact, parameter-bound match on CODE; the first row returned is used.
    db::Cursor r = c.Query("SELECT CODE, DESCRIPTION FROM QUERYHD WHERE CODE = :CODE", {db::Param::Text("CODE", code)});
    if (!r.Next()) return std::nullopt;
    return QueryHeader{r.Text("CODE"), r.Text("DESCRIPTION")};
}

std::vector<QueryLine> ReadQueryLines(db::Connection& c, const std::string& code) {
    std::vector<QueryLine> lines;
    // ID order is creation order, since InsertQueryLine gives each new line a larger ID.
    for (db::Cursor r = c.Query("SELECT * FROM QUERY WHERE CODE = :CODE ORDER BY ID", {db::Param::Text("CODE", code)});
         r.Next();)
        lines.push_back(ReadLine(r));
    return lines;
}

std::vector<DictionaryEntry> ReadFieldDictionary(db::Connection& c, DictionaryOrder order) {
    std::string sql = kDictionary;
    // ByNumber sorts on NO2 then HEADING; ByHeading the reverse.
    sql += order == DictionaryOrder::ByNumber ? " ORDER BY NO2, HEADING" : " ORDER BY HEADING, NO2";
    std::vector<DictionaryEntry> entries;
    for (db::Cursor r = c.Query(sql); r.Next();) entries.push_back(ReadEntry(r));
    return entries;
}

std::optional<DictionaryEntry> FindDictionaryEntry(db::Connection& c, int no2) {
    // The same offered rows as ReadFieldDictionary, narrowed to one NO2; when several tables share
    // it, the first in DATABASE1 order wins.
    db::Cursor r = c.Query(std::string(kDictionary) + " and no2 = :NO2 ORDER BY DATABASE1",
                           {db::Param::Text("NO2", std::to_string(no2))});
    if (!r.Next()) return std::nullopt;
    return ReadEntry(r);
}

std::vector<ListChoice> ReadList(db::Connection& c, const std::string& type) {
    std::vector<ListChoice> choices;
    for (db::Cursor r = c.Query("SELECT * FROM LIST WHERE TYPE = :TYPE ORDER BY ID", {db::Param::Text("TYPE", type)});
         r.Next();)
        choices.push_back({static_cast<int>(r.Int("ID")), r.Text("DESC"), r.Text("VALUE")});
    return choices;
}

std::vector<CodeChoice> ReadCodes(db::Connection& c, const std::string& category) {
    std::vector<CodeChoice> codes;
    // DESC is quoted in the select list since it is an SQL keyword.
    for (db::Cursor r = c.Query("SELECT CODE, \"DESC\" FROM CODE WHERE CATEGORY = :TYPE ORDER BY CODE",
                                {db::Param::Text("TYPE", category)});
         r.Next();)
        codes.push_back({r.Text("CODE"), r.Text("DESC")});
    return codes;
}

void InsertQueryHeader(db::Connection& c, const QueryHeader& header) {
    c.Execute("INSERT INTO QUERYHD (CODE, DESCRIPTION) VALUES (:CODE, :DESCRIPTION)",
              {db::Param::Text("CODE", header.CODE), db::Param::Text("DESCRIPTION", header.DESCRIPTION)});
}

void UpdateQueryHeader(db::Connection& c, const QueryHeader& header) {
    // CODE is the key; only DESCRIPTION changes.
    c.Execute("UPDATE QUERYHD SET DESCRIPTION = :DESCRIPTION WHERE CODE = :CODE",
              {db::Param::Text("CODE", header.CODE), db::Param::Text("DESCRIPTION", header.DESCRIPTION)});
}

std::int64_t InsertQueryLine(db::Connection& c, const QueryLine& line) {
    // The next number of the whole table, as an auto-increment column gives,
    // read and used inside one transaction.
    std::int64_t id = 0;
    // With 41 as the table's largest ID the new line gets 42, whatever its CODE; the ID is bound
    // as text like the other numbers.
    Atomically(c, [&] {
        db::Cursor r = c.Query("SELECT max(ID) AS LAST FROM QUERY");
        id = (r.Next() ? r.Int("LAST") : 0) + 1;
        db::Params params = LineParams(line);
        params.push_back(db::Param::Text("ID", std::to_string(id)));
        c.Execute(
            "INSERT INTO QUERY (CODE, ID, STATUS, FIELDNO, DESCRIPTION, OP, VALUE, STATUS2, RELATION, TYPE, FIELD) "
            "VALUES (:CODE, :ID, :STATUS, :FIELDNO, :DESCRIPTION, :OP, :VALUE, :STATUS2, :RELATION, :TYPE, :FIELD)",
            params);
    });
    return id;
}

void UpdateQueryLine(db::Connection& c, const QueryLine& line) {
    db::Params params = LineParams(line);
    // The row is found by CODE and ID together, so changing line.CODE does not move a line to
    // another query.
    params.push_back(db::Param::Text("ID", std::to_string(line.ID)));
    c.Execute(
        "UPDATE QUERY SET STATUS = :STATUS, FIELDNO = :FIELDNO, DESCRIPTION = :DESCRIPTION, OP = :OP, "
        "VALUE = :VALUE, STATUS2 = :STATUS2, RELATION = :RELATION, TYPE = :TYPE, FIELD = :FIELD "
        "WHERE CODE = :CODE AND ID = :ID",
        params);
}

void DeleteQueryLine(db::Connection& c, const std::string& code, std::int64_t id) {
    // Removes one line by CODE and ID; other lines keep their IDs, so gaps in ID are normal.
    c.Execute("DELETE FROM QUERY WHERE CODE = :CODE AND ID = :ID",
              {db::Param::Text("CODE", code), db::Param::Text("ID", std::to_string(id))});
}

void DeleteQuery(db::Connection& c, const std::string& code) {
    Atomically(c, [&] {
        // Lines first, then the header, both in one transaction unless the caller's covers them.
        c.Execute("DELETE FROM QUERY WHERE CODE = :CODE", {db::Param::Text("CODE", code)});
        c.Execute("DELETE FROM QUERYHD WHERE CODE = :CODE", {db::Param::Text("CODE", code)});
    });
}

}  // namespace query
