/*
 * Drives the pay slip parameter dialog TRptParamPaySlip on each engine. A scripted user interface
 * answers questions, pick lists and folder choices, and RecordingActions records each run step
 * instead of performing it. A test builds the dialog from the connection, session, interface and
 * actions, and FormShow then loads the stored options and the range. The tests change options
 * through setters and check Parameters, the 2024 PAYPARA1 row, the recorded step names and the
 * AUDITDET lines. They fix the step order of Preview, Generate, Clear and View, when print options
 * are saved, the password and site checks, folder choice, sort-driven ranges and which tables
 * TDM_PaySlip requires.
 */
#include "run/TRptParamPaySlip.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RunTestSupport.h"
#include "db/DbError.h"
#include "run/TDM_PaySlip.h"
#include "ui/ScriptedUserInterface.h"

namespace {

using runtest::BaseSession;
using runtest::RecordingActions;
using Kind = ui::ScriptedUserInterface::EventKind;
using Calls = std::vector<std::string>;

class RunDialogTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    void SetUp() override {
        c = GetParam().Create();
        runtest::InsertEmployee(*c, {"0001", "ALAN", "G1", ""});
        runtest::InsertEmployee(*c, {"0999", "ZED", "G1", ""});
        runtest::InsertCode(*c, "D1", "DEP", "Dept one");
        runtest::InsertCode(*c, "CO1", "COM", "Company one");
        runtest::InsertCode(*c, "CO2", "COM", "Company two");
        // The tests use this default row as the 2024 row they later update and read back.
        runtest::InsertPrintOptions(*c, {});
    }

    // Open always calls FormShow after construction. Tests that check the state before show build
    // the dialog directly.
    std::unique_ptr<run::TRptParamPaySlip> Open() {
        auto dialog = std::make_unique<run::TRptParamPaySlip>(*c, session, ui, actions);
        dialog->FormShow();
        return dialog;
    }

    std::string StoredSort() {
        db::Cursor cur = c->Query("SELECT PAYSLIP_SORT FROM PAYPARA1 WHERE \"YEAR\"='2024'");
        cur.Next();
        return cur.Text("PAYSLIP_SORT");
    }

    std::vector<std::string> AuditOperations() {
        std::vector<std::string> ops;
        db::Cursor cur = c->Query("SELECT OPERATION,CYCLE FROM AUDITDET ORDER BY TRNNO");
        while (cur.Next()) ops.push_back(cur.Text("OPERATION") + " |" + cur.Text("CYCLE"));
        return ops;
    }

    std::unique_ptr<db::Connection> c;
    host::TSessionContext session = BaseSession();
    ui::ScriptedUserInterface ui;
    // Records the names of the steps called and the parameters each run received. Tests reset it
    // or set its outcomes before opening a dialog.
    RecordingActions actions;
};

struct TitleCase {
    const char* name;
    std::string companyMode;
    std::string cycle;
    std::string customId2;
    std::string caption;
    int radio;
    std::string cycleCode;
    bool panel3;
};

TEST_P(RunDialogTest, CreationAndShowFollowTheSession) {
    const TitleCase cases[] = {
        {"mid-month session", "", "M", "", "Payslip Parameter 03/03/2016", 0, "M", false},
        {"end-month session", "", "E", "", "Payslip Parameter 03/03/2016", 1, "E", false},
        {"COID title", "COID", "E", "", "Payslip Dialog CO version 03/03/2016", 1, "E", false},
        {"exact company mode", "coid", "E", "", "Payslip Parameter 03/03/2016", 1, "E", false},
        {"TREMONDA shows the output folder", "", "E", "TREMONDA", "Payslip Parameter 03/03/2016", 1, "E", true},
    };
    for (const TitleCase& k : cases) {
        SCOPED_TRACE(k.name);
        session.CompanyMode = k.companyMode;
        session.Cycle = k.cycle;
        session.CustomId2 = k.customId2;
        // Site is derived from the session, so it is recomputed after CompanyMode, Cycle or
        // CustomId2 change.
        session.Site = host::SiteProfile::From(session);
        run::TRptParamPaySlip dialog(*c, session, ui, actions);
        EXPECT_EQ(dialog.ActivePage(), "Parameter");
        EXPECT_EQ(dialog.Parameters().CycleCode, k.cycle);  // set at creation, before show
        // Only the case that sets CustomId2 expects Panel3.
        EXPECT_EQ(dialog.Panel3Visible(), k.panel3);
        dialog.FormShow();
        EXPECT_EQ(dialog.Caption(), k.caption);
        // After show, an M session selects radio item 0 and an E session selects item 1.
        EXPECT_EQ(dialog.Parameters().RadioGroup1, k.radio);
        EXPECT_EQ(dialog.Parameters().CycleCode, k.cycleCode);
    }
}

TEST_P(RunDialogTest, CycleCodeFollowsEveryRadioItem) {
    // Item captions: Mid Month, End Month, Special Period, Bonus Period,
    // Mid && End Month, Week1..Week5, Claim1, Claim2.
    const char* const codes[] = {"M", "E", "S", "B", "M,E", "1", "2", "3", "4", "5", "C", "D"};
    auto dialog = Open();
    for (int i = 0; i < 12; ++i) {
        dialog->SetRadioGroup1(i);
        EXPECT_EQ(dialog->Parameters().RadioGroup1, i);
        EXPECT_EQ(dialog->Parameters().CycleCode, codes[i]) << "item " << i;
    }
}

TEST_P(RunDialogTest, DefaultsOfTheUnboundOptions) {
    auto dialog = Open();
    const run::RunParameters& p = dialog->Parameters();
    EXPECT_FALSE(p.BonusBox || p.SpecBox || p.CheckBoxCLAIM1 || p.CheckBoxCLAIM2);
    EXPECT_FALSE(p.Week1 || p.Week2 || p.Week3 || p.Week4 || p.Week5);
    EXPECT_FALSE(p.wwCheckBoxCategory || p.CheckBoxOccp || p.CheckBoxNETT || p.DBCheckBoxBenefit);
    EXPECT_FALSE(p.chkPassword || p.chkWDAY || p.chkDept || p.chkPrd || p.chkEMP);
    // These four options start checked; all the others start unchecked.
    EXPECT_TRUE(p.PrintBankAmount && p.CheckBoxBank && p.CheckBoxYTD && p.chkBASIC);
    EXPECT_EQ(p.wwDBComboBoxFORMAT, "STD");
    // Sort 0 ranges over employee numbers, so the range defaults to the first and last of them,
    // 0001 and 0999.
    EXPECT_EQ(p.wwDBLookupComboDlg1, "0001");
    EXPECT_EQ(p.wwDBLookupComboDlg2, "0999");
    EXPECT_EQ(dialog->Lookup().FromCaption, "From Employee");
}

struct StoredOptionsCase {
    const char* name;
    runtest::PrintOptions row;
    int sort, msg;
    bool annual, sick;
};

TEST_P(RunDialogTest, BoundOptionsShowTheYearsRow) {
    const StoredOptionsCase cases[] = {
        {"all set", {"2024", "9", "1", "T", "T"}, 9, 1, true, true},
        {"only T checks a box", {"2024", "2", "0", "t", "F"}, 2, 0, false, false},
        {"stored value outside the items selects none", {"2024", "12", "2", "F", "T"}, -1, -1, false, true},
        {"another year's row is not used", {"2023", "9", "1", "T", "T"}, 0, 0, false, false},
    };
    for (const StoredOptionsCase& k : cases) {
        SCOPED_TRACE(k.name);
        c->Execute("DELETE FROM PAYPARA1");
        runtest::InsertPrintOptions(*c, k.row);
        auto dialog = Open();
        EXPECT_EQ(dialog->HasPrintOptionsRow(), k.row.year == "2024");
        EXPECT_EQ(dialog->Parameters().DBRadioGroupSort, k.sort);
        EXPECT_EQ(dialog->Parameters().DBRadioGroupMsg, k.msg);
        EXPECT_EQ(dialog->Parameters().wwCheckBoxAnnu, k.annual);
        EXPECT_EQ(dialog->Parameters().wwCheckBoxSick, k.sick);
    }
}

TEST_P(RunDialogTest, StoredCompanySortSetsTheRangeAtShow) {
    // A stored sort of 9 selects the company code list, so FormShow moves the range to CO1..CO2.
    c->Execute("UPDATE PAYPARA1 SET PAYSLIP_SORT=9");
    auto dialog = Open();
    EXPECT_EQ(dialog->Lookup().FromCaption, "From Code");
    EXPECT_EQ(dialog->Parameters().wwDBLookupComboDlg1, "CO1");
    EXPECT_EQ(dialog->Parameters().wwDBLookupComboDlg2, "CO2");
}

struct SaveCase {
    const char* name;
    bool preview;          // else Generate
    std::string atBuild;   // PAYSLIP_SORT stored when the build starts
    std::string afterClose;
};

TEST_P(RunDialogTest, PreviewSavesTheChangedSortBeforeTheBuildGenerateOnlyOnClose) {
    const SaveCase cases[] = {
        {"Preview", true, "1", "1"},
        {"Generate", false, "0", "1"},
    };
    for (const SaveCase& k : cases) {
        SCOPED_TRACE(k.name);
        c->Execute("UPDATE PAYPARA1 SET PAYSLIP_SORT=0");
        std::string atBuild;
        // onCall runs when a step is recorded, so StoredSort sees the table as it is when
        // BuildPayslipLines starts.
        actions = RecordingActions();
        actions.onCall = [&](const std::string& step) {
            if (step == "BuildPayslipLines") atBuild = StoredSort();
        };
        auto dialog = Open();
        dialog->SetSort(1);
        EXPECT_TRUE(k.preview ? dialog->PreviewRun() : dialog->GenerateRun());
        // Preview has already written 1 when the build starts, while Generate leaves 0 until
        // FormClose saves.
        EXPECT_EQ(atBuild, k.atBuild);
        EXPECT_EQ(actions.seen.front().DBRadioGroupSort, 1);  // the run uses the changed option either way
        dialog->FormClose();
        EXPECT_EQ(StoredSort(), k.afterClose);
        // After FormClose saves, the modified flag is clear again.
        EXPECT_FALSE(dialog->PrintOptionsModified());
    }
}

TEST_P(RunDialogTest, SaveWritesOnlyTheOptionsTheUserChanged) {
    auto dialog = Open();
    dialog->SetAnnualLeave(true);
    dialog->SetMessageFrom(1);
    // SavePrintOptions writes only the options changed through the dialog, so this outside change
    // to the sort survives. The untouched sick leave flag keeps F.
    c->Execute("UPDATE PAYPARA1 SET PAYSLIP_SORT=5");  // changed elsewhere meanwhile
    dialog->SavePrintOptions();
    db::Cursor cur = c->Query("SELECT PAYSLIP_SORT,PAYSLIP_MSG,PAYSLIP_ANLV_FLAG,PAYSLIP_SKLV_FLAG FROM PAYPARA1");
    ASSERT_TRUE(cur.Next());
    EXPECT_EQ(cur.Int("PAYSLIP_SORT"), 5);
    EXPECT_EQ(cur.Int("PAYSLIP_MSG"), 1);
    EXPECT_EQ(cur.Text("PAYSLIP_ANLV_FLAG"), "T");
    EXPECT_EQ(cur.Text("PAYSLIP_SKLV_FLAG"), "F");
}

TEST_P(RunDialogTest, WithoutTheYearsRowNothingIsSaved) {
    c->Execute("DELETE FROM PAYPARA1");
    // With no 2024 row, nothing is updated and no row is inserted; the 2023 row keeps sort 4 and
    // stays the only row.
    runtest::InsertPrintOptions(*c, {"2023", "4", "1", "T", "T"});
    auto dialog = Open();
    dialog->SetSort(1);
    dialog->SetSickLeave(true);
    EXPECT_TRUE(dialog->PreviewRun());
    dialog->FormClose();
    db::Cursor cur = c->Query("SELECT PAYSLIP_SORT,PAYSLIP_SKLV_FLAG FROM PAYPARA1 WHERE \"YEAR\"='2023'");
    ASSERT_TRUE(cur.Next());
    EXPECT_EQ(cur.Int("PAYSLIP_SORT"), 4);
    EXPECT_EQ(runtest::CountRows(*c, "PAYPARA1"), 1);
}

TEST_P(RunDialogTest, PreviewBuildsThenPreviewsAndStopsWhenTheBuildFails) {
    auto dialog = Open();
    EXPECT_TRUE(dialog->PreviewRun());
    EXPECT_EQ(actions.calls, (Calls{"BuildPayslipLines", "PrepareAndPreview"}));
    actions.calls.clear();
    actions.buildSucceeds = false;
    EXPECT_FALSE(dialog->PreviewRun());
    EXPECT_EQ(actions.calls, (Calls{"BuildPayslipLines"}));
    // Neither Preview run wrote an audit line.
    EXPECT_EQ(runtest::CountRows(*c, "AUDITDET"), 0);
}

TEST_P(RunDialogTest, GenerateWritesTheAuditLineBetweenBuildAndPayAdvices) {
    auto dialog = Open();
    // Radio item 3 is Bonus Period, while the session cycle stays E.
    dialog->SetRadioGroup1(3);  // Bonus Period in an end-month session
    dialog->Parameters().wwDBLookupComboDlg1 = "0001";
    dialog->Parameters().wwDBLookupComboDlg2 = "0999";
    std::int64_t auditAtAdvices = -1;
    actions.onCall = [&](const std::string& step) {
        // Counting rows when GeneratePayAdvices starts shows the audit line is written after the
        // build and before the pay advices.
        if (step == "GeneratePayAdvices") auditAtAdvices = runtest::CountRows(*c, "AUDITDET");
    };
    EXPECT_TRUE(dialog->GenerateRun());
    EXPECT_EQ(actions.calls, (Calls{"BuildPayslipLines", "GeneratePayAdvices"}));
    EXPECT_EQ(auditAtAdvices, 1);
    // CYCLE is the session's, not the dialog's bonus run.
    EXPECT_EQ(AuditOperations(), (Calls{"Generate Internet Pay Advice From Code :0001 To Code : 0999 |E"}));
}

TEST_P(RunDialogTest, GenerateWithAQuoteInTheRangeStoresItAsText) {
    auto dialog = Open();
    dialog->Parameters().wwDBLookupComboDlg1 = "O'NEIL";
    dialog->Parameters().wwDBLookupComboDlg2 = "Z";
    EXPECT_TRUE(dialog->GenerateRun());
    // The quoted code is stored as written in the audit operation.
    EXPECT_EQ(AuditOperations(), (Calls{"Generate Internet Pay Advice From Code :O'NEIL To Code : Z |E"}));
}

struct PasswordCase {
    const char* name;
    std::string customId3;
    bool confirms;
    Calls calls;
    std::int64_t auditLines;
};

TEST_P(RunDialogTest, GenerateAtPasswordSitesRunsOnlyWhenConfirmed) {
    const PasswordCase cases[] = {
        {"PWD declined: nothing built, nothing written", "PWD", false, {"ConfirmUserPassword:U1"}, 0},
        {"PWD confirmed", "PWD", true,
         {"ConfirmUserPassword:U1", "BuildPayslipLines", "GeneratePayAdvices"}, 1},
        {"no password site", "", false, {"BuildPayslipLines", "GeneratePayAdvices"}, 1},
        {"exact comparison", "pwd", false, {"BuildPayslipLines", "GeneratePayAdvices"}, 1},
    };
    for (const PasswordCase& k : cases) {
        SCOPED_TRACE(k.name);
        c->Execute("DELETE FROM AUDITDET");
        session.CustomId3 = k.customId3;
        session.Site = host::SiteProfile::From(session);
        actions = RecordingActions();
        actions.confirmPassword = k.confirms;
        auto dialog = Open();
        // In these cases, GenerateRun returns true exactly when an audit line was written.
        EXPECT_EQ(dialog->GenerateRun(), k.auditLines == 1);
        EXPECT_EQ(actions.calls, k.calls);
        EXPECT_EQ(runtest::CountRows(*c, "AUDITDET"), k.auditLines);
    }
}

TEST_P(RunDialogTest, GenerateStopsWhenTheBuildFails) {
    actions.buildSucceeds = false;
    auto dialog = Open();
    EXPECT_FALSE(dialog->GenerateRun());
    EXPECT_EQ(actions.calls, (Calls{"BuildPayslipLines"}));
    EXPECT_EQ(runtest::CountRows(*c, "AUDITDET"), 0);
}

TEST_P(RunDialogTest, FailureOfALaterStepReachesTheCallerWithParametersUnchanged) {
    actions.onCall = [](const std::string& step) {
        // The exception is raised from inside the preview step, after the build was recorded.
        if (step == "PrepareAndPreview") throw std::runtime_error("report failed");
    };
    auto dialog = Open();
    dialog->SetRadioGroup1(4);
    const run::RunParameters before = dialog->Parameters();
    EXPECT_THROW(dialog->PreviewRun(), std::runtime_error);
    // CycleCode stays at item 4's value after the failed run.
    EXPECT_EQ(dialog->Parameters().CycleCode, before.CycleCode);
    EXPECT_EQ(dialog->Parameters().wwDBLookupComboDlg1, before.wwDBLookupComboDlg1);
    actions.onCall = nullptr;
    EXPECT_TRUE(dialog->PreviewRun());  // the dialog stays usable
}

struct ResignedCase {
    const char* name;
    std::string customId1, siteKey;
    std::optional<bool> answer;  // nullopt: not asked
    Calls calls;
    std::vector<std::string> audit;
};

TEST_P(RunDialogTest, DeleteResignedStaffOnlyAtItsSiteAndOnYes) {
    const std::string line = "Delete Resignee data. |E";
    const ResignedCase cases[] = {
        {"other site: nothing asked", "EPAYSLIP", "X", std::nullopt, {}, {}},
        {"CustomId1, No", "STAFFER_NIMBLEX", "", false, {}, {}},
        {"CustomId1, Yes", "STAFFER_NIMBLEX", "", true, {"DeleteResignedStaff"}, {line}},
        {"SiteKey, Yes", "", "STAFFER_NIMBLEX", true, {"DeleteResignedStaff"}, {line}},
    };
    for (const ResignedCase& k : cases) {
        SCOPED_TRACE(k.name);
        c->Execute("DELETE FROM AUDITDET");
        session.CustomId1 = k.customId1;
        session.SiteKey = k.siteKey;
        session.Site = host::SiteProfile::From(session);
        ui::ScriptedUserInterface answers;
        // No answer is queued when no question is expected.
        if (k.answer) answers.QueueAnswer(*k.answer);
        actions = RecordingActions();
        run::TRptParamPaySlip dialog(*c, session, answers, actions);
        dialog.FormShow();
        // DeleteResignedStaff returns the user's answer, or false when nothing was asked.
        EXPECT_EQ(dialog.DeleteResignedStaff(), k.answer.value_or(false));
        EXPECT_EQ(answers.Texts(Kind::Question),
                  k.answer ? Calls{"Delete Resigned staff?"} : Calls{});
        EXPECT_EQ(actions.calls, k.calls);
        EXPECT_EQ(AuditOperations(), k.audit);
    }
}

TEST_P(RunDialogTest, ClearAsksFirstViewDoesNot) {
    auto dialog = Open();
    ui.QueueAnswer(false);
    EXPECT_FALSE(dialog->ClearRun());
    ui.QueueAnswer(true);
    EXPECT_TRUE(dialog->ClearRun());
    EXPECT_TRUE(dialog->ViewRun());
    // Each ClearRun asks once, and a No calls no action. ViewRun asks nothing.
    EXPECT_EQ(ui.Texts(Kind::Question), (Calls{"Delete Pay slip?", "Delete Pay slip?"}));
    EXPECT_EQ(actions.calls, (Calls{"ClearPayAdvices", "ViewPayAdvices"}));
}

struct FolderCase {
    const char* name;
    std::optional<std::string> picked;
    std::string stored;
};

TEST_P(RunDialogTest, ChooseOutputFolderEndsTheFolderWithItsDelimiter) {
    const FolderCase cases[] = {
        {"backslash appended", "C:\\OUT", "C:\\OUT\\"},
        {"already ending in a backslash", "C:\\OUT\\", "C:\\OUT\\"},
        {"POSIX folder gets a slash", "/srv/out", "/srv/out/"},
        {"cancel keeps the field", std::nullopt, "KEPT"},
    };
    auto dialog = Open();
    for (const FolderCase& k : cases) {
        SCOPED_TRACE(k.name);
        dialog->Parameters().wwDbEdtLocation = "KEPT";
        // nullopt stands for a cancelled folder dialog.
        ui.QueueFolder(k.picked);
        EXPECT_EQ(dialog->ChooseOutputFolder(), k.picked.has_value());
        EXPECT_EQ(dialog->Parameters().wwDbEdtLocation, k.stored);
    }
}

TEST_P(RunDialogTest, SortChangeResetsTheRangeAndPicksTakeTheValueColumn) {
    auto dialog = Open();
    dialog->SetSort(9);
    EXPECT_EQ(dialog->Lookup().FromCaption, "From Code");
    EXPECT_EQ(dialog->Parameters().wwDBLookupComboDlg1, "CO1");
    EXPECT_EQ(dialog->Parameters().wwDBLookupComboDlg2, "CO2");
    // Pick index 1 selects the second row, and its value column, CO2, becomes the From code.
    ui.QueuePick(1);
    EXPECT_TRUE(dialog->PickFrom());
    EXPECT_EQ(dialog->Parameters().wwDBLookupComboDlg1, "CO2");
    ui.QueuePick(std::nullopt);
    EXPECT_FALSE(dialog->PickTo());
    EXPECT_EQ(dialog->Parameters().wwDBLookupComboDlg2, "CO2");
    // Each pick list is titled with the matching caption.
    EXPECT_EQ(ui.Texts(Kind::PickList), (Calls{"From Code", "To Code"}));
    // Changing to sort 1 resets the range to the first and last names and widens the field to 142.
    dialog->SetSort(1);
    EXPECT_EQ(dialog->Parameters().wwDBLookupComboDlg1, "ALAN");
    EXPECT_EQ(dialog->Parameters().wwDBLookupComboDlg2, "ZED");
    EXPECT_EQ(dialog->Lookup().FieldWidth, 142);
}

TEST_P(RunDialogTest, PayslipDataModuleNeedsItsTablesButNotMedisave) {
    {
        // TDM_PaySlip opens its tables when it is constructed.
        run::TDM_PaySlip dm(*c, session);
        EXPECT_TRUE(dm.HasYearRow());
        EXPECT_TRUE(dm.MedisaveOpen());
    }
    // Without medisave the module still builds, with MedisaveOpen false.
    c->ExecuteRaw("DROP TABLE medisave");
    {
        run::TDM_PaySlip dm(*c, session);
        EXPECT_FALSE(dm.MedisaveOpen());
    }
    c->ExecuteRaw("DROP TABLE emp_lvtx");
    // emp_lvtx is required: without it, construction throws db::DbError.
    EXPECT_THROW(run::TDM_PaySlip(*c, session), db::DbError);
}

INSTANTIATE_TEST_SUITE_P(Engines, RunDialogTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
