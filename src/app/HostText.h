#pragma once

#include <string>

namespace app {

// A text argument of the host in the module's own encoding (UTF-8): a null
// pointer is empty; the bytes are converted from codeset, by default the
// character set of the host's locale. The C locale's ASCII is read as UTF-8,
// the encoding of the system's files and of the tool. A byte the character
// set cannot convert becomes U+FFFD, so a mangled text fails visibly (e.g. as
// a connect path) rather than naming something else.
std::string HostText(const char* text);
std::string HostText(const char* text, const std::string& codeset);

}  // namespace app
