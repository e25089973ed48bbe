/*
 * Reads the host's INI settings file with the inih parser into a map holding one section's keys,
 * then fills Settings by taking each value from the environment first, the file second and a
 * built-in default last. Section and key lookups ignore letter case because both sides are
 * upper-cased, while values stay as typed. ReadSettingValue reuses the same section reader to
 * return one raw value, and ConnectOptionsFor copies finished settings into the database connect
 * options.
 */
#include "host/SettingsFile.h"

#include <ini.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <charconv>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "host/HostDir.h"

namespace host {
namespace {

constexpr const char* kFileName = "KORAL.Ini";
constexpr const char* kSection = "SETTING";

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Keys of one section, upper-cased, first occurrence kept.
using SectionValues = std::map<std::string, std::string>;

struct SectionReader {
    std::string section;  // upper case
    SectionValues values;
};

// Called by ini_parse_file for every name/value line. Lines of other sections are dropped, a null
// value is stored as empty, and emplace never overwrites, so the first occurrence of a key wins.
int CollectSetting(void* user, const char* section, const char* name, const char* value) {
    auto* reader = static_cast<SectionReader*>(user);
    if (Upper(section) == reader->section && name) reader->values.emplace(Upper(name), value ? value : "");
    return 1;  // keep going past lines the parser did not like
}

SectionValues ReadSection(const std::filesystem::path& file, std::string_view section) {
    SectionReader reader{Upper(section), {}};
    // fclose is the deleter, so the file closes on every return. A file that cannot be opened
    // yields an empty map, and the parser's result is not checked.
    std::unique_ptr<FILE, int (*)(FILE*)> handle(std::fopen(file.c_str(), "r"), &std::fclose);
    if (handle) ini_parse_file(handle.get(), &CollectSetting, &reader);
    return std::move(reader.values);
}

std::optional<std::string> ProcessEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace

std::optional<std::filesystem::path> FindSettingsFile(const std::string& hostDir) {
    // A case-insensitive match that is a directory or other non-regular entry counts as no file.
    // ec keeps is_regular_file from throwing, and an error there also gives nullopt.
    std::optional<std::filesystem::path> found = FindCaseInsensitive(hostDir, kFileName);
    std::error_code ec;
    if (found && !std::filesystem::is_regular_file(*found, ec)) return std::nullopt;
    return found;
}

Settings ReadSettingsFile(const std::string& hostDir) { return ReadSettingsFile(hostDir, &ProcessEnv); }

Settings ReadSettingsFile(const std::string& hostDir, const EnvLookup& env) {
    SectionValues file;
    if (std::optional<std::filesystem::path> path = FindSettingsFile(hostDir)) file = ReadSection(*path, kSection);

    // A null envName means the key has no environment override. Empty values fall through at each
    // step, so only the fallback can make a setting empty.
    auto pick = [&](const char* key, const char* envName, const char* fallback) -> std::string {
        if (envName) {
            if (std::optional<std::string> value = env(envName); value && !value->empty()) return *value;
        }
        if (auto it = file.find(Upper(key)); it != file.end() && !it->second.empty()) return it->second;
        return fallback;
    };

    Settings settings;
    auto type = file.find(Upper("CommunicationType"));
    // The value is compared exactly, so "tcpip" leaves tcpip false, and no environment variable
    // applies.
    settings.tcpip = type != file.end() && type->second == "TCPIP";
    settings.dbUser = pick("DbUser", "PAYSLIP_DB_USER", "JETDPLJT1");
    settings.dbPassword = pick("DbPassword", "PAYSLIP_DB_PASSWORD", "PLANEGOVERN");
    settings.tablePassword = pick("TablePassword", "PAYSLIP_TABLE_PASSWORD", "QUILL5846");
    settings.pdfOwnerPassword = pick("PdfOwnerPassword", "PAYSLIP_PDF_OWNER_PASSWORD", "8402917K3");
    settings.siteMailbox = pick("SiteMailbox", nullptr, "");

    // A missing or empty key keeps the default already in ServerTimeouts. from_chars must consume
    // the whole text: "20" gives 20, while "20s", " 20", "-1" and values too large for int all
    // throw.
    auto wait = [&](const char* key, int& value) {
        auto it = file.find(Upper(key));
        if (it == file.end() || it->second.empty()) return;
        const std::string& text = it->second;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || value < 0)
            throw std::runtime_error(std::string("Setting ") + key + " in " + kFileName +
                                     " must be a whole number from 0 up, not \"" + text + "\"");
    };
    db::ServerTimeouts& t = settings.serverTimeouts;
    wait("ConnectTimeout", t.connectSeconds);
    wait("KeepaliveIdle", t.keepaliveIdleSeconds);
    wait("KeepaliveInterval", t.keepaliveIntervalSeconds);
    wait("KeepaliveCount", t.keepaliveCount);
    return settings;
}

// Unlike ReadSettingsFile, the section is chosen by the caller and no environment override or
// default applies.
std::string ReadSettingValue(const std::string& hostDir, const std::string& section, const std::string& key) {
    std::optional<std::filesystem::path> path = FindSettingsFile(hostDir);
    if (!path) return {};
    SectionValues values = ReadSection(*path, section);
    auto it = values.find(Upper(key));
    return it == values.end() ? std::string() : it->second;
}

db::ConnectOptions ConnectOptionsFor(const Settings& settings, const std::string& connectPath) {
    db::ConnectOptions o;
    o.connectPath = connectPath;
    o.user = settings.dbUser;
    o.password = settings.dbPassword;
    o.tablePassword = settings.tablePassword;
    o.tcpip = settings.tcpip;
    o.timeouts = settings.serverTimeouts;
    return o;
}

}  // namespace host
