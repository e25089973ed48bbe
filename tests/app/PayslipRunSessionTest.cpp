// The Payslip action as the tool and the desktop app set it up: start-up, data
// module, actions and run dialog on a small demo employer, previewed into files.

#include "app/PayslipRunSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/DemoGenerator.h"
#include "host/Session.h"
#include "report/engine/FileSink.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"
#include "support/Shell.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;
using Kind = ui::ScriptedUserInterface::EventKind;

using testsupport::Shell;

// directory_iterator gives no fixed order, so the names are sorted before they are compared with
// the expected list.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class PayslipRunSessionTest : public testing::TestWithParam<testsupport::EngineCase> {
protected:
    void SetUp() override {
        // This connection only writes the demo and is closed when SetUp returns; each session
        // opens the database again through ConnectPath.
        auto connection = GetParam().Create();
        demo::DemoOptions demo;
        demo.employees = 4;
        demo.period = "202405";
        demo::GenerateDemo(*connection, demo);
        dir_ = testsupport::MakeTempDir("app");
    }

    host::StartupOptions Startup() const {
        return testsupport::StartupFor(GetParam(), dir_);
    }

    host::HostArguments Arguments(const std::string& user) const {
        host::HostArguments a;
        a.UserId = user;
        a.Period = 202405;
        a.ConnectPath = GetParam().ConnectPath();
        return a;
    }

    std::string dir_;
};

TEST_P(PayslipRunSessionTest, PreviewsTheRunIntoAPdfAndPngPages) {
    ui::ScriptedUserInterface ui;
    app::PayslipRunSession payslip(Arguments("ADMIN"), Startup(), ui);
    const std::string pdf = dir_ + "/preview.pdf";
    const std::string png = dir_ + "/pages";
    // The factory is called for the preview, so each preview gets a new FileSink that writes the
    // PDF and a folder of PNG pages.
    payslip.actions().SetPreviewOutput([&] { return std::make_unique<report::FileSink>(pdf, png); });

    ASSERT_TRUE(payslip.dialog().PreviewRun());
    const report::PreviewResult& preview = payslip.actions().lastPreview();
    EXPECT_TRUE(preview.rowsOpened);
    ASSERT_GT(preview.pages, 0);
    // Both files of the device hold every page the preview reports.
    std::vector<std::string> pages;
    for (int n = 1; n <= preview.pages; ++n) {
        char name[32];
        // Page numbers are padded to four digits: for 3 pages the expected names are
        // page-0001.png, page-0002.png and page-0003.png.
        std::snprintf(name, sizeof name, "page-%04d.png", n);
        pages.push_back(name);
    }
    EXPECT_EQ(FilesIn(png), pages);
    // PdfPageCount returns text, so the page number is compared as a string.
    EXPECT_EQ(testsupport::PdfPageCount(pdf), std::to_string(preview.pages));
    // The PDF's text, read by the external pdftotext tool, must contain the report's heading.
    EXPECT_NE(Shell("pdftotext -layout '" + pdf + "' -").find("PAYSLIP ADVICE"), std::string::npos);
    EXPECT_THAT(ui.Texts(Kind::Error), IsEmpty());
}

TEST_P(PayslipRunSessionTest, OnlyTheDiagnosticUserSeesTheDataModuleThenTheDialog) {
    struct Case {
        std::string user;
        testing::Matcher<const std::vector<std::string>&> messages;
    };
    const std::vector<Case> cases = {
        {"ADMIN", IsEmpty()},
        // The start-up's own two messages come first (the host session tests
        // hold their text), then one per object as it is created.
        {"ZURUREDE", ElementsAre(StartsWith("PATH "), StartsWith("DLL QUERY : "), "DM_PaySlip", "RptParamPaySlip")},
    };
    for (const Case& c : cases) {
        // A new interface for each user, so each case's messages start empty.
        ui::ScriptedUserInterface ui;
        app::PayslipRunSession payslip(Arguments(c.user), Startup(), ui);
        EXPECT_THAT(ui.Texts(Kind::Message), c.messages) << c.user;
        // The session carries the user it was started with.
        EXPECT_EQ(payslip.session().context().UserId, c.user);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PayslipRunSessionTest, testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

TEST(PayslipRunSessionStartup, FailureIsOneLineAndShowsNothing) {
    const std::string hostDir = testsupport::MakeTempDir("app-host");
    // Options read from an empty host folder still name that folder, with a trailing slash added.
    const host::StartupOptions startup = app::ReadStartupOptions(hostDir);
    EXPECT_EQ(startup.hostDir, hostDir + "/");
    host::HostArguments arguments;
    arguments.UserId = "ZURUREDE";  // would be told every step, had one been taken
    arguments.Period = 202405;
    arguments.ConnectPath = hostDir + "/missing/payroll.db";
    ui::ScriptedUserInterface ui;
    // Constructing the session throws a StartupError whose message is DBPATH, the engine's own
    // open error and the path. Nothing reaches the interface before the throw, not even the
    // diagnostic user's messages.
    EXPECT_THAT([&] { app::PayslipRunSession payslip(arguments, startup, ui); },
                testing::ThrowsMessage<host::StartupError>(
                    testing::StrEq("DBPATH : unable to open database file: " + arguments.ConnectPath)));
    EXPECT_THAT(ui.Events(), IsEmpty());
}

}  // namespace
