/*
 * Turns a saved query into an SQL fragment appended to an employee WHERE clause.
 * BuildQueryCondition sends the four built-in date codes to fixed range fragments over the
 * period's pay-group calendars, and every other code through TranslateQueryLines. That checks each
 * line with CheckQueryLine against the columns ReadQueryFields finds in both the field dictionary
 * and the tables, tracks parenthesis depth, then writes the line by the branch its field and TYPE
 * select.
 */
#include "query/QueryTranslation.h"

#include <algorithm>
#include <array>

#include "db/Connection.h"
#include "util/Text.h"

namespace query {

namespace {

// Service-record fields compared as bare numbers; CheckQueryLine makes their VALUE pass IsNumber
// before it is written unquoted.
constexpr std::array<std::string_view, 6> kNumericServiceFields = {"AGE",        "LEN_OF_SVS_MTH",   "OLD_SALARY",
                                                                   "INCREMENT_SALARY", "NEW_SALARY", "LEN_OF_SVS_YRS"};
constexpr std::array<std::string_view, 4> kServiceCodeFields = {"CATEGORY", "DEPARTMENT", "OCCUPATION", "COST_CENTRE"};
constexpr std::array<std::string_view, 7> kOperators = {">", ">=", "<", "<=", "<>", "=", "%"};

// The date used when a pay group's calendar date is empty or no pay group has a row for the
// period.
const util::Date kZeroDate{1899, 12, 30};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& list, std::string_view text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Letters, digits and underscores, not starting with a digit: "COST_CENTRE" passes, "1AGE" and
// "AGE;" do not.
bool IsIdentifier(std::string_view text) {
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text.front()))) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool OnlyOf(std::string_view text, char allowed) {
    return std::all_of(text.begin(), text.end(), [allowed](char c) { return c == allowed || c == ' '; });
}

// An optional sign, then digits with at most one point and at least one digit, after trimming:
// "-12.5" and "7." pass, "." and "1.2.3" fail.
bool IsNumber(std::string_view text) {
    std::string t = util::TrimBlanks(text);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            ++digits;
        else if (t[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits > 0;
}

bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A text literal's contents: a quote is doubled, so the value stays a value
// (both engines read backslashes literally; the connection makes sure).
std::string Quoted(std::string_view value) {
    std::string out;
    for (char c : value) {
        out += c;
        // For O'Neil the output is O''Neil, which the caller then wraps in single quotes.
        if (c == '\'') out += '\'';
    }
    return out;
}

std::string Field(const QueryLine& line) { return util::TrimBlanks(line.FIELD); }

bool IsServiceDateField(const std::string& field) { return field == "EFFECTIVE_DATE" || field == "PAYMENT_DATE"; }

enum class Table { Employee, Empserv };

// The table the fragment of a line names, by the same rules that write it.
Table FragmentTable(const QueryLine& line) {
    const std::string field = Field(line);
    if (OneOf(kNumericServiceFields, field) || OneOf(kServiceCodeFields, field)) return Table::Empserv;
    // Only date-typed lines move EFFECTIVE_DATE and PAYMENT_DATE to EMPSERV, matching
    // TypedCondition's prefix; any other type stays on EMPLOYEE.
    if (line.TYPE == "D" && IsServiceDateField(field)) return Table::Empserv;
    return Table::Employee;
}

// Where VALUE names a part of a date: the keyword's position (0-based) and
// the number of characters taken after it.
struct DatePart {
    const char* name;  // as written in extract(...)
    std::size_t at;
    int skip;  // from the keyword's first character to the number
    int length;
};

std::optional<DatePart> FindDatePart(const QueryLine& line) {
    if (line.TYPE != "D") return std::nullopt;
    const std::string upper = util::ToUpperAscii(line.VALUE);
    struct Keyword {
        const char* word;
        const char* name;
        int skip;
        int length;
    };
    // Keywords are tried in this order, so a VALUE holding both YEAR and DAY uses YEAR; matching
    // is on the upper-cased VALUE, so "year" counts too.
    static constexpr Keyword kKeywords[] = {{"YEAR", "year", 5, 4}, {"MONTH", "month", 6, 2}, {"DAY", "day", 4, 2}};
    for (const Keyword& k : kKeywords) {
        std::size_t p = upper.find(k.word);
        if (p != std::string::npos) return DatePart{k.name, p, k.skip, k.length};
    }
    return std::nullopt;
}

std::string DatePartNumber(const QueryLine& line, const DatePart& part) {
    // With YEAR at 0 in "YEAR 2020", the start is 0 + 1 + 5 = 6 and the length 4, which reaches
    // the "2020" after the keyword and a blank.
    return util::SubText(line.VALUE, static_cast<int>(part.at) + 1 + part.skip, part.length);
}

std::string LineName(const QueryLine& line, int lineNumber) {
    return "Query " + line.CODE + " line " + std::to_string(lineNumber) + ": ";
}

int Count(std::string_view text, char c) { return static_cast<int>(std::count(text.begin(), text.end(), c)); }

// Empty dates become the zero date's ISO text; others must already parse as ISO and are returned
// unchanged so they can be compared as text.
std::string IsoOf(const std::string& text, const char* what, const std::string& group) {
    if (text.empty()) return util::ToIso(kZeroDate);
    if (!util::ParseIsoDate(text))
        throw QueryError("The " + std::string(what) + " of pay group " + group + " is not a date: " + text);
    return text;
}

}  // namespace

QueryFields ReadQueryFields(db::Connection& c) {
    std::set<std::string> named;
    for (const DictionaryEntry& e : ReadFieldDictionary(c, DictionaryOrder::ByNumber))
        named.insert(util::ToUpperAscii(util::TrimBlanks(e.FIELD)));
    QueryFields fields;
    // Each table keeps only its own columns that the dictionary names, compared after trimming and
    // upper-casing the dictionary's FIELD.
    for (const std::string& column : c.TableColumns("EMPLOYEE"))
        if (named.count(column)) fields.employee.insert(column);
    for (const std::string& column : c.TableColumns("EMPSERV"))
        if (named.count(column)) fields.empserv.insert(column);
    return fields;
}

PayPeriodRange PayPeriodWindow(db::Connection& c, const std::string& period) {
    // Every pay group of the header table but the leave and claim calendars;
    // pay groups listed for several years join more than once, which the
    // earliest and latest dates do not notice.
    db::Cursor r = c.Query(
        "SELECT PGRP_TRX.PAY_GROUP, PGRP_TRX.START_DATE, PGRP_TRX.END_DATE FROM PGRP_HDR, PGRP_TRX "
        "WHERE PGRP_TRX.PAY_GROUP = PGRP_HDR.PAY_GROUP AND PGRP_TRX.PERIOD = :PERIOD "
        "AND PGRP_HDR.PAY_GROUP <> 'LEAVE' AND PGRP_HDR.PAY_GROUP <> 'CLAIM'",
        {db::Param::Text("PERIOD", period)});
    std::optional<std::string> start, end;
    while (r.Next()) {
        const std::string group = r.Text("PAY_GROUP");
        const std::string s = IsoOf(r.Text("START_DATE"), "start date", group);
        const std::string e = IsoOf(r.Text("END_DATE"), "end date", group);
        // ISO dates (YYYY-MM-DD) order as text the same way as by date, so string comparison finds
        // the earliest start and the latest end.
        if (!start || s < *start) start = s;
        if (!end || e > *end) end = e;
    }
    if (!start) return {kZeroDate, kZeroDate};
    return {*util::ParseIsoDate(*start), *util::ParseIsoDate(*end)};
}

std::string ReservedQueryCondition(db::Connection& c, const std::string& code, const std::string& period) {
    const PayPeriodRange window = PayPeriodWindow(c, period);
    const std::string start = util::ToIso(window.start);
    const std::string end = util::ToIso(window.end);
    // ACTIVE: terminated on or after the window's start, or hired by its end and not terminated.
    if (code == "ACTIVE")
        return " and ( (EMPLOYEE.TERMINATION_DATE >= '" + start + "')" + " OR (EMPLOYEE.HIRED_DATE <= '" + end +
               "' and EMPLOYEE.TERMINATION_DATE is null ))";
    // TERM, HIRE and CONF keep their date column within the window, both ends inclusive.
    if (code == "TERM")
        return " and ( (EMPLOYEE.TERMINATION_DATE >= '" + start + "')" + " and (EMPLOYEE.TERMINATION_DATE <= '" +
               end + "' ))";
    if (code == "HIRE")
        return " and ( (EMPLOYEE.HIRED_DATE >= '" + start + "')" + " and (EMPLOYEE.HIRED_DATE <= '" + end + "' ))";
    if (code == "CONF")
        return " and ( (EMPLOYEE.CONFIRM_DUE_DATE >= '" + start + "')" + " and (EMPLOYEE.CONFIRM_DUE_DATE <= '" +
               end + "' ))";
    throw QueryError("Query " + code + " is not a reserved query");
}

std::string TypedCondition(const QueryLine& line, const std::string& op) {
    const std::string field = Field(line);
    // The table prefix only matters for date lines; a TYPE "A" line is always written against
    // EMPLOYEE.
    const std::string prefix = IsServiceDateField(field) ? "  EMPSERV." : "  EMPLOYEE.";
    const std::string tail = line.STATUS2 + line.RELATION;
    const bool emptyValue = util::TrimBlanks(line.VALUE).empty();
    if (line.TYPE == "D") {
        // A VALUE of "YEAR 2020" with ">=" compares extract (year from the column) with 2020; any
        // other text in VALUE is ignored.
        if (std::optional<DatePart> part = FindDatePart(line))
            return line.STATUS + " extract (" + part->name + " from " + prefix + field + ") " + " " + op + " " +
                   DatePartNumber(line, *part) + " " + tail;
        if (!emptyValue) {
            // Any other non-empty VALUE must be a short date; it is rewritten as an ISO literal,
            // never copied from the stored text.
            std::optional<util::Date> date = util::ParseShortDate(line.VALUE);
            if (!date) throw QueryError(util::InvalidDateMessage(line.VALUE));
            return line.STATUS + prefix + field + " " + op + " '" + util::ToIso(*date) + "' " + tail;
        }
        // An empty date VALUE tests for NULL: "=" gives IS NULL and any other operator gives NOT
        // ... IS NULL.
        if (op == "=") return line.STATUS + prefix + field + " IS NULL " + tail;
        return " NOT " + line.STATUS + prefix + field + " IS NULL " + tail;
    }
    if (emptyValue && op == "=") return line.STATUS + " EMPLOYEE." + field + " IS NULL " + tail;
    if (emptyValue && op == "<>") return " NOT " + line.STATUS + " EMPLOYEE." + field + " IS NULL " + tail;
    return line.STATUS + " EMPLOYEE." + field + " " + op + " '" + Quoted(line.VALUE) + "' " + tail;
}

void CheckQueryLine(const QueryLine& line, int lineNumber, const QueryFields& fields) {
    const std::string at = LineName(line, lineNumber);
    const std::string field = Field(line);
    // The field is checked first as an identifier, then against the columns of the table its
    // fragment will name.
    if (!IsIdentifier(field)) throw QueryError(at + "field '" + line.FIELD + "' is not a column name");
    const Table table = FragmentTable(line);
    const std::set<std::string>& allowed = table == Table::Empserv ? fields.empserv : fields.employee;
    if (!allowed.count(util::ToUpperAscii(field)))
        throw QueryError(at + "field '" + field + "' is not a column of " +
                         (table == Table::Empserv ? "EMPSERV" : "EMPLOYEE") + " in the field dictionary");
    const std::string op = util::TrimBlanks(line.OP);
    // Operators are compared after trimming, so " >=" is accepted; the trimmed form is what gets
    // written.
    if (!OneOf(kOperators, op)) throw QueryError(at + "operator '" + line.OP + "' is not allowed");
    if (!OnlyOf(line.STATUS, '(')) throw QueryError(at + "'" + line.STATUS + "' is not an opening parenthesis");
    if (!OnlyOf(line.STATUS2, ')')) throw QueryError(at + "'" + line.STATUS2 + "' is not a closing parenthesis");
    const std::string relation = util::ToUpperAscii(util::TrimBlanks(line.RELATION));
    // RELATION is checked trimmed and upper-cased but written as stored, so " and " passes and
    // reaches the fragment with its blanks.
    if (relation != "AND" && relation != "OR" && !relation.empty())
        throw QueryError(at + "connective '" + line.RELATION + "' is not AND or OR");
    // The engines end a statement's text at a NUL, which would cut the literal short.
    if (line.VALUE.find('\0') != std::string::npos) throw QueryError(at + "the value holds a NUL character");
    if (OneOf(kNumericServiceFields, field) && !IsNumber(line.VALUE))
        throw QueryError(at + "'" + line.VALUE + "' is not a number");
    // Numeric and code service fields never use the date part, so only other date lines need a
    // numeric part.
    if (std::optional<DatePart> part = FindDatePart(line); part && !OneOf(kNumericServiceFields, field) &&
                                                           !OneOf(kServiceCodeFields, field) &&
                                                           !IsDigits(DatePartNumber(line, *part)))
        throw QueryError(at + "'" + line.VALUE + "' does not give the " + part->name + " as a number");
}

std::string TranslateQueryLines(const std::vector<QueryLine>& lines, const QueryFields& fields) {
    std::string accumulator;
    int depth = 0;
    int number = 0;
    std::string code;
    for (const QueryLine& line : lines) {
        ++number;
        code = line.CODE;
        // A line without FIELD adds nothing, not even its parentheses, yet still counts for line
        // numbers.
        if (Field(line).empty()) continue;
        CheckQueryLine(line, number, fields);
        // Depth is tracked line by line: "((" then ")" leaves 1, and a line dropping below 0 is
        // refused at once.
        depth += Count(line.STATUS, '(');
        depth -= Count(line.STATUS2, ')');
        if (depth < 0) throw QueryError(LineName(line, number) + "closes a parenthesis that was not opened");

        const std::string field = Field(line);
        const std::string stored = util::TrimBlanks(line.OP);
        // The stored "%" is written as Like; wildcards inside the value pass through Quoted
        // unchanged.
        const std::string op = stored == "%" ? "Like" : stored;
        const std::string tail = line.STATUS2 + line.RELATION;
        // Branch order decides the table: the service field lists win over TYPE, so a date-typed
        // AGE line is still a numeric EMPSERV comparison.
        if (OneOf(kNumericServiceFields, field))
            accumulator += line.STATUS + " " + "EMPSERV." + field + " " + op + " " + line.VALUE + " " + tail;
        else if (OneOf(kServiceCodeFields, field))
            accumulator += line.STATUS + " " + "EMPSERV." + field + " " + op + " '" + Quoted(line.VALUE) + "' " + tail;
        else if (line.TYPE == "D" || line.TYPE == "A")
            accumulator += TypedCondition(line, op);
        else
            accumulator += line.STATUS + " EMPLOYEE." + field + " " + op + " '" + Quoted(line.VALUE) + "' " + tail;
    }
    // Checked after all lines so that a parenthesis opened on one line may close on a later one;
    // the message names the last line's CODE.
    if (depth != 0) throw QueryError("Query " + code + ": the parentheses of its lines do not balance");
    if (accumulator.empty()) return " ";
    return " and (" + accumulator + ")";
}

std::string BuildQueryCondition(db::Connection& c, const std::string& code, const std::string& period) {
    if (code == "ACTIVE" || code == "TERM" || code == "HIRE" || code == "CONF")
        return ReservedQueryCondition(c, code, period);
    const std::vector<QueryLine> lines = ReadQueryLines(c, code);
    // A query whose lines all lack FIELD returns " " without reading the dictionary or the column
    // lists.
    const bool anyField = std::any_of(lines.begin(), lines.end(), [](const QueryLine& l) { return !Field(l).empty(); });
    if (!anyField) return " ";
    return TranslateQueryLines(lines, ReadQueryFields(c));
}

}  // namespace query
