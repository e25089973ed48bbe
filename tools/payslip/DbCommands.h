#pragma once

#include <optional>
#include <string>

namespace tool {

struct DbInitJob {
    std::string db;
    std::optional<std::string> hostDir;
};

// Creates the database the connect path names (file, folder or server
// database) with every table the module reads or writes. Returns the number
// of tables.
int RunDbInit(const DbInitJob& job);

}  // namespace tool
