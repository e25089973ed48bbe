#include "host/HostDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ScopedEnv.h"
#include "support/TestDatabase.h"

namespace fs = std::filesystem;

namespace {

using hosttest::ScopedEnv;

void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(HostFilePath, KeepsTheHostSpellingWhenNoFileMatches) {
    const std::string dir = testsupport::MakeTempDir("hostdir") + "/";
    EXPECT_EQ(host::HostFilePath(dir, "IMAGE\\ACME.JPG"), dir + "IMAGE/ACME.JPG");
    // The folder alone existing is not enough: the whole spelling stays.
    fs::create_directories(dir + "image");
    EXPECT_EQ(host::HostFilePath(dir, "IMAGE\\ACME.JPG"), dir + "IMAGE/ACME.JPG");
}

TEST(HostFilePath, FindsTheFileUnderAnyLetterCase) {
    const std::string dir = testsupport::MakeTempDir("hostdir") + "/";
    Touch(dir + "image/Acme.jpg");
    EXPECT_EQ(host::HostFilePath(dir, "IMAGE\\ACME.JPG"), dir + "image/Acme.jpg");
}

TEST(HostFilePath, PrefersTheExactSpelling) {
    const std::string dir = testsupport::MakeTempDir("hostdir") + "/";
    Touch(dir + "IMAGE/acme.jpg");
    Touch(dir + "IMAGE/ACME.JPG");
    EXPECT_EQ(host::HostFilePath(dir, "IMAGE\\ACME.JPG"), dir + "IMAGE/ACME.JPG");
}

TEST(ResolveHostDir, FlagThenEnvironmentThenExecutableFolder) {
    const std::string flagDir = testsupport::MakeTempDir("flag");
    const std::string envDir = testsupport::MakeTempDir("env");
    {
        ScopedEnv env("PAYSLIP_HOST_DIR", envDir);
        EXPECT_EQ(host::ResolveHostDir(flagDir), flagDir + "/");
        EXPECT_EQ(host::ResolveHostDir(flagDir + "/"), flagDir + "/");
        EXPECT_EQ(host::ResolveHostDir(std::nullopt), envDir + "/");
        // An empty flag counts as not given.
        EXPECT_EQ(host::ResolveHostDir(std::string()), envDir + "/");
    }
    {
        ScopedEnv env("PAYSLIP_HOST_DIR", std::nullopt);
        const fs::path exe = fs::read_symlink("/proc/self/exe");
        EXPECT_EQ(host::ResolveHostDir(std::nullopt), exe.parent_path().string() + "/");
    }
}

TEST(ResolveHostDir, MakesARelativeFlagAbsolute) {
    const std::string resolved = host::ResolveHostDir(std::string("some/where"));
    EXPECT_EQ(resolved, (fs::current_path() / "some/where").string() + "/");
}

TEST(TempFolder, IsTheSystemTemporaryFolder) {
    EXPECT_EQ(host::TempFolder(), fs::temp_directory_path());
}

}  // namespace
