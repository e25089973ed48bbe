/*
 * Checks how the host folder is found and how files in it are named: HostFilePath turns a
 * host-style relative name with backslashes into a path under the folder and matches existing
 * files regardless of letter case; ResolveHostDir picks the folder from a flag, then
 * PAYSLIP_HOST_DIR, then the executable's folder; WriteTraceFile writes diagnostic files into a
 * per-user folder under the temporary directory. Each test builds its own temporary folders, so
 * nothing is shared between tests. The trace tests plant links and files beforehand to show what
 * the writer refuses or leaves alone.
 */
#include "host/HostDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "ScopedEnv.h"
#include "support/TestDatabase.h"

namespace fs = std::filesystem;

namespace {

using hosttest::ScopedEnv;

// Creates any missing parent folders first, so a nested name like "image/Acme.jpg" can be made in
// one call.
void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so the one-byte file is flushed and closed by the end of this
    // statement, before the next call looks for it.
    std::ofstream(file) << "x";
}

TEST(HostFilePath, KeepsTheHostSpellingWhenNoFileMatches) {
    // The trailing slash matters: every expected value is the folder text with the relative name
    // appended directly.
    const std::string dir = testsupport::MakeTempDir("hostdir") + "/";
    EXPECT_EQ(host::HostFilePath(dir, "IMAGE\\ACME.JPG"), dir + "IMAGE/ACME.JPG");
    // The folder alone existing is not enough: the whole spelling stays.
    fs::create_directories(dir + "image");
    EXPECT_EQ(host::HostFilePath(dir, "IMAGE\\ACME.JPG"), dir + "IMAGE/ACME.JPG");
}

// The folder and the file differ in case from the requested name ("image" vs "IMAGE", "Acme.jpg"
// vs "ACME.JPG"), and the result carries the spelling found on disk.
TEST(HostFilePath, FindsTheFileUnderAnyLetterCase) {
    const std::string dir = testsupport::MakeTempDir("hostdir") + "/";
    Touch(dir + "image/Acme.jpg");
    EXPECT_EQ(host::HostFilePath(dir, "IMAGE\\ACME.JPG"), dir + "image/Acme.jpg");
}

// With two files that differ only in case, the one spelled exactly as requested wins over the
// case-insensitive match.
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
        // A flag with or without a trailing slash resolves to the same text, ending in exactly one
        // slash.
        EXPECT_EQ(host::ResolveHostDir(flagDir), flagDir + "/");
        EXPECT_EQ(host::ResolveHostDir(flagDir + "/"), flagDir + "/");
        EXPECT_EQ(host::ResolveHostDir(std::nullopt), envDir + "/");
        // An empty flag counts as not given.
        EXPECT_EQ(host::ResolveHostDir(std::string()), envDir + "/");
    }
    {
        ScopedEnv env("PAYSLIP_HOST_DIR", std::nullopt);
        // The expected fallback is the folder holding the running test binary, read from the Linux
        // process link.
        const fs::path exe = fs::read_symlink("/proc/self/exe");
        EXPECT_EQ(host::ResolveHostDir(std::nullopt), exe.parent_path().string() + "/");
    }
}

TEST(ResolveHostDir, MakesARelativeFlagAbsolute) {
    // A relative flag is resolved against the current working folder and still ends with a slash.
    const std::string resolved = host::ResolveHostDir(std::string("some/where"));
    EXPECT_EQ(resolved, (fs::current_path() / "some/where").string() + "/");
}

TEST(TempFolder, IsTheSystemTemporaryFolder) {
    EXPECT_EQ(host::TempFolder(), fs::temp_directory_path());
}

// Reads the whole file in binary mode, so the comparison sees the exact bytes written.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A temporary folder of its own, so that what another local user may plant
// there is under the test's control.
struct TraceFolder {
    // Members are initialised in declaration order, so tmp exists before env points TMPDIR at it
    // and before own is built from it.
    std::string tmp = testsupport::MakeTempDir("tracetmp");
    ScopedEnv env{"TMPDIR", tmp};
    // The private folder is "payslip-" plus the effective user id, for example "payslip-1000" for
    // uid 1000.
    fs::path own = fs::path(tmp) / ("payslip-" + std::to_string(::geteuid()));
};

TEST(WriteTraceFile, WritesIntoAPrivateFolderOfTheUser) {
    TraceFolder t;
    const fs::path written = host::WriteTraceFile("ERROR.SQL", "SELECT 1");
    EXPECT_EQ(written, t.own / "ERROR.SQL");
    EXPECT_EQ(ReadFile(written), "SELECT 1");
    struct stat st {};
    ASSERT_EQ(::lstat(t.own.c_str(), &st), 0);
    // Only the owner may read, write or enter the folder (mode 0700), and it belongs to the
    // running user.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    ASSERT_EQ(::lstat(written.c_str(), &st), 0);
    // The file itself gives no rights to the group or to others.
    EXPECT_EQ(st.st_mode & 077, 0u);
    // Written again, the file is replaced, not appended to.
    host::WriteTraceFile("ERROR.SQL", "2");
    EXPECT_EQ(ReadFile(written), "2");
}

TEST(WriteTraceFile, NeverFollowsALinkPlantedInTheSharedFolder) {
    const std::string victimDir = testsupport::MakeTempDir("victim");
    const fs::path victim = fs::path(victimDir) / "important.txt";
    std::ofstream(victim) << "keep me";

    struct Case {
        const char* name;
        void (*plant)(const TraceFolder&, const fs::path& victim);
        bool fails;  // a planted folder name is refused; a planted file name is simply unused
    };
    // Only the first case succeeds: a link at the bare shared name is ignored because the writer
    // uses the private folder, not the temporary folder itself.
    const Case cases[] = {
        {"link at the old shared file name",
         [](const TraceFolder& t, const fs::path& v) { fs::create_symlink(v, fs::path(t.tmp) / "ERROR.SQL"); }, false},
        {"link in place of the private folder",
         [](const TraceFolder& t, const fs::path& v) { fs::create_directory_symlink(v.parent_path(), t.own); }, true},
        {"link inside the private folder",
         [](const TraceFolder& t, const fs::path& v) {
             fs::create_directory(t.own);
             fs::create_symlink(v, t.own / "ERROR.SQL");
         },
         true},
        {"a file in place of the private folder",
         [](const TraceFolder& t, const fs::path&) { std::ofstream(t.own) << "x"; }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh TraceFolder per case keeps one case's planted entries from affecting the next.
        TraceFolder t;
        k.plant(t, victim);
        if (k.fails) {
            EXPECT_THROW(host::WriteTraceFile("ERROR.SQL", "SELECT 1"), std::runtime_error);
        } else {
            EXPECT_EQ(host::WriteTraceFile("ERROR.SQL", "SELECT 1"), t.own / "ERROR.SQL");
        }
        // In every case the link target keeps its content and no file appears beside it.
        EXPECT_EQ(ReadFile(victim), "keep me");
        EXPECT_FALSE(fs::exists(victim.parent_path() / "ERROR.SQL"));
    }
}

TEST(WriteTraceFile, RefusesAFolderOfAnotherUserAndTightensItsOwn) {
    {
        TraceFolder t;
        fs::create_directory(t.own);
        // Starts from a folder open to everyone (0777) that belongs to this user; writing is
        // expected to narrow it to 0700 rather than refuse it.
        fs::permissions(t.own, fs::perms::all);
        host::WriteTraceFile("Payslip.txt", "x");
        EXPECT_EQ(fs::status(t.own).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    // GTEST_SKIP ends the test here, after the first block has already run and passed.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    TraceFolder t;
    fs::create_directory(t.own);
    // Gives the folder a different owner id and group id.
    ASSERT_EQ(::chown(t.own.c_str(), 65534, 65534), 0);
    try {
        host::WriteTraceFile("Payslip.txt", "x");
        // Reached only if the call did not throw.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "\"" + t.own.string() + "\" is not a folder of this user; remove it and try again");
    }
    // The refusal comes before anything is written into the foreign folder.
    EXPECT_FALSE(fs::exists(t.own / "Payslip.txt"));
}

}  // namespace
