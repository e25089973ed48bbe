// `payslip login set`: an IT person sets up a user's login on the command line.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/UserLogin.h"
#include "host/SettingsFile.h"
#include "support/Shell.h"
#include "support/TestDatabase.h"
#include "ToolRunner.h"

namespace {

using testsupport::Quote;
using testsupport::Shell;

std::string ReadAll(const std::string& path) {
    // Binary mode, so CR LF endings are compared byte for byte; a missing file reads as empty.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Standard input is a pipe, so the tool reads one line; both output streams
// and the exit status come back in one text.
std::string LoginSet(const std::string& input, const std::string& user, const std::string& hostDir) {
    // printf '%s' passes the input without adding a newline or interpreting escapes, so each case
    // controls the exact bytes. $? is the tool's status, since it is the pipeline's last command.
    return Shell("printf '%s' " + Quote(input) + " | " + Quote(PAYSLIP_TOOL) + " login set " + Quote(user) +
                 " --host-dir " + Quote(hostDir) + " 2>&1; echo \"status $?\"");
}

TEST(LoginTool, StoresTheHashAndKeepsEveryOtherLine) {
    const std::string hostDir = testsupport::MakeTempDir("login-tool");
    const std::string file = hostDir + "/KORAL.Ini";
    // CR LF endings, a comment and an existing LOGIN entry, all of which must survive unchanged
    // ahead of the new line.
    const std::string before = "[SETTING]\r\nDbUser=payroll\r\n; keep me\r\n[LOGIN]\r\nADMIN=pbkdf2-sha256$1$AAAA$BBBB\r\n";
    std::ofstream(file, std::ios::binary) << before;

    const std::string out = LoginSet("Open sesame 42\n", "HR2", hostDir);
    // Only the confirmation and the status are printed: no prompt and no echo of the password.
    EXPECT_EQ(out, "login set for HR2 in " + file + "\nstatus 0\n");
    EXPECT_EQ(out.find("sesame"), std::string::npos);

    const std::string after = ReadAll(file);
    // rfind at position 0 is a prefix test: the old content is kept and the new entry is only
    // appended.
    ASSERT_EQ(after.rfind(before, 0), 0u) << after;
    const std::string added = after.substr(before.size());
    EXPECT_EQ(added.rfind("HR2=pbkdf2-sha256$600000$", 0), 0u) << added;
    // The appended line ends with CR LF, like the rest of the file.
    EXPECT_EQ(added.substr(added.size() - 2), "\r\n");
    EXPECT_EQ(after.find("sesame"), std::string::npos);
    // The stored hash is checked both directly and through the login check a user goes through.
    EXPECT_TRUE(app::VerifyLoginPassword(host::ReadSettingValue(hostDir, "LOGIN", "HR2"), "Open sesame 42"));
    EXPECT_EQ(app::UserLogin(hostDir, "HR2").Try("Open sesame 42"), app::UserLogin::Result::Confirmed);
}

TEST(LoginTool, RefusesWhatItCannotStoreAndChangesNothing) {
    struct Case {
        const char* name;
        std::string input;
        std::string user;
        std::string output;
    };
    const std::vector<Case> cases = {
        {"empty password", "\n", "HR2", "The password is empty; nothing was changed.\nstatus 1\n"},
        {"no input at all", "", "HR2", "no password on standard input\nstatus 1\n"},
        {"user id that is no settings key", "pw\n", "HR2=X",
         "not a usable user id: \"HR2=X\" (letters, digits, _ - . only)\nstatus 2\n"},
    };
    // Each case gets a fresh folder whose file has LF endings, and the file must come back byte
    // for byte unchanged. A user id that is no settings key exits 2; the other refusals exit 1.
    for (const Case& c : cases) {
        const std::string hostDir = testsupport::MakeTempDir("login-tool");
        std::ofstream(hostDir + "/KORAL.Ini", std::ios::binary) << "[SETTING]\nDbUser=payroll\n";
        EXPECT_EQ(LoginSet(c.input, c.user, hostDir), c.output) << c.name;
        EXPECT_EQ(ReadAll(hostDir + "/KORAL.Ini"), "[SETTING]\nDbUser=payroll\n") << c.name;
    }
}

}  // namespace
