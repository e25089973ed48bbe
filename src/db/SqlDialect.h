#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {

enum class Engine { SQLite, PostgreSQL };

// A statement in the module's dialect turned into the engine's text, with the
// order in which named parameters must be bound.
struct TranslatedSql {
    std::string text;
    // Upper-cased parameter names; position i binds engine placeholder i+1.
    std::vector<std::string> parameters;
};

// Translates the module's statement text for an engine:
//  - table names "X.ADT", X.ADT and X name the same table (any case);
//  - :NAME parameters become positional placeholders (?N on SQLite, $N on
//    PostgreSQL); the same name used twice binds the same value;
//  - extract(year|month|day from x) becomes strftime arithmetic on SQLite;
//  - True/False become 1/0 on SQLite;
//  - double-quoted identifiers are lower-cased on PostgreSQL, whose schema
//    uses lower-case names.
// String literals and comments are copied unchanged. An unterminated literal
// or quoted identifier is a DbError carrying the module's text, like any other
// failure to prepare a statement.
class SqlDialect {
public:
    explicit SqlDialect(Engine engine) : engine_(engine) {}
    Engine engine() const { return engine_; }
    TranslatedSql Translate(std::string_view moduleSql) const;

    // The engine's table name for a module name ("Pgrp_trx.adt" -> PGRP_TRX or pgrp_trx).
    std::string TableName(std::string_view moduleName) const;
    // Quotes an identifier for DDL on this engine.
    std::string QuoteIdentifier(std::string_view name) const;

private:
    Engine engine_;
};

// Upper-cased table name without a trailing ".ADT" (any case).
std::string NormalizeTableName(std::string_view name);

}  // namespace db
