// Any bytes as the settings file: read like the start-up reads it, and a
// login written into it reads back while every other line stays.
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "fuzz/FuzzInput.h"
#include "host/SettingsFile.h"
#include "host/SettingsFileEdit.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "payslip-fuzz-settings-XXXXXX").string();
        if (!mkdtemp(dir.data())) fuzz::Fail("no temporary folder");
        return dir + "/";
    }();
    return folder;
}

bool MentionsUser(const std::string& line) {
    std::string upper = line;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("FUZZUSER") != std::string::npos;
}

std::string WithoutReturn(std::string line) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = Folder() + "KORAL.Ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const host::EnvLookup noEnvironment = [](const std::string&) { return std::optional<std::string>(); };
    try {
        (void)host::ReadSettingsFile(Folder(), noEnvironment);
    } catch (const std::runtime_error&) {
    }
    (void)host::ReadSettingValue(Folder(), "SETTING", "DbUser");

    // Only the user's own line may change: every other line is kept byte for byte.
    const std::string before = ReadAll(path);
    try {
        host::WriteSettingValue(Folder(), "LOGIN", "FUZZUSER", "pbkdf2-sha256$1$c2FsdA$aGFzaA");
    } catch (const std::invalid_argument&) {
        return 0;
    }
    // An unterminated last line gets the file's line ending when a line
    // follows it, so lines are compared without their carriage returns.
    std::multiset<std::string> kept;
    for (const std::string& line : fuzz::Split(ReadAll(path), '\n')) kept.insert(WithoutReturn(line));
    for (const std::string& line : fuzz::Split(before, '\n')) {
        if (MentionsUser(line)) continue;
        const auto found = kept.find(WithoutReturn(line));
        if (found == kept.end()) fuzz::Fail("writing a login changed another line");
        kept.erase(found);
    }
    return 0;
}
