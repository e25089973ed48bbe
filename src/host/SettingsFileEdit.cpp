/*
 * Changes one key of the settings file without disturbing other lines. It reads the file as raw
 * bytes, splits it into lines that keep their own endings, and finds the line to replace or the
 * insertion point using the reader's case-insensitive section and key matching. It then writes the
 * joined lines to a temporary file and renames it over the original. SectionOf and KeyOf classify
 * single lines, and WriteSettingValue drives them.
 */
#include "host/SettingsFileEdit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "host/SettingsFile.h"

namespace host {
namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// One line of the file with its own ending ("\n", "\r\n" or none on the last).
struct Line {
    std::string text;
    std::string ending;
};

// Only "\n" ends a line, and a "\r" before it belongs to the ending: "a\r\nb" gives {"a", "\r\n"}
// and {"b", ""}. Joining text and ending restores the content exactly, and empty content gives no
// lines.
std::vector<Line> SplitLines(const std::string& content) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back({content.substr(start), ""});
            break;
        }
        std::size_t textEnd = end > start && content[end - 1] == '\r' ? end - 1 : end;
        lines.push_back({content.substr(start, textEnd - start), content.substr(textEnd, end + 1 - textEnd)});
        start = end + 1;
    }
    return lines;
}

// The section a line opens, upper-cased; none for other lines.
std::optional<std::string> SectionOf(std::string_view text) {
    text = Trim(text);
    // A "[" line without "]" is not a section, and text after the first "]" is ignored: "[ setting
    // ] x" gives "SETTING".
    if (text.size() < 2 || text.front() != '[') return std::nullopt;
    std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Upper(Trim(text.substr(1, close - 1)));
}

// The key a "KEY=VALUE" (or "KEY:VALUE") line sets, upper-cased; none for
// comments and other lines.
std::optional<std::string> KeyOf(std::string_view text) {
    text = Trim(text);
    if (text.empty() || text.front() == ';' || text.front() == '#') return std::nullopt;
    // The first "=" or ":" splits the line, so "a:b=c" sets key "A"; a line with neither is not a
    // key line.
    std::size_t separator = text.find_first_of("=:");
    if (separator == std::string_view::npos) return std::nullopt;
    return Upper(Trim(text.substr(0, separator)));
}

// Rejects names that would break the line or that the line classifiers could not match back.
void CheckName(const std::string& name, const char* what) {
    if (name.empty() || name.find_first_of("=:[];#\r\n\t ") != std::string::npos)
        throw std::invalid_argument(std::string("not a usable settings ") + what + ": \"" + name + "\"");
}

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& doing) {
    throw std::runtime_error("cannot " + doing + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

void WriteSettingValue(const std::string& hostDir, const std::string& section, const std::string& key,
                       const std::string& value) {
    CheckName(section, "section");
    CheckName(key, "key");
    if (value.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("a settings value must be one line (key " + key + ")");

    const std::optional<std::filesystem::path> existing = FindSettingsFile(hostDir);
    const std::filesystem::path path = existing ? *existing : std::filesystem::path(hostDir) / "KORAL.Ini";

    std::string content;
    // When stat fails on an existing file, this mode is kept.
    mode_t mode = 0600;  // a new file: it may come to hold the database's secrets
    if (existing) {
        std::ifstream in(path, std::ios::binary);
        if (!in) Fail(path, "read");
        content.assign(std::istreambuf_iterator<char>(in), {});
        if (in.bad()) Fail(path, "read");
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    }

    std::vector<Line> lines = SplitLines(content);
    std::size_t crlf = 0;
    for (const Line& line : lines) crlf += line.ending == "\r\n";
    // The majority ending is used for added lines: 3 CRLF lines out of 5 gives 6 > 5, so "\r\n". A
    // tie or an empty file gives "\n".
    const std::string ending = crlf * 2 > lines.size() ? "\r\n" : "\n";
    const std::string wanted = Upper(section);
    const std::string wantedKey = Upper(key);
    const std::string newText = key + "=" + value;

    // The first line of the key in any occurrence of the section wins when
    // read, so that is the one to replace.
    std::optional<std::size_t> keyLine;
    std::optional<std::size_t> sectionEnd;  // after the last non-blank line of the first occurrence
    bool inSection = false;
    bool firstOccurrenceDone = false;
    // The scan stops at the first matching key, even one in a later occurrence of the section.
    // sectionEnd follows only the first occurrence and skips trailing blank lines, so a new key
    // goes before them.
    for (std::size_t i = 0; i < lines.size() && !keyLine; ++i) {
        if (std::optional<std::string> opened = SectionOf(lines[i].text)) {
            // Any section header that follows the wanted section ends its first occurrence.
            if (inSection) firstOccurrenceDone = true;
            inSection = *opened == wanted;
            if (inSection && !firstOccurrenceDone) sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (KeyOf(lines[i].text) == wantedKey) keyLine = i;
        else if (!firstOccurrenceDone && !Trim(lines[i].text).empty()) sectionEnd = i + 1;
    }

    if (keyLine) {
        // Only the text changes, so the line's ending is kept. The key is written in the caller's
        // letter case.
        lines[*keyLine].text = newText;
    } else if (sectionEnd) {
        // The line before may be the file's last, without an ending.
        if (lines[*sectionEnd - 1].ending.empty()) lines[*sectionEnd - 1].ending = ending;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), Line{newText, ending});
    } else {
        if (!lines.empty() && lines.back().ending.empty()) lines.back().ending = ending;
        // A blank line separates the new section unless the file already ends with one.
        if (!lines.empty() && !Trim(lines.back().text).empty()) lines.push_back({"", ending});
        lines.push_back({"[" + section + "]", ending});
        lines.push_back({newText, ending});
    }

    std::string out;
    for (const Line& line : lines) out += line.text + line.ending;

    std::string temp = path.string() + ".XXXXXX";
    // The temporary file sits next to the target, so the rename replaces the target within one
    // directory. fchmod then gives it the old file's mode.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) Fail(path.parent_path(), "write a temporary file in");
    bool written = ::fchmod(fd, mode) == 0;
    // Short writes resume where they stopped and EINTR retries. A zero-byte write counts as
    // failure.
    for (std::size_t done = 0; written && done < out.size();) {
        const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) written = false;
        else done += static_cast<std::size_t>(n);
    }
    written = written && ::fsync(fd) == 0;
    // Keeps the write or fsync error before close can overwrite errno.
    const int savedErrno = errno;
    if (::close(fd) != 0) written = false;
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        // When writing succeeded, the failure came from rename, so its errno is reported. The
        // temporary file is removed either way.
        const int reason = written ? errno : savedErrno;
        ::unlink(temp.c_str());
        errno = reason;
        Fail(path, "write");
    }
}

}  // namespace host
