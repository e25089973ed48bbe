#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class Connection;
}

namespace query {

// QUERYHD: one saved query.
struct QueryHeader {
    std::string CODE;
    std::string DESCRIPTION;
};

// QUERY: one condition line, as stored. Texts are as the row holds them
// (blanks kept); FIELDNO is empty when the line has no dictionary number.
struct QueryLine {
    std::int64_t ID = 0;  // 0 for a line not stored yet
    std::string CODE;
    std::string STATUS;
    std::optional<int> FIELDNO;
    std::string DESCRIPTION;
    std::string OP;
    std::string VALUE;
    std::string STATUS2;
    std::string RELATION;
    std::string TYPE;
    std::string FIELD;
};

// RTABLE: one entry of the field dictionary.
struct DictionaryEntry {
    std::string DATABASE1;
    int NO2 = 0;
    std::string HEADING;
    std::string FIELD;
    std::string TYPE1;
};

// LIST: one choice of a shared list.
struct ListChoice {
    int ID = 0;
    std::string DESC;
    std::string VALUE;
};

// CODE: one code of a category.
struct CodeChoice {
    std::string CODE;
    std::string DESC;
};

// Codes whose meaning is built in: "ALL", "ACTIVE", "TERM", "HIRE", "CONF".
const std::array<std::string_view, 5>& ReservedQueryCodes();
bool IsReservedQueryCode(std::string_view code);
// The four the editor refuses to create or to hold lines: ALL, TERM, CONF, HIRE.
bool IsEditorReservedCode(std::string_view code);

// Headers in CODE order; without the reserved codes when `withReserved` is false
// (the editor's list).
std::vector<QueryHeader> ReadQueryHeaders(db::Connection& c, bool withReserved);
std::optional<QueryHeader> FindQueryHeader(db::Connection& c, const std::string& code);
// The lines of one query in ID order.
std::vector<QueryLine> ReadQueryLines(db::Connection& c, const std::string& code);

enum class DictionaryOrder { ByNumber, ByHeading };
// The dictionary entries offered: EMPLOYEE and EMPSERV rows with NO2 above 0.
std::vector<DictionaryEntry> ReadFieldDictionary(db::Connection& c, DictionaryOrder order);
std::optional<DictionaryEntry> FindDictionaryEntry(db::Connection& c, int no2);

// All choices of one LIST type in ID order; all codes of one CODE category in CODE order.
std::vector<ListChoice> ReadList(db::Connection& c, const std::string& type);
std::vector<CodeChoice> ReadCodes(db::Connection& c, const std::string& category);

// Runs body inside the connection's open transaction (a caller that saves a
// whole query at once), or inside one of its own, committed when body returns.
void Atomically(db::Connection& c, const std::function<void()>& body);

// Writes. Each is one statement or, where several rows change, runs inside
// the caller's transaction when there is one and its own otherwise.
void InsertQueryHeader(db::Connection& c, const QueryHeader& header);
void UpdateQueryHeader(db::Connection& c, const QueryHeader& header);
// Stores a new line under line.CODE and returns its ID (greater than every
// earlier ID of that code, so lines keep the order they were created in).
std::int64_t InsertQueryLine(db::Connection& c, const QueryLine& line);
// Rewrites the line with line.CODE and line.ID.
void UpdateQueryLine(db::Connection& c, const QueryLine& line);
void DeleteQueryLine(db::Connection& c, const std::string& code, std::int64_t id);
// Every line of the code, then its header.
void DeleteQuery(db::Connection& c, const std::string& code);

}  // namespace query
