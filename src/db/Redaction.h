#pragma once

#include <string>
#include <string_view>

namespace db {

// A connect path fit to show: a PostgreSQL URI's password, typed after the
// user ("postgresql://u:secret@h/db") or as a "password" parameter, becomes
// "***". A path that is no URI keeps everything but what reads as a password:
// "user:secret@" of a mistyped URI and libpq's "password=secret" keyword.
std::string RedactConnectPath(std::string_view connectPath);

// True when the path is no PostgreSQL URI yet holds what reads as a password
// (see above): a mistyped URI, which would otherwise become a file name.
bool LooksLikeMistypedUri(std::string_view connectPath);

}  // namespace db
