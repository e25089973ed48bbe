#pragma once

#include <memory>

#include "db/Connection.h"

namespace db {

std::unique_ptr<Connection> OpenSqlite(const ConnectOptions& options, PathKind kind);
std::unique_ptr<Connection> OpenPostgres(const ConnectOptions& options);

// Hides the secrets of the options where an engine message can carry them:
// the connect path echoed whole, or a double-quoted token that is a password
// or the fixed user. The rest of the message is left as the engine wrote it.
std::string ScrubSecrets(std::string message, const ConnectOptions& options);

}  // namespace db
