// The run dialog's actions as the app wires them, where they leave something
// for the dialog to show.

#include "app/PayslipRunActions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/SettingsFile.h"
#include "host/TSessionContext.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"

namespace {

class PayslipRunActionsTest : public testing::TestWithParam<testsupport::EngineCase> {};

TEST_P(PayslipRunActionsTest, GenerateAtAPublishingSiteLeavesTheLastUploadsStatus) {
    auto payroll = GetParam().Create();
    GetParam().Create();  // the publishing database, found through the settings file
    const std::string hostDir = testsupport::MakeTempDir("run-actions");
    // The settings file in the host folder points REMOTE_DIR at the engine's connect path, which
    // is how the publishing case finds its database.
    std::ofstream(hostDir + "/KORAL.Ini") << "[PATH]\nREMOTE_DIR=" << GetParam().ConnectPath() << "\n";

    testsupport::PayrollFixture f(*payroll);
    f.Company("2024", "Acme Pte Ltd");
    for (const char* e : {"E001", "E002"}) {
        f.Employee(e).Name(std::string("Name of ") + e).Password(std::string("pw-") + e);
        f.Payroll("202405", "E", e).Basic("1500").Nett("1500").Gross("1500");
    }
    f.Write();

    host::TSessionContext session = testsupport::StandardSession();
    session.CompanyCode = "ACME";
    ui::ScriptedUserInterface ui;
    host::Settings settings;
    settings.tablePassword = testsupport::TestTablePassword();
    settings.pdfOwnerPassword = "owner-secret";
    run::RunParameters run;
    // The run covers employees E001 through E002, both written above with a password each.
    run.wwDBLookupComboDlg1 = "E001";
    run.wwDBLookupComboDlg2 = "E002";

    struct Case {
        const char* name;
        std::string customId1;
        std::string status;
    };
    // Without CustomId1 no upload happens and the status stays empty. With EPAYSLIP the status
    // names the last employee of the range uploaded, E002.
    const Case cases[] = {
        {"payroll database only", "", ""},
        {"publishing site", "EPAYSLIP", "Upload Employeee : E002 Success."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        session.CustomId1 = k.customId1;
        // The site profile is derived from the session, so it is rebuilt after CustomId1 changes.
        // A fresh actions object per case keeps one case's status out of the next.
        session.Site = host::SiteProfile::From(session);
        app::PayslipRunActions actions(*payroll, session, ui);
        actions.SetInstallation(hostDir + "/", settings);
        // The lines must be built before pay advices are generated from them.
        ASSERT_TRUE(actions.BuildPayslipLines(run));
        actions.GeneratePayAdvices(run);
        EXPECT_EQ(actions.ProcessStatus(), k.status);
    }
    // Neither case reported an error through the interface.
    EXPECT_TRUE(ui.Texts(ui::ScriptedUserInterface::EventKind::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, PayslipRunActionsTest, testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
