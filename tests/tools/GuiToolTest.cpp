// End-to-end: `payslip gui --screenshot` opens every desktop window of a
// small demo employer without user input and saves each as a PNG of the
// window's own size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ToolRunner.h"
#include "support/TestDatabase.h"

namespace {

using testing::IsSupersetOf;
using testsupport::RunResult;
using testsupport::RunTool;

// Host folder shared by this file's tests, made once with its own table key.
const testsupport::ToolHost& Host() {
    static const testsupport::ToolHost host("gui-tool-key");
    return host;
}

// Width and height from a PNG file's header; (0, 0) when it is no PNG.
std::pair<int, int> PngSize(const std::string& path) {
    // Reads the first 24 bytes: the 8-byte signature, the IHDR chunk's length and type, then width
    // and height. Bytes 1 to 3 of the signature spell PNG.
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // A missing or shorter file fails the read and gives (0, 0), as does any other signature.
    if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {0, 0};
    // A big-endian 32-bit number starting at byte `at`. Example: bytes 00 00 01 8D give 397.
    auto number = [&](int at) {
        return static_cast<int>((std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
                                (std::uint32_t{header[at + 2]} << 8) | header[at + 3]);
    };
    return {number(16), number(20)};
}

// "NAME.png WxH" lines of the tool's output.
std::map<std::string, std::pair<int, int>> Reported(const std::string& out) {
    std::map<std::string, std::pair<int, int>> sizes;
    std::istringstream lines(out);
    std::string name, size;
    // Reads whitespace-separated pairs until the output ends, and a repeated name keeps its last
    // size. Example: "main.png 397x353" splits at the 'x' into 397 and 353.
    while (lines >> name >> size) {
        const auto x = size.find('x');
        sizes[name] = {std::stoi(size.substr(0, x)), std::stoi(size.substr(x + 1))};
    }
    return sizes;
}

std::vector<std::string> Gui(const std::string& db, const std::string& period, const std::string& dir) {
    return {"gui", "--db", db, "--user", "ADMIN", "--period", period, "--host-dir", Host().dir, "--screenshot", dir};
}

TEST(GuiTool, ScreenshotsEveryWindowAtItsOwnSize) {
    for (const testsupport::EnginePath& d : testsupport::NewDatabasePaths("gui")) {
        SCOPED_TRACE(d.name);
        ASSERT_EQ(RunTool({"db", "init", "--db", d.path, "--demo", "5", "--period", "202405", "--host-dir", Host().dir})
                      .status,
                  0);
        const std::string dir = testsupport::MakeTempDir("gui-shots") + "/shots";
        RunResult r = RunTool(Gui(d.path, "202405", dir));
        ASSERT_EQ(r.status, 0) << r.err;
        // A run in which every window opened writes nothing to standard error.
        EXPECT_EQ(r.err, "");
        const auto reported = Reported(r.out);
        std::vector<std::string> names;
        for (const auto& [name, size] : reported) names.push_back(name);
        // A superset, so the tool may save more windows than these.
        EXPECT_THAT(names, IsSupersetOf({"main.png", "main-query-menu.png", "run-dialog.png", "progress.png",
                                         "preview.png", "query-editor.png", "calendar.png", "pick-list.png"}));
        for (const auto& [name, size] : reported) {
            // The reported size must match the saved file's header. This checks the report and
            // also that each file is a PNG.
            EXPECT_EQ(PngSize(dir + "/" + name), size) << name;
        }
        // The main window's client area, with its menu drawn inside it.
        EXPECT_EQ(reported.at("main.png"), std::make_pair(397, 353));
        EXPECT_EQ(reported.at("main-query-menu.png"), std::make_pair(397, 353));
    }
}

TEST(GuiTool, AWindowThatDoesNotOpenIsNamedAndTheOthersAreStillSaved) {
    const std::string db = testsupport::MakeTempDir("gui-empty") + "/payroll.db";
    ASSERT_EQ(RunTool({"db", "init", "--db", db, "--demo", "3", "--period", "202405", "--host-dir", Host().dir}).status,
              0);
    const std::string dir = testsupport::MakeTempDir("gui-shots") + "/shots";
    // A month without payroll has no payslip to preview.
    RunResult r = RunTool(Gui(db, "202412", dir));
    // Exit 1 with exactly one error line naming the window. The windows that did open are still
    // saved, and the absent preview file makes PngSize give (0, 0).
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, testing::StartsWith("the window Preview did not open: "));
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(PngSize(dir + "/main.png"), std::make_pair(397, 353));
    EXPECT_EQ(PngSize(dir + "/preview.png"), std::make_pair(0, 0));
}

TEST(GuiTool, FailedStartUpIsOneDbpathLine) {
    const std::string dir = testsupport::MakeTempDir("gui-bad");
    // The folder does not exist, so start-up stops with exit status 1 and a single line starting
    // with "DBPATH : ".
    RunResult r = RunTool(Gui(dir + "/missing/payroll.db", "202405", dir + "/shots"));
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, testing::StartsWith("DBPATH : "));
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
