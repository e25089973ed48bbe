#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "SessionOptions.h"

namespace tool {

// The saved-query commands that read: list, show, sql and use. All four run
// the host's start-up, so they connect as every other command does.
struct QueryCommandsJob {
    SessionOptions session;
    std::string code;
    CLI::App* list = nullptr;
    CLI::App* show = nullptr;
    CLI::App* sql = nullptr;
    CLI::App* use = nullptr;
};

// Registers the commands under `query`; job receives their values.
void AddQueryCommands(CLI::App& query, QueryCommandsJob& job);

// Runs the one of them that was parsed and returns its exit status; nullopt
// when none was. An unknown query or one that does not translate is a failure
// (query::QueryError, exit 1).
std::optional<int> RunQueryCommand(const QueryCommandsJob& job);

}  // namespace tool
