#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "SessionOptions.h"

namespace tool {

// `payslip query save|delete|preview`: the query editor's Save, Delete and
// Preview, driven through the editor model so that its checks and messages
// apply. What the command line filled in, and which command was chosen.
struct QueryEditorCommands {
    SessionOptions saveSession;
    std::string saveCode;
    std::optional<std::string> description;  // none: a stored query keeps its own
    std::vector<std::string> lines;           // "STATUS|FIELDNO|OP|VALUE|STATUS2|RELATION"

    SessionOptions deleteSession;
    std::string deleteCode;
    bool yes = false;

    SessionOptions previewSession;
    std::string previewCode;
    std::string out;
    std::string png;

    CLI::App* save = nullptr;
    CLI::App* remove = nullptr;
    CLI::App* preview = nullptr;
};

// Adds save, delete and preview to the `query` subcommand group.
void AddQueryEditorCommands(CLI::App& query, QueryEditorCommands& commands);

// Runs the command that was parsed: its exit status (0 done, 1 refused or
// failed), or -1 when none of these was chosen. Throws UsageError for a
// malformed --line.
int RunQueryEditorCommands(const QueryEditorCommands& commands);

// save: creates the query, or replaces the lines (and, with a description,
// the description) of a stored one, in one transaction. Every line is
// checked before anything is written; any refusal writes nothing.
int RunQuerySave(const SessionOptions& session, const std::string& code, const std::optional<std::string>& description,
                 const std::vector<std::string>& lines);
// delete: the query's lines and header; asks first unless assumeYes.
int RunQueryDelete(const SessionOptions& session, const std::string& code, bool assumeYes);
// preview: the query listing of the selected employees to a PDF file (and
// every page as a PNG in pngFolder when given).
int RunQueryPreview(const SessionOptions& session, const std::string& code, const std::string& out,
                    const std::string& pngFolder);

}  // namespace tool
