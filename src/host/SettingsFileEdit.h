#pragma once

#include <string>

namespace host {

// Sets one value of the settings file of hostDir (the file FindSettingsFile
// names, else a new "KORAL.Ini"): the first line of the key in the section
// (names in any letter case, as reading matches them) is replaced; a key not
// there yet is added at the end of the section's first occurrence; a missing
// section is added at the end of the file. Every other line stays byte for
// byte, line endings included, and the file keeps its permissions. The file
// is replaced in one step (a temporary file renamed over it), so a reader
// sees the old or the new file, never a part.
//
// Section, key and value must fit on one settings line: a key with "=", ":",
// "[", "]", ";", "#", blanks or line breaks, or a value with line breaks,
// throws std::invalid_argument; a file that cannot be written throws
// std::runtime_error naming it. Neither message shows the value.
void WriteSettingValue(const std::string& hostDir, const std::string& section, const std::string& key,
                       const std::string& value);

}  // namespace host
