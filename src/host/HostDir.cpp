/*
 * Finds the folder of the host's files, maps file names written in the host's backslash,
 * case-insensitive spelling onto the real file system, and writes diagnostic files into a per-user
 * temporary folder. ResolveHostDir picks the folder. HostFilePath splits a relative name and
 * resolves each component through FindCaseInsensitive. WriteTraceFile goes through
 * PrivateTempFolder, which creates the folder or checks its ownership and mode on every call
 * before anything is written.
 */
#include "host/HostDir.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The unsigned char cast keeps std::tolower defined for bytes above 127.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string WithTrailingSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// Splits on either slash and drops empty components. For example, "IMAGE\\\\X.JPG/" and
// "\\IMAGE/X.JPG" both give {"IMAGE", "X.JPG"}.
std::vector<std::string> SplitComponents(std::string_view relative) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : relative) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

}  // namespace

// If the executable's link cannot be read the current folder is used. If making the path absolute
// fails, the text is kept as found. Either way the result ends with "/".
std::string ResolveHostDir(const std::optional<std::string>& flag) {
    std::string dir;
    if (flag && !flag->empty()) {
        dir = *flag;
    } else if (const char* env = std::getenv("PAYSLIP_HOST_DIR"); env && *env) {
        dir = env;
    } else {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        dir = ec ? std::string(".") : exe.parent_path().string();
    }
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
    return WithTrailingSlash(ec ? dir : absolute.lexically_normal().string());
}

std::optional<std::filesystem::path> FindCaseInsensitive(const std::filesystem::path& dir, std::string_view name) {
    std::error_code ec;
    // The error of the existence check is ignored. A false result just falls through to the scan.
    if (std::filesystem::exists(dir / std::string(name), ec)) return dir / std::string(name);
    std::optional<std::filesystem::path> found;
    std::filesystem::directory_iterator it(dir, ec);
    // An unreadable folder counts as "not found".
    if (ec) return std::nullopt;
    for (const auto& entry : it) {
        std::string entryName = entry.path().filename().string();
        // Directory order is arbitrary; the smallest name makes the choice repeatable.
        if (EqualsIgnoreCase(entryName, name) && (!found || entryName < found->filename().string()))
            found = entry.path();
    }
    return found;
}

// The as-spelled path is built first because it is returned whenever a component has no match. For
// example, with hostDir "/h/" and "IMAGE\\X.JPG", an entry "image" holding "x.jpg" gives
// "/h/image/x.jpg". If no "image" exists, the result is "/h/IMAGE/X.JPG".
std::string HostFilePath(const std::string& hostDir, std::string_view relative) {
    const std::vector<std::string> parts = SplitComponents(relative);
    std::string spelled = WithTrailingSlash(hostDir);
    for (size_t i = 0; i < parts.size(); ++i) spelled += (i ? "/" : "") + parts[i];

    std::filesystem::path real = hostDir;
    for (const std::string& part : parts) {
        std::optional<std::filesystem::path> next = FindCaseInsensitive(real, part);
        if (!next) return spelled;
        real = *next;
    }
    return real.string();
}

std::filesystem::path TempFolder() {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : dir;
}

std::filesystem::path PrivateTempFolder() {
    const uid_t uid = ::geteuid();
    const std::filesystem::path dir = TempFolder() / ("payslip-" + std::to_string(uid));
    // An existing entry is accepted here and then checked below.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("Cannot create folder \"" + dir.string() + "\": " + std::strerror(errno));
    struct stat st {};
    // lstat does not follow links, so a symbolic link at this name fails the folder test that
    // follows.
    if (::lstat(dir.c_str(), &st) != 0)
        throw std::runtime_error("Cannot read folder \"" + dir.string() + "\": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode) || st.st_uid != uid)
        throw std::runtime_error("\"" + dir.string() + "\" is not a folder of this user; remove it and try again");
    // An existing folder of this user with group or other permission bits is narrowed to 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        throw std::runtime_error("Cannot make folder \"" + dir.string() + "\" private: " + std::strerror(errno));
    return dir;
}

std::filesystem::path WriteTraceFile(const std::string& name, const std::string& text) {
    const std::filesystem::path path = PrivateTempFolder() / name;
    auto fail = [&](int error) {
        return std::runtime_error("Cannot create file \"" + path.string() + "\": " + std::strerror(error));
    };
    // O_NOFOLLOW refuses a link as the file itself, O_TRUNC replaces an older trace, and 0600
    // applies when the file is created.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw fail(errno);
    std::size_t done = 0;
    while (done < text.size()) {
        // Loops because write may store fewer bytes than asked, and an interrupted call is
        // retried.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is saved before close, which may overwrite it.
            const int error = errno;
            ::close(fd);
            throw fail(error);
        }
        done += static_cast<std::size_t>(n);
    }
    // A failed close is reported too, since buffered data may not have been stored.
    if (::close(fd) != 0) throw fail(errno);
    return path;
}

}  // namespace host
