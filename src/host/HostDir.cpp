#include "host/HostDir.h"

#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace host {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string WithTrailingSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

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
    if (std::filesystem::exists(dir / std::string(name), ec)) return dir / std::string(name);
    std::optional<std::filesystem::path> found;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) return std::nullopt;
    for (const auto& entry : it) {
        std::string entryName = entry.path().filename().string();
        // Directory order is arbitrary; the smallest name makes the choice repeatable.
        if (EqualsIgnoreCase(entryName, name) && (!found || entryName < found->filename().string()))
            found = entry.path();
    }
    return found;
}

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

}  // namespace host
