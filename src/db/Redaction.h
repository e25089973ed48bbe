#pragma once

#include <string>
#include <string_view>

namespace db {

// A connect path fit to show: a PostgreSQL URI's password, typed after the
// user ("postgresql://u:secret@h/db") or as a "password" parameter, becomes
// "***". Anything else is returned unchanged.
std::string RedactConnectPath(std::string_view connectPath);

}  // namespace db
