#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The folder of the host's files (settings file, images), ending with "/":
// `flag` when given and not empty, else the environment variable
// PAYSLIP_HOST_DIR when set and not empty, else the folder of the running
// executable. Relative folders are made absolute.
std::string ResolveHostDir(const std::optional<std::string>& flag);

// The entry of `dir` whose name equals `name` ignoring ASCII letter case; an
// exact match is preferred when several entries differ only in case.
std::optional<std::filesystem::path> FindCaseInsensitive(const std::filesystem::path& dir,
                                                         std::string_view name);

// A file below `hostDir` named in the host's spelling with backslashes
// ("IMAGE\\X.JPG"). When the file exists under any letter case of its
// components, its real path; otherwise the spelling as given, with "/".
std::string HostFilePath(const std::string& hostDir, std::string_view relative);

// Where the host's "c:\temp" files go: the system's temporary folder.
std::filesystem::path TempFolder();

}  // namespace host
