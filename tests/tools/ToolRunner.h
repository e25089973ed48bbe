#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/Connection.h"

namespace testsupport {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// The text in single quotes for the shell.
std::string Quote(const std::string& s);

// Runs the payslip tool with args (env: assignments put before it), standard
// input closed; returns its exit status, standard output and error.
RunResult RunTool(const std::vector<std::string>& args, const std::string& env = "");

// A host folder whose settings file holds the table password the tool keys
// free-table folders with, and connections opened the same way.
struct ToolHost {
    explicit ToolHost(const std::string& tablePassword);

    std::string dir;
    std::string tablePassword;

    std::unique_ptr<db::Connection> Open(const std::string& path) const;
};

struct EnginePath {
    std::string name;  // "sqlite-file", "sqlite-folder", "postgresql"
    std::string path;
};

// A new database path for each engine: an SQLite file NAME.db, an SQLite
// folder NAME and, when PAYSLIP_TEST_PG names a server, a fresh schema.
std::vector<EnginePath> NewDatabasePaths(const std::string& name);

}  // namespace testsupport
