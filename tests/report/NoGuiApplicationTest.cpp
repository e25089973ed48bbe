// The engine paints only inside the program's QGuiApplication. This suite
// runs without one (it has no Qt test environment) to check that the engine
// refuses instead of creating one behind the program's back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/engine/PdfSink.h"
#include "report/engine/PngSink.h"

namespace report {
namespace {

std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(WithoutGuiApplication, PaintingRefusesAndLeavesTheProcessAlone) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "payslip-no-gui-test";
    std::filesystem::remove_all(folder);
    const auto platform = Env("QT_QPA_PLATFORM");
    const auto runtimeDir = Env("XDG_RUNTIME_DIR");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);

    struct Case {
        const char* name;
        std::function<void()> start;
    };
    const std::vector<Case> cases = {
        {"PDF into a device", [&] { PdfSink sink(buffer); }},
        // Refused before the file is opened, so no empty file is left behind.
        {"PDF file", [&] { PdfSink sink((folder / "out.pdf").string()); }},
        {"PNG pages", [&] { PngSink sink((folder / "png").string()); }},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(c.start, testing::ThrowsMessage<std::logic_error>(testing::StrEq(
                                 "the report engine needs a QGuiApplication: create one before painting")))
            << c.name;
    }
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(Env("QT_QPA_PLATFORM"), platform);
    EXPECT_EQ(Env("XDG_RUNTIME_DIR"), runtimeDir);
}

}  // namespace
}  // namespace report
