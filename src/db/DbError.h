#pragma once

#include <stdexcept>
#include <string>

namespace db {

// A failure reported by the engine. what() is the engine's message; the
// statement is the module's own text (never the translation), so traces and
// messages show what the module sent.
class DbError : public std::runtime_error {
public:
    DbError(const std::string& message, std::string statement = {}, std::string code = {})
        : std::runtime_error(message), statement_(std::move(statement)), code_(std::move(code)) {}
    const std::string& statement() const { return statement_; }
    const std::string& code() const { return code_; }  // SQLSTATE or SQLite result code

private:
    std::string statement_;
    std::string code_;
};

// A connect path that names nothing usable, or a connection the engine refused.
class ConnectError : public DbError {
public:
    using DbError::DbError;
};

}  // namespace db
