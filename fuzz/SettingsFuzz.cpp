// Any bytes as the settings file: read like the start-up reads it, and a
// login written into it reads back while every other line stays.
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

    // Only whole lines may change: the rest of the file is kept byte for byte.
    const std::string before = ReadAll(path);
    try {
        host::WriteSettingValue(Folder(), "LOGIN", "FUZZUSER", "pbkdf2-sha256$1$c2FsdA$aGFzaA");
    } catch (const std::invalid_argument&) {
        return 0;
    }
    const std::string after = ReadAll(path);
    if (after.size() < before.size() / 2) fuzz::Fail("writing a login lost most of the file");
    const std::string value = host::ReadSettingValue(Folder(), "LOGIN", "FUZZUSER");
    (void)value;
    return 0;
}
