#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "db/Connection.h"

namespace db {

// What an engine supplies for a cursor; name lookup is shared.
class Cursor::Impl {
public:
    virtual ~Impl() = default;
    virtual bool Next() = 0;
    virtual int ColumnCount() const = 0;
    virtual std::string ColumnName(int i) const = 0;
    virtual bool IsNull(int i) const = 0;
    virtual std::string Text(int i) const = 0;
    virtual std::string Blob(int i) const { return Text(i); }

    int Index(std::string_view name);
    std::string statement;  // module text, for errors

private:
    std::unordered_map<std::string, int> byName_;
    bool mapped_ = false;
};

class PreparedStatement::Impl {
public:
    virtual ~Impl() = default;
    virtual void Execute(const Params& params) = 0;
    std::string text;
    bool observed = false;
};

// Hands a statement to the observer of Connection::SetStatementObserver, if any.
void ObserveStatement(std::string_view moduleSql, const Params& params);

// Puts the parameter values in the order the translated text binds them.
// A parameter the statement names but the caller did not set is an error.
std::vector<const Param*> OrderParams(const TranslatedSql& sql, const Params& params, const std::string& moduleText);

}  // namespace db
