#include "db/Redaction.h"

#include <cctype>
#include <vector>

#include "db/Connection.h"
#include "db/SqliteConnection_p.h"

namespace db {
namespace {

constexpr const char* kHidden = "***";

// Where libpq reads a URI's parts: the user information runs up to the first
// '@' before any '/', the query from the first '?' after it, split at '&'.
struct UriSecrets {
    struct Span {
        size_t at;
        size_t size;
    };
    std::vector<Span> passwords;  // in the order they appear
};

// %XX escapes decoded; false when an escape is broken.
bool PercentDecode(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        if (i + 2 >= in.size() || !std::isxdigit(static_cast<unsigned char>(in[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(in[i + 2])))
            return false;
        out += static_cast<char>(std::stoi(std::string(in.substr(i + 1, 2)), nullptr, 16));
        i += 2;
    }
    return true;
}

// A word of two or more characters followed by ':' or "//", as a URI's
// scheme is ("postgresql:/", a misspelt "postgersql://", "postgresql//");
// a file path starts with '/', '.', a drive letter or a plain name.
bool StartsLikeUri(std::string_view path) {
    size_t i = 0;
    while (i < path.size() && (std::isalnum(static_cast<unsigned char>(path[i])) || path[i] == '+' ||
                               path[i] == '.' || path[i] == '-'))
        ++i;
    if (i < 2 || !std::isalpha(static_cast<unsigned char>(path[0]))) return false;
    return path.substr(i, 1) == ":" || path.substr(i, 2) == "//";
}

// A path that is no URI to us can still hold a password: a URI mistyped so
// that it reads as a file name ("postgresql:/u:secret@h/db", a misspelt
// scheme), or libpq keywords ("host=h password=secret"). Such a path names a
// folder or file, whose errors and reports show it, so its passwords are
// found the way a reader would see them: "user:password@" in the part before
// the first '@' of what starts like a URI, and every "password=" keyword at
// the start or after a blank, up to a blank.
UriSecrets FindLooseSecrets(std::string_view path) {
    UriSecrets found;
    if (size_t at = path.find('@'); at != std::string_view::npos && StartsLikeUri(path)) {
        size_t start = path.rfind('/', at);
        start = start == std::string_view::npos ? 0 : start + 1;
        size_t colon = path.find(':', start);
        if (colon < at) found.passwords.push_back({colon + 1, at - colon - 1});
    }
    for (size_t p = path.find("password="); p != std::string_view::npos; p = path.find("password=", p + 1)) {
        if (p > 0 && !std::isspace(static_cast<unsigned char>(path[p - 1]))) continue;
        size_t value = p + 9, end = value;
        if (end < path.size() && path[end] == '\'') {
            end = path.find('\'', value + 1);
            end = end == std::string_view::npos ? path.size() : end + 1;
        } else {
            while (end < path.size() && !std::isspace(static_cast<unsigned char>(path[end]))) ++end;
        }
        if (!found.passwords.empty() && found.passwords.back().at + found.passwords.back().size > p) continue;
        found.passwords.push_back({value, end - value});
    }
    return found;
}

UriSecrets FindUriSecrets(std::string_view uri) {
    UriSecrets found;
    if (ClassifyConnectPath(uri) != PathKind::PostgresUri) return FindLooseSecrets(uri);
    size_t start = uri.find("://") + 3;
    size_t p = start;
    while (p < uri.size() && uri[p] != '@' && uri[p] != '/') ++p;
    size_t hostStart = start;
    if (p < uri.size() && uri[p] == '@') {
        size_t colon = uri.substr(start, p - start).find(':');
        if (colon != std::string_view::npos) found.passwords.push_back({start + colon + 1, p - start - colon - 1});
        hostStart = p + 1;
    }
    size_t query = uri.find('?', hostStart);
    while (query != std::string_view::npos && query < uri.size()) {
        size_t end = uri.find('&', query + 1);
        if (end == std::string_view::npos) end = uri.size();
        std::string_view pair = uri.substr(query + 1, end - query - 1);
        // libpq decodes a parameter's name as well as its value.
        std::string name;
        const size_t equals = pair.find('=');
        if (equals != std::string_view::npos && PercentDecode(pair.substr(0, equals), name) && name == "password")
            found.passwords.push_back({query + 1 + equals + 1, pair.size() - equals - 1});
        query = end < uri.size() ? end : std::string_view::npos;
    }
    return found;
}

// A password typed into a URI with a '/', '?', '#' or '@' left unencoded:
// libpq finds no password then, and reads its pieces as other parts (the
// piece before a '/' as the port) which its messages quote. The pieces of
// what stands between the first ':' of the authority and the last '@' before
// any query, as the user meant it.
std::vector<std::string> MistypedPasswordPieces(std::string_view uri) {
    std::vector<std::string> pieces;
    if (ClassifyConnectPath(uri) != PathKind::PostgresUri) return pieces;
    const size_t start = uri.find("://") + 3;
    const size_t colon = uri.find(':', start);
    const size_t slash = uri.find('/', start);
    const size_t at = uri.substr(0, uri.find('?', start)).rfind('@');
    if (colon == std::string_view::npos || colon > slash || at == std::string_view::npos || at < colon) return pieces;
    std::string_view typed = uri.substr(colon + 1, at - colon - 1);
    size_t from = 0;
    for (size_t i = 0; i <= typed.size(); ++i) {
        if (i < typed.size() && std::string_view("/?#@").find(typed[i]) == std::string_view::npos) continue;
        if (i > from) pieces.emplace_back(typed.substr(from, i - from));
        from = i + 1;
    }
    return pieces;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty() || what == with) return;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

std::string RedactConnectPath(std::string_view connectPath) {
    std::string out(connectPath);
    UriSecrets secrets = FindUriSecrets(connectPath);
    // From the back, so the earlier positions stay valid.
    for (auto it = secrets.passwords.rbegin(); it != secrets.passwords.rend(); ++it)
        out.replace(it->at, it->size, kHidden);
    return out;
}

bool LooksLikeMistypedUri(std::string_view connectPath) {
    return ClassifyConnectPath(connectPath) != PathKind::PostgresUri && !FindUriSecrets(connectPath).passwords.empty();
}

// Engines echo a bad URI whole, or one part of it in double quotes (a token
// that failed to decode, a user name); nothing else of a message can hold a
// secret, so only those are touched and the engine's own words stay as written.
std::string ScrubSecrets(std::string message, const ConnectOptions& options) {
    ReplaceAll(message, options.connectPath, RedactConnectPath(options.connectPath));

    std::vector<std::string> secrets = {options.password, options.tablePassword, options.user};
    for (const UriSecrets::Span& s : FindUriSecrets(options.connectPath).passwords) {
        std::string raw(options.connectPath.substr(s.at, s.size));
        std::string decoded;
        if (PercentDecode(raw, decoded)) secrets.push_back(decoded);
        secrets.push_back(std::move(raw));
    }
    for (std::string& piece : MistypedPasswordPieces(options.connectPath)) secrets.push_back(std::move(piece));

    std::string out;
    out.reserve(message.size());
    size_t i = 0;
    while (i < message.size()) {
        size_t open = message.find('"', i);
        size_t close = open == std::string::npos ? std::string::npos : message.find('"', open + 1);
        if (close == std::string::npos) {
            out.append(message, i, std::string::npos);
            break;
        }
        std::string token = message.substr(open + 1, close - open - 1);
        bool secret = false;
        for (const std::string& s : secrets) secret = secret || (!s.empty() && token == s);
        out.append(message, i, open + 1 - i);
        out += secret ? kHidden : token;
        out += '"';
        i = close + 1;
    }
    return out;
}

}  // namespace db
