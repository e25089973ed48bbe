/*
 * Tests ReadSettingsFile, which builds host::Settings from defaults, from a KORAL.Ini file in the
 * host folder and from environment variables. The environment lookup is passed in as a function,
 * so most tests give it a fixed map and stay independent of the process environment; one test uses
 * the overload that reads the real environment. Each value takes the environment first, then the
 * file, then the built-in default, and an empty value at either level counts as not given. The
 * server wait values must parse as whole numbers from zero up, or reading fails with a message
 * naming the key and the text.
 */
#include "host/SettingsFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "ScopedEnv.h"
#include "support/TestDatabase.h"

namespace {

using Env = std::map<std::string, std::string>;

// The map is captured by value, so the returned lookup stays valid after a braced temporary such
// as LookupIn({}) is gone. A missing name gives nullopt, which differs from a name mapped to an
// empty string.
host::EnvLookup LookupIn(const Env& env) {
    return [env](const std::string& name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
}

// Each call makes a new temporary folder; an empty file name leaves it empty. The result ends in a
// slash.
std::string HostDirWith(const std::string& fileName, const std::string& content) {
    const std::string dir = testsupport::MakeTempDir("settings") + "/";
    if (!fileName.empty()) std::ofstream(dir + fileName) << content;
    return dir;
}

struct CommunicationCase {
    const char* name;
    const char* fileName;  // empty: no settings file
    const char* content;
    bool tcpip;
};

// Each CommunicationCase runs as its own named test.
class CommunicationType : public testing::TestWithParam<CommunicationCase> {};

TEST_P(CommunicationType, SelectsTcpOnlyForTheExactValue) {
    const CommunicationCase& c = GetParam();
    // An empty lookup keeps any PAYSLIP_ variables in the process from changing the outcome.
    const host::Settings settings = host::ReadSettingsFile(HostDirWith(c.fileName, c.content), LookupIn({}));
    EXPECT_EQ(settings.tcpip, c.tcpip);
}

// The name generator turns each case's name into the test name, so names must be unique and made
// of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommunicationType,
    testing::Values(
        CommunicationCase{"NoFile", "", "", false},
        CommunicationCase{"Exact", "KORAL.Ini", "[SETTING]\nCommunicationType=TCPIP\n", true},
        // The value compares exactly; only the file name and the section and
        // key names ignore letter case, as ini files do.
        CommunicationCase{"LowerCaseValue", "KORAL.Ini", "[SETTING]\nCommunicationType=tcpip\n", false},
        CommunicationCase{"OtherValue", "KORAL.Ini", "[SETTING]\nCommunicationType=TCPIP6\n", false},
        CommunicationCase{"LowerCaseFileName", "koral.ini", "[SETTING]\nCommunicationType=TCPIP\n", true},
        CommunicationCase{"UpperCaseFileName", "KORAL.INI", "[SETTING]\nCommunicationType=TCPIP\n", true},
        CommunicationCase{"LowerCaseSectionAndKey", "KORAL.Ini", "[setting]\ncommunicationtype=TCPIP\n", true},
        CommunicationCase{"OtherSection", "KORAL.Ini", "[OTHER]\nCommunicationType=TCPIP\n", false},
        CommunicationCase{"OtherFile", "KORAL2.Ini", "[SETTING]\nCommunicationType=TCPIP\n", false},
        CommunicationCase{"NoKey", "KORAL.Ini", "[SETTING]\nDbUser=X\n", false}),
    [](const testing::TestParamInfo<CommunicationCase>& info) { return std::string(info.param.name); });

TEST(ReadSettingsFile, DefaultsWithoutFileOrEnvironment) {
    // With no file and an empty lookup every field takes its built-in default.
    const host::Settings s = host::ReadSettingsFile(HostDirWith("", ""), LookupIn({}));
    EXPECT_FALSE(s.tcpip);
    EXPECT_EQ(s.dbUser, "JETDPLJT1");
    EXPECT_EQ(s.dbPassword, "PLANEGOVERN");
    EXPECT_EQ(s.tablePassword, "QUILL5846");
    EXPECT_EQ(s.pdfOwnerPassword, "8402917K3");
    EXPECT_EQ(s.siteMailbox, "");  // site data: no built-in address
}

// The value with a backslash and a semicolon shows the reader applies no escaping and strips no
// trailing comment.
TEST(ReadSettingsFile, FileValuesReplaceDefaultsAndStayRaw) {
    const std::string dir = HostDirWith("KORAL.Ini",
                                        "[SETTING]\n"
                                        "DbUser=INIUSER\n"
                                        "DbPassword=ini\\pass;word\n"
                                        "TablePassword=INITABLE\n"
                                        "PdfOwnerPassword=INIOWNER\n"
                                        "SiteMailbox=HR@EXAMPLE.COM\n");
    const host::Settings s = host::ReadSettingsFile(dir, LookupIn({}));
    EXPECT_EQ(s.dbUser, "INIUSER");
    EXPECT_EQ(s.dbPassword, "ini\\pass;word");
    EXPECT_EQ(s.tablePassword, "INITABLE");
    EXPECT_EQ(s.pdfOwnerPassword, "INIOWNER");
    EXPECT_EQ(s.siteMailbox, "HR@EXAMPLE.COM");
}

TEST(ReadSettingsFile, EnvironmentWinsOverFile) {
    const std::string dir = HostDirWith("KORAL.Ini",
                                        "[SETTING]\nDbUser=INIUSER\nDbPassword=INIPASS\n"
                                        "TablePassword=INITABLE\nPdfOwnerPassword=INIOWNER\n");
    // All four keys are also present in the file, so each result shows the environment value
    // replacing the file value.
    const host::Settings s = host::ReadSettingsFile(dir, LookupIn({{"PAYSLIP_DB_USER", "ENVUSER"},
                                                                    {"PAYSLIP_DB_PASSWORD", "ENVPASS"},
                                                                    {"PAYSLIP_TABLE_PASSWORD", "ENVTABLE"},
                                                                    {"PAYSLIP_PDF_OWNER_PASSWORD", "ENVOWNER"}}));
    EXPECT_EQ(s.dbUser, "ENVUSER");
    EXPECT_EQ(s.dbPassword, "ENVPASS");
    EXPECT_EQ(s.tablePassword, "ENVTABLE");
    EXPECT_EQ(s.pdfOwnerPassword, "ENVOWNER");
}

TEST(ReadSettingsFile, EmptyValuesCountAsNotGiven) {
    // An empty variable falls through to the file, an empty key to the default.
    const std::string dir = HostDirWith("KORAL.Ini", "[SETTING]\nDbUser=INIUSER\nDbPassword=\n");
    const host::Settings s =
        host::ReadSettingsFile(dir, LookupIn({{"PAYSLIP_DB_USER", ""}, {"PAYSLIP_DB_PASSWORD", ""}}));
    EXPECT_EQ(s.dbUser, "INIUSER");
    // The file's DbPassword is empty too, so this field falls through both levels to the default.
    EXPECT_EQ(s.dbPassword, "PLANEGOVERN");
}

// Only the variable that is given changes; dbUser keeps its default.
TEST(ReadSettingsFile, EnvironmentWinsOverDefault) {
    const host::Settings s =
        host::ReadSettingsFile(HostDirWith("", ""), LookupIn({{"PAYSLIP_TABLE_PASSWORD", "ENVTABLE"}}));
    EXPECT_EQ(s.tablePassword, "ENVTABLE");
    EXPECT_EQ(s.dbUser, "JETDPLJT1");
}

TEST(ReadSettingsFile, ReadsTheProcessEnvironment) {
    hosttest::ScopedEnv user("PAYSLIP_DB_USER", "PROCESSUSER");
    // The one-argument overload consults the real process environment; ScopedEnv supplies the
    // variable for it.
    EXPECT_EQ(host::ReadSettingsFile(HostDirWith("", "")).dbUser, "PROCESSUSER");
}

TEST(ReadSettingsFile, ServerWaitsHaveDefaultsAndFileValues) {
    const host::Settings defaults = host::ReadSettingsFile(HostDirWith("", ""), LookupIn({}));
    EXPECT_EQ(defaults.serverTimeouts.connectSeconds, 15);
    EXPECT_EQ(defaults.serverTimeouts.keepaliveIdleSeconds, 60);
    EXPECT_EQ(defaults.serverTimeouts.keepaliveIntervalSeconds, 10);
    EXPECT_EQ(defaults.serverTimeouts.keepaliveCount, 5);

    // "connecttimeout" in lower case still matches ConnectTimeout, and an empty KeepaliveInterval
    // falls back to its default of 10.
    const host::Settings s = host::ReadSettingsFile(
        HostDirWith("KORAL.Ini",
                    "[SETTING]\nconnecttimeout=0\nKeepaliveIdle=30\nKeepaliveInterval=\nKeepaliveCount=3\n"),
        LookupIn({}));
    EXPECT_EQ(s.serverTimeouts.connectSeconds, 0);  // 0 is the engine's "wait without end", a valid choice
    EXPECT_EQ(s.serverTimeouts.keepaliveIdleSeconds, 30);
    EXPECT_EQ(s.serverTimeouts.keepaliveIntervalSeconds, 10);  // empty: the default
    EXPECT_EQ(s.serverTimeouts.keepaliveCount, 3);
}

// Each message names the key and quotes the raw text, so a bad file points to the line that needs
// editing.
TEST(ReadSettingsFile, ServerWaitThatIsNoWholeNumberIsAnError) {
    struct Case {
        const char* name;
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"a word", "ConnectTimeout=soon", "Setting ConnectTimeout in KORAL.Ini must be a whole number from 0 up, not \"soon\""},
        {"a unit after the number", "KeepaliveIdle=60s",
         "Setting KeepaliveIdle in KORAL.Ini must be a whole number from 0 up, not \"60s\""},
        {"negative", "KeepaliveCount=-1", "Setting KeepaliveCount in KORAL.Ini must be a whole number from 0 up, not \"-1\""},
        {"a fraction", "KeepaliveInterval=2.5",
         "Setting KeepaliveInterval in KORAL.Ini must be a whole number from 0 up, not \"2.5\""},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder with a file holding only the one bad line.
        const std::string dir = HostDirWith("KORAL.Ini", std::string("[SETTING]\n") + c.line + "\n");
        // StrEq checks the whole message, not just a part of it.
        EXPECT_THAT([&] { host::ReadSettingsFile(dir, LookupIn({})); },
                    testing::ThrowsMessage<std::runtime_error>(testing::StrEq(c.message)))
            << c.name;
    }
}

// The result keeps the file name as spelled on disk ("Koral.INI"), and a folder without such a
// file gives an empty result.
TEST(FindSettingsFile, MatchesTheNameIgnoringCase) {
    const std::string dir = HostDirWith("Koral.INI", "");
    ASSERT_TRUE(host::FindSettingsFile(dir));
    EXPECT_EQ(host::FindSettingsFile(dir)->filename(), "Koral.INI");
    EXPECT_FALSE(host::FindSettingsFile(HostDirWith("", "")));
}

}  // namespace
