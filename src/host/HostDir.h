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

// The running user's own folder below TempFolder() ("payslip-" + uid), made
// 0700 when missing. Throws when the name is taken by anything but a folder
// of this user (a link or a folder another local user planted there).
std::filesystem::path PrivateTempFolder();

// Writes a diagnostic trace file (ERROR.SQL, Payslip.txt) into
// PrivateTempFolder(), replacing it, readable by the user alone and never
// through a link. Returns its path; throws with a one-line message.
std::filesystem::path WriteTraceFile(const std::string& name, const std::string& text);

}  // namespace host
