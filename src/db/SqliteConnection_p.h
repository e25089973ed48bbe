#pragma once

#include <memory>

#include "db/Connection.h"

namespace db {

std::unique_ptr<Connection> OpenSqlite(const ConnectOptions& options, PathKind kind);
std::unique_ptr<Connection> OpenPostgres(const ConnectOptions& options);

// Replaces every secret of the options in an engine message, so that no
// password or fixed user name reaches a message box or a log.
std::string ScrubSecrets(std::string message, const ConnectOptions& options);

}  // namespace db
