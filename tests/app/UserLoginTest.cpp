// The user-login check's password hashes, the tries it allows, and the
// settings-file edit that stores a login.

#include "app/UserLogin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/SettingsFile.h"
#include "host/SettingsFileEdit.h"
#include "support/TestDatabase.h"

namespace {

using Result = app::UserLogin::Result;

// Few iterations keep the suite quick; the scheme is the same.
constexpr int kQuick = 1000;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(LoginPasswordHash, VerifiesOnlyTheRightPasswordAndWellFormedHashes) {
    const std::string stored = app::HashLoginPassword("Sesame 1", kQuick);
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$1000$", 0), 0u) << stored;
    EXPECT_EQ(stored.find("Sesame"), std::string::npos);
    // A new salt each time: equal passwords do not give equal texts.
    EXPECT_NE(app::HashLoginPassword("Sesame 1", kQuick), stored);

    const auto parts = [&] {
        std::vector<std::string> out;
        std::size_t start = 0, end;
        while ((end = stored.find('$', start)) != std::string::npos) out.push_back(stored.substr(start, end - start)), start = end + 1;
        out.push_back(stored.substr(start));
        return out;
    }();
    ASSERT_EQ(parts.size(), 4u);
    struct Case {
        const char* name;
        std::string stored;
        std::string password;
        bool verified;
    };
    const std::vector<Case> cases = {
        {"right password", stored, "Sesame 1", true},
        {"letter case counts", stored, "sesame 1", false},
        {"trailing blank counts", stored, "Sesame 1 ", false},
        {"empty password", stored, "", false},
        {"other scheme", "sha1$" + parts[1] + "$" + parts[2] + "$" + parts[3], "Sesame 1", false},
        {"iteration count changed", parts[0] + "$1001$" + parts[2] + "$" + parts[3], "Sesame 1", false},
        {"iteration count not a number", parts[0] + "$1e3$" + parts[2] + "$" + parts[3], "Sesame 1", false},
        // A damaged file must not make the check run for hours.
        {"iteration count beyond the limit", parts[0] + "$2000000000$" + parts[2] + "$" + parts[3], "Sesame 1", false},
        {"hash cut short", parts[0] + "$" + parts[1] + "$" + parts[2] + "$" + parts[3].substr(0, 40), "Sesame 1", false},
        {"salt not Base64", parts[0] + "$" + parts[1] + "$!!!!" + parts[2].substr(4) + "$" + parts[3], "Sesame 1", false},
        {"field missing", parts[0] + "$" + parts[1] + "$" + parts[3], "Sesame 1", false},
        {"empty", "", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(app::VerifyLoginPassword(c.stored, c.password), c.verified) << c.name;
}

TEST(UserLogin, ConfirmsTheRightPasswordWithinThreeTries) {
    const std::string hostDir = testsupport::MakeTempDir("login");
    app::SetLoginPassword(hostDir, "HR2", "Right one", kQuick);
    struct Case {
        const char* name;
        std::string user;
        std::vector<std::string> tries;
        std::vector<Result> results;
    };
    const std::vector<Case> cases = {
        {"right at once", "HR2", {"Right one"}, {Result::Confirmed}},
        {"the user id's letter case reads the same key", "hr2", {"Right one"}, {Result::Confirmed}},
        {"right at the third try", "HR2", {"x", "y", "Right one"}, {Result::Wrong, Result::Wrong, Result::Confirmed}},
        {"three wrong tries decline, and a fourth is not checked", "HR2", {"x", "y", "z", "Right one"},
         {Result::Wrong, Result::Wrong, Result::Declined, Result::Declined}},
        {"a user without a login is never confirmed", "ADMIN", {"Right one", ""},
         {Result::Declined, Result::Declined}},
        {"a user id that is no settings key has no login", "HR2=", {"Right one"}, {Result::Declined}},
    };
    for (const Case& c : cases) {
        app::UserLogin login(hostDir, c.user);
        std::vector<Result> results;
        for (const std::string& password : c.tries) results.push_back(login.Try(password));
        EXPECT_EQ(results, c.results) << c.name;
    }
    EXPECT_EQ(app::UserLogin(hostDir, "ADMIN").NotSetUpMessage(), "No login is set up for user ADMIN.");
    EXPECT_EQ(app::UserLogin::WrongPasswordMessage(2), "Wrong password. 2 tries left.");
    EXPECT_EQ(app::UserLogin::WrongPasswordMessage(1), "Wrong password. 1 try left.");
}

TEST(UserLogin, SettingUpRefusesWhatCannotBeStored) {
    const std::string hostDir = testsupport::MakeTempDir("login");
    EXPECT_THROW(app::SetLoginPassword(hostDir, "HR2", "", kQuick), std::invalid_argument);
    EXPECT_THROW(app::SetLoginPassword(hostDir, "A B", "pw", kQuick), std::invalid_argument);
    EXPECT_THROW(app::SetLoginPassword(hostDir, "", "pw", kQuick), std::invalid_argument);
    EXPECT_FALSE(host::FindSettingsFile(hostDir)) << "nothing is written for a refused login";
}

// The edit replaces or adds one line; everything else stays byte for byte.
TEST(WriteSettingValue, ChangesOneLineAndKeepsTheRest) {
    struct Case {
        const char* name;
        std::string before;  // empty: no file yet
        std::string after;
    };
    const std::vector<Case> cases = {
        {"no file: a new one with the section", "", "[LOGIN]\nHR2=new\n"},
        {"section added at the end, CRLF kept",
         "[SETTING]\r\nDbUser=X ; note\r\nTablePassword=C:\\keys\\a\r\n",
         "[SETTING]\r\nDbUser=X ; note\r\nTablePassword=C:\\keys\\a\r\n\r\n[LOGIN]\r\nHR2=new\r\n"},
        {"last line without an ending gets one",
         "[SETTING]\nDbUser=X", "[SETTING]\nDbUser=X\n\n[LOGIN]\nHR2=new\n"},
        {"key replaced where it stands, in any letter case",
         "[login]\nADMIN=a\nhr2 = old\nZED=z\n[SETTING]\nDbUser=X\n",
         "[login]\nADMIN=a\nHR2=new\nZED=z\n[SETTING]\nDbUser=X\n"},
        {"new key after the section's last line, before its blank lines and the next section",
         "; site file\n[LOGIN]\nADMIN=a\n\n[SETTING]\nDbUser=X\n",
         "; site file\n[LOGIN]\nADMIN=a\nHR2=new\n\n[SETTING]\nDbUser=X\n"},
        {"a commented-out key is not the key",
         "[LOGIN]\n;HR2=old\n", "[LOGIN]\n;HR2=old\nHR2=new\n"},
        {"the first of two lines of the key is the one read, so the one replaced",
         "[LOGIN]\nHR2=first\n[OTHER]\nHR2=other\n[LOGIN]\nHR2=second\n",
         "[LOGIN]\nHR2=new\n[OTHER]\nHR2=other\n[LOGIN]\nHR2=second\n"},
    };
    for (const Case& c : cases) {
        const std::string hostDir = testsupport::MakeTempDir("settings");
        // The settings file is found in any letter case and keeps its name.
        const std::string file = hostDir + (c.before.empty() ? "/KORAL.Ini" : "/koral.INI");
        if (!c.before.empty()) WriteAll(file, c.before);
        host::WriteSettingValue(hostDir, "LOGIN", "HR2", "new");
        EXPECT_EQ(ReadAll(file), c.after) << c.name;
        EXPECT_EQ(host::ReadSettingValue(hostDir, "LOGIN", "HR2"), "new") << c.name;
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(hostDir)) ++files;
        EXPECT_EQ(files, 1u) << c.name << ": no temporary file is left behind";
    }
}

TEST(WriteSettingValue, KeepsThePermissionsOfTheFile) {
    const std::string hostDir = testsupport::MakeTempDir("settings");
    const std::string file = hostDir + "/KORAL.Ini";
    WriteAll(file, "[SETTING]\nDbPassword=p\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    host::WriteSettingValue(hostDir, "LOGIN", "HR2", "v");
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
