#pragma once

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "query/SavedQueries.h"
#include "util/Date.h"

namespace db {
class Connection;
}

namespace query {

// A saved query that cannot be translated: a date that does not convert, or
// stored text that would change the statement it is appended to. what() is
// the one-line message shown to the user; nothing is sent to the database.
class QueryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The columns a line may name, upper case: the fields of the dictionary's
// EMPLOYEE and EMPSERV entries (NO2 above 0), split by the table that really
// has them, since the fragment names its table by rule, not by the entry.
struct QueryFields {
    std::set<std::string> employee;
    std::set<std::string> empserv;
};
QueryFields ReadQueryFields(db::Connection& c);

// The run period's window over the pay groups' calendars; both dates are
// 1899-12-30 when no pay group has a row for the period.
struct PayPeriodRange {
    util::Date start;
    util::Date end;
};
PayPeriodRange PayPeriodWindow(db::Connection& c, const std::string& period);

// The fragment of ACTIVE, TERM, HIRE or CONF for the period.
std::string ReservedQueryCondition(db::Connection& c, const std::string& code, const std::string& period);

// One line with TYPE "D" or "A" and its operator as written ("Like" for "%").
// The line must have passed CheckQueryLine; throws QueryError for a date that
// does not convert.
std::string TypedCondition(const QueryLine& line, const std::string& op);

// Refuses a line whose OP, STATUS, STATUS2, RELATION, FIELD or VALUE could
// change the statement: throws QueryError naming the query and the line
// (1-based among the query's lines).
void CheckQueryLine(const QueryLine& line, int lineNumber, const QueryFields& fields);

// The lines of one query, in the order given, as the fragment appended to a
// WHERE clause: " " when no line has a FIELD, else " and (" ... ")". Checks
// every line and the balance of the parentheses first. No database access, so
// it can be tested and fuzzed on its own.
std::string TranslateQueryLines(const std::vector<QueryLine>& lines, const QueryFields& fields);

// The saved query `code` as a fragment for the run period `period` (YYYYMM,
// used by the reserved codes). Reads the query's lines and the dictionary;
// changes nothing.
std::string BuildQueryCondition(db::Connection& c, const std::string& code, const std::string& period);

}  // namespace query
