// Runs every statement text the module sends, in its own dialect, against an
// empty schema on each engine. A statement that the translation or the schema
// cannot take fails here, before any feature test meets it with data.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/DbError.h"
#include "support/TestDatabase.h"

#ifndef MODULE_STATEMENTS_FILE
#error "MODULE_STATEMENTS_FILE must name tests/db/data/module_statements.txt"
#endif

namespace {

// Fewer entries than this means the file was cut or misparsed.
constexpr std::size_t kMinimumEntries = 128;

const char* const kFragmentNames[] = {"QueryWhere", "AccessFilter", "ExtraFilter"};

struct StatementEntry {
    std::string name;
    int line = 0;  // of the "== name" header
    db::Params params;
    std::map<std::string, std::string> fragments;
    std::vector<std::string> lines;  // a line "{QueryWhere}" marks where that fragment goes
};

bool IsFragmentName(const std::string& name) {
    for (const char* n : kFragmentNames)
        if (name == n) return true;
    return false;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "{Name}" -> "Name"; empty for any other line.
std::string PlaceholderName(const std::string& line) {
    if (line.size() < 3 || line.front() != '{' || line.back() != '}') return {};
    return line.substr(1, line.size() - 2);
}

// Format: "== name" opens an entry; "param NAME=value" and "frag Name=text" may
// follow before its first statement line; every further line is statement text
// kept byte for byte (trailing blanks matter to nobody but are kept); lines
// starting with '#' are comments; blank lines at an entry's end are dropped.
std::vector<StatementEntry> LoadEntries(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<StatementEntry> entries;
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        throw std::runtime_error(path + ":" + std::to_string(lineNo) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (StartsWith(line, "#")) continue;
        if (StartsWith(line, "== ")) {
            entries.push_back({line.substr(3), lineNo, {}, {}, {}});
            continue;
        }
        if (entries.empty()) {
            if (!line.empty()) fail("text before the first entry");
            continue;
        }
        StatementEntry& e = entries.back();
        const bool inHeader = e.lines.empty();
        if (inHeader && StartsWith(line, "param ")) {
            const auto eq = line.find('=');
            if (eq == std::string::npos || eq == 6) fail("param without NAME=value");
            e.params.push_back(db::Param::Text(line.substr(6, eq - 6), line.substr(eq + 1)));
            continue;
        }
        if (inHeader && StartsWith(line, "frag ")) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) fail("frag without Name=text");
            const std::string name = line.substr(5, eq - 5);
            if (!IsFragmentName(name)) fail("unknown fragment " + name);
            e.fragments[name] = line.substr(eq + 1);
            continue;
        }
        if (inHeader && line.empty()) continue;
        const std::string placeholder = PlaceholderName(line);
        if (!placeholder.empty() && !IsFragmentName(placeholder)) fail("unknown placeholder " + line);
        e.lines.push_back(line);
    }
    for (auto& e : entries)
        while (!e.lines.empty() && e.lines.back().empty()) e.lines.pop_back();
    return entries;
}

// Joins the lines as the module does: a fragment goes in verbatim as its own
// line, an unset one leaves an empty line.
std::string Compose(const StatementEntry& e) {
    std::string sql;
    for (std::size_t i = 0; i < e.lines.size(); ++i) {
        if (i) sql += '\n';
        const std::string placeholder = PlaceholderName(e.lines[i]);
        if (placeholder.empty()) {
            sql += e.lines[i];
        } else if (auto it = e.fragments.find(placeholder); it != e.fragments.end()) {
            sql += it->second;
        }
    }
    return sql;
}

bool IsSelect(const std::string& sql) {
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    std::string head = sql.substr(i, 6);
    for (char& ch : head) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return head == "SELECT";
}

std::string Upper(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// The :NAME parameters of a statement, upper-cased; literals and quoted
// identifiers are skipped so that '10:30' is no parameter.
std::set<std::string> ParameterNames(const std::string& sql) {
    std::set<std::string> names;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char ch = sql[i];
        if (ch == '\'' || ch == '"') {
            const auto close = sql.find(ch, i + 1);
            if (close == std::string::npos) break;
            i = close;
            continue;
        }
        if (ch != ':' || i + 1 >= sql.size()) continue;
        if (i > 0 && sql[i - 1] == ':') continue;  // a server cast, not a parameter
        std::size_t j = i + 1;
        if (!std::isalpha(static_cast<unsigned char>(sql[j])) && sql[j] != '_') continue;
        while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_')) ++j;
        names.insert(Upper(sql.substr(i + 1, j - i - 1)));
        i = j - 1;
    }
    return names;
}

const std::vector<StatementEntry>& Entries() {
    static const std::vector<StatementEntry> entries = LoadEntries(MODULE_STATEMENTS_FILE);
    return entries;
}

// Empty when the statement ran; otherwise the engine's message.
std::string RunEntry(db::Connection& c, const StatementEntry& e) {
    const std::string sql = Compose(e);
    try {
        db::Transaction tx(c);  // never committed: writes vanish when it goes
        if (IsSelect(sql)) {
            auto cursor = c.Query(sql, e.params);
            while (cursor.Next()) {
            }
        } else {
            c.Execute(sql, e.params);
        }
    } catch (const db::DbError& ex) {
        return ex.code().empty() ? ex.what() : "[" + ex.code() + "] " + ex.what();
    } catch (const std::exception& ex) {
        return ex.what();
    }
    return {};
}

TEST(ModuleStatementsFile, HoldsUniquelyNamedStatements) {
    const auto& entries = Entries();
    EXPECT_GE(entries.size(), kMinimumEntries);
    std::set<std::string> names;
    for (const auto& e : entries) {
        EXPECT_TRUE(names.insert(e.name).second) << "duplicate entry name: " << e.name;
        EXPECT_FALSE(e.name.empty()) << "entry at line " << e.line << " has no name";
        EXPECT_FALSE(e.lines.empty()) << e.name << ": no statement text";
    }
}

// A parameter the text uses but the entry does not set would run as NULL or
// fail for the wrong reason; one set but unused is a typo in its name.
TEST(ModuleStatementsFile, ParametersMatchTheirStatements) {
    for (const auto& e : Entries()) {
        std::set<std::string> declared;
        for (const auto& p : e.params) {
            EXPECT_TRUE(declared.insert(Upper(p.name)).second) << e.name << ": parameter " << p.name << " set twice";
        }
        EXPECT_EQ(ParameterNames(Compose(e)), declared) << e.name;
    }
}

class ModuleStatementsTest : public ::testing::TestWithParam<testsupport::EngineCase> {};

// One list per engine, so a broken translation shows every statement it breaks.
TEST_P(ModuleStatementsTest, EveryStatementRunsOnAnEmptySchema) {
    const auto& entries = Entries();
    ASSERT_FALSE(entries.empty());
    auto connection = GetParam().Create();
    std::ostringstream failures;
    int failed = 0;
    for (const auto& e : entries) {
        const std::string message = RunEntry(*connection, e);
        if (message.empty()) continue;
        ++failed;
        failures << "\n  " << e.name << " (line " << e.line << "): " << message;
    }
    EXPECT_EQ(failed, 0) << GetParam().name << ": " << failed << " of " << entries.size()
                         << " statements failed:" << failures.str();
}

INSTANTIATE_TEST_SUITE_P(Engines, ModuleStatementsTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
