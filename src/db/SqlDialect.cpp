/*
 * Translate makes one left-to-right pass over module SQL and copies each piece either unchanged or
 * rewritten for the engine. String literals and comments pass through untouched. Named parameters
 * become numbered placeholders, with a name-to-slot map recording binding order. ".ADT" suffixes
 * are dropped. On SQLite, booleans become 1/0 and extract(...) becomes a strftime cast, whose
 * matching close is found through a parenthesis stack. NormalizeTableName and TableName apply the
 * same suffix rule that the quoted-identifier branch uses.
 */
#include "db/SqlDialect.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "db/DbError.h"
#include "util/Text.h"

namespace db {
namespace {

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

using util::ToLowerAscii;
using util::ToUpperAscii;

bool EndsWithAdt(std::string_view s) {
    // The size must exceed 4, so a bare ".ADT" is never cut down to an empty name, while "X.ADT"
    // (size 5) becomes "X".
    return s.size() > 4 && ToUpperAscii(s.substr(s.size() - 4)) == ".ADT";
}

// Skips blanks and line breaks from position i.
size_t SkipSpace(std::string_view s, size_t i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

// Reads an identifier starting at i; returns its end.
size_t IdentEnd(std::string_view s, size_t i) {
    while (i < s.size() && IsIdentChar(s[i])) ++i;
    return i;
}

}  // namespace

std::string NormalizeTableName(std::string_view name) {
    std::string n = ToUpperAscii(name);
    // Quotes come off before the suffix test, so "\"pgrp_trx.adt\"" becomes PGRP_TRX rather than
    // keeping ".ADT" hidden behind the closing quote.
    if (n.size() >= 2 && n.front() == '"' && n.back() == '"') n = n.substr(1, n.size() - 2);
    if (EndsWithAdt(n)) n.resize(n.size() - 4);
    return n;
}

std::string SqlDialect::TableName(std::string_view moduleName) const {
    std::string n = NormalizeTableName(moduleName);
    return engine_ == Engine::PostgreSQL ? ToLowerAscii(n) : n;
}

std::string SqlDialect::QuoteIdentifier(std::string_view name) const {
    std::string n = engine_ == Engine::PostgreSQL ? ToLowerAscii(name) : std::string(name);
    std::string out = "\"";
    for (char c : n) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

TranslatedSql SqlDialect::Translate(std::string_view sql) const {
    TranslatedSql result;
    std::string& out = result.text;
    out.reserve(sql.size() + 32);
    const bool pg = engine_ == Engine::PostgreSQL;

    // Parentheses opened by extract( on SQLite, which must close as an integer cast.
    std::vector<bool> parenIsExtract;
    // Bulk inserts name thousands of parameters; keep the lookup linear overall.
    std::unordered_map<std::string, size_t> slots;

    size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        if (c == '\'') {  // string literal, '' is an escaped quote
            size_t j = i + 1;
            while (j < sql.size()) {
                if (sql[j] == '\'') {
                    if (j + 1 < sql.size() && sql[j + 1] == '\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // The scan skips each doubled quote as a pair, so 'it''s' ends at its last quote. Only
            // a missing closing quote leaves j at the end of the text.
            if (j >= sql.size()) throw DbError("unterminated string literal in statement", std::string(sql));
            out.append(sql.substr(i, j + 1 - i));
            i = j + 1;
        } else if (c == '"') {  // quoted identifier, may carry a .ADT suffix
            size_t j = sql.find('"', i + 1);
            if (j == std::string_view::npos) throw DbError("unterminated quoted identifier in statement", std::string(sql));
            std::string_view name = sql.substr(i + 1, j - i - 1);
            std::string n(name);
            if (EndsWithAdt(n)) n.resize(n.size() - 4);
            out += '"';
            out += pg ? ToLowerAscii(n) : n;
            out += '"';
            i = j + 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            // The copy stops before the newline, which the plain-character branch then emits.
            size_t j = sql.find('\n', i);
            if (j == std::string_view::npos) j = sql.size();
            out.append(sql.substr(i, j - i));
            i = j;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            size_t j = sql.find("*/", i + 2);
            // An unclosed block comment runs to the end of the text and is copied whole, without
            // an error.
            j = (j == std::string_view::npos) ? sql.size() : j + 2;
            out.append(sql.substr(i, j - i));
            i = j;
        } else if (c == ':' && i + 1 < sql.size() && IsIdentStart(sql[i + 1]) && (i == 0 || sql[i - 1] != ':')) {
            size_t j = IdentEnd(sql, i + 1);
            std::string name = ToUpperAscii(sql.substr(i + 1, j - i - 1));
            // A new name takes the next slot, and a repeated name keeps its first one. For
            // example, ":A, :B, :a" becomes ?1, ?2, ?1 with parameters {A, B}.
            auto [it, added] = slots.emplace(name, result.parameters.size());
            size_t index = it->second;
            if (added) result.parameters.push_back(name);
            out += pg ? "$" : "?";
            out += std::to_string(index + 1);
            i = j;
        } else if (IsIdentStart(c) && (i == 0 || !IsIdentChar(sql[i - 1]))) {
            size_t j = IdentEnd(sql, i);
            std::string_view word = sql.substr(i, j - i);
            std::string up = ToUpperAscii(word);
            // NAME.ADT names the table NAME.
            if (j + 4 <= sql.size() && ToUpperAscii(sql.substr(j, 4)) == ".ADT" &&
                (j + 4 == sql.size() || !IsIdentChar(sql[j + 4]))) {
                out.append(word);
                i = j + 4;
                continue;
            }
            if (!pg && (up == "TRUE" || up == "FALSE")) {
                out += up == "TRUE" ? "1" : "0";
                i = j;
                continue;
            }
            // For example, "extract(year from d)" becomes "CAST(strftime('%Y', d) AS INTEGER)".
            // The extract's own "(" is consumed here and pushes true. The later ")" pops that
            // entry and appends the cast's tail.
            if (!pg && up == "EXTRACT") {
                size_t k = SkipSpace(sql, j);
                if (k < sql.size() && sql[k] == '(') {
                    size_t f = SkipSpace(sql, k + 1);
                    size_t fe = IdentEnd(sql, f);
                    std::string field = ToUpperAscii(sql.substr(f, fe - f));
                    size_t fr = SkipSpace(sql, fe);
                    size_t fre = IdentEnd(sql, fr);
                    // Any other field, or a missing FROM, falls through and copies EXTRACT
                    // unchanged, leaving its "(" to the ordinary branch.
                    if ((field == "YEAR" || field == "MONTH" || field == "DAY") &&
                        ToUpperAscii(sql.substr(fr, fre - fr)) == "FROM") {
                        const char* fmt = field == "YEAR" ? "%Y" : field == "MONTH" ? "%m" : "%d";
                        out += "CAST(strftime('";
                        out += fmt;
                        out += "', ";
                        parenIsExtract.push_back(true);
                        i = fre;
                        continue;
                    }
                }
            }
            out.append(word);
            i = j;
        } else if (c == '(') {
            parenIsExtract.push_back(false);
            out += c;
            ++i;
        } else if (c == ')') {
            // A ")" with nothing open is copied as is and leaves the stack empty.
            bool wasExtract = !parenIsExtract.empty() && parenIsExtract.back();
            if (!parenIsExtract.empty()) parenIsExtract.pop_back();
            out += wasExtract ? ") AS INTEGER)" : ")";
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return result;
}

}  // namespace db
