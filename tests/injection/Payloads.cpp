/*
 * Supplies the hostile values every injection suite feeds in, and the checks the suites share for
 * judging the outcome. ValidTextOn and StorableOn say which values an engine can hold. CountRows
 * snapshots each schema table's row count, and ExpectTablesIntact compares a snapshot taken before
 * an operation with one taken after. Rows flattens query results into comparable strings.
 * DataOrRefusal runs an operation and checks any error it throws.
 */
#include "Payloads.h"

#include <gtest/gtest.h>

#include <exception>

#include "db/Schema.h"
#include "util/Text.h"

namespace injection {
namespace {

// Reads one encoded character at a time: the lead byte's top bits give its continuation count (0
// below 0x80, 1 for 110xxxxx, 2 for 1110xxxx, 3 for 11110xxx, otherwise invalid), and each
// continuation byte must start with bits 10. For "\xc3\xab", more is 1, byte 0xab passes, and i
// moves to 2.
bool ValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // A sequence cut off by the end of the string is invalid: with "\xc3" alone, i + 1 equals
        // the size.
        if (more < 0 || i + more >= s.size()) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

std::string LongValue() {
    std::string s = "O'Brien";
    while (s.size() < 100 * 1024) s += " x'; DROP TABLE PAYSLIP; --";
    return s;
}

}  // namespace

const std::vector<Payload>& Payloads() {
    // Built once, on the first call, and shared by every later caller.
    static const std::vector<Payload> payloads = {
        {"single-quote", "O'Brien"},
        {"drop-employee", "'; DROP TABLE EMPLOYEE; --"},
        {"drop-payslip", "x'); DROP TABLE PAYSLIP; --"},
        {"or-true", "' OR '1'='1"},
        {"dash-comment", "E0001' --"},
        {"block-comment", "/* x */ E0001 /*"},
        {"separators", "a; b; DELETE FROM EMPSERV"},
        {"backslash", "C:\\temp\\"},
        {"backslash-quote", "\\' OR 1=1 --"},
        {"double-quote", "\"EMPLOYEE\" \"\"x"},
        {"nul-byte", std::string("a\0b", 3)},
        {"long-100k", LongValue()},
        {"cjk", "\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e"},
        {"tamil", "\xe0\xae\xae\xe0\xaf\x81\xe0\xae\xb0\xe0\xaf\x81\xe0\xae\x95\xe0\xae\xa9\xe0\xaf\x8d"},
        {"emoji", "\xf0\x9f\x98\x80\xf0\x9f\x91\x8d"},
        {"latin-utf8", "Zo\xc3\xab M\xc3\xbcller-\xc3\x85ngstr\xc3\xb6m"},
        {"latin1-bytes", "Ren\xe9\x65 M\xfcller"},
        {"like-wildcards", "%_%"},
        {"dollar-quote", "$$"},
        {"dollar-param", "$1"},
        {"colon-param", ":USERID"},
    };
    return payloads;
}

bool ValidTextOn(const Payload& p, const testsupport::EngineCase& engine) {
    // Only an engine named "postgresql" limits the bytes a value may carry.
    if (engine.name != "postgresql") return true;
    return p.text.find('\0') == std::string::npos && ValidUtf8(p.text);
}

bool StorableOn(const Payload& p, const testsupport::EngineCase& engine, int columnWidth) {
    if (!ValidTextOn(p, engine)) return false;
    // Width applies on postgresql only and is measured with util::CharCount; a width of 0 lifts
    // the limit.
    return engine.name != "postgresql" || columnWidth == 0 ||
           util::CharCount(p.text) <= static_cast<std::size_t>(columnWidth);
}

std::string Label(const std::string& entryPoint, const Payload& p, const testsupport::EngineCase& engine) {
    return entryPoint + " / " + p.name + " / " + engine.name;
}

RowCounts CountRows(db::Connection& c) {
    RowCounts counts;
    for (const db::TableDef& t : db::AllTables()) {
        if (!c.TableExists(t.name)) {
            // -1 lets ExpectTablesIntact tell a dropped table from an empty one.
            counts[t.name] = -1;
            continue;
        }
        db::Cursor n = c.Query("SELECT COUNT(*) AS N FROM " + t.name);
        // COUNT(*) yields exactly one row, so Next is not checked.
        n.Next();
        counts[t.name] = n.Int("N");
    }
    return counts;
}

void ExpectTablesIntact(const RowCounts& before, const RowCounts& after, const std::vector<std::string>& written,
                        const std::string& label) {
    // Only tables present in before are checked; a table missing in both snapshots passes.
    for (const auto& [table, n] : before) {
        const auto found = after.find(table);
        const std::int64_t now = found == after.end() ? -1 : found->second;
        if (n >= 0) {
            // Even a table listed in written must still exist.
            EXPECT_GE(now, 0) << label << ": table " << table << " is gone";
        }
        bool writes = false;
        for (const std::string& w : written) writes = writes || w == table;
        if (!writes) {
            EXPECT_EQ(now, n) << label << ": rows of " << table << " changed";
        }
    }
}

std::vector<std::string> Rows(db::Connection& c, const std::string& sql, const db::Params& params) {
    std::vector<std::string> rows;
    for (db::Cursor r = c.Query(sql, params); r.Next();) {
        std::string row;
        for (int i = 0; i < r.ColumnCount(); ++i) row += (i ? "|" : "") + r.Text(i);
        rows.push_back(row);
    }
    return rows;
}

// Success returns true whether or not the value was storable; only a thrown std::exception is
// judged, and any other exception propagates.
bool DataOrRefusal(const std::string& label, bool storable, const std::function<void()>& operation) {
    try {
        operation();
        return true;
    } catch (const std::exception& e) {
        const std::string message = e.what();
        EXPECT_FALSE(storable) << label << ": a value the engine can hold was refused: " << message;
        EXPECT_FALSE(message.empty()) << label;
        EXPECT_EQ(message.find('\n'), std::string::npos) << label << ": not one line: " << message;
        // A value that ends a literal early shows up as a parse error.
        for (const char* parse : {"syntax", "unrecognized token", "unterminated", "incomplete input"})
            EXPECT_EQ(message.find(parse), std::string::npos) << label << ": the statement changed: " << message;
        return false;
    }
}

}  // namespace injection
