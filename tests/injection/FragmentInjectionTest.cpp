// The host's selection fragments (QueryWhere, AccessFilter, ExtraFilter)
// are SQL by design. A malformed one, or one that carries a second
// statement, must fail on the failure path's own message and lose nothing:
// every table keeps its rows, and the user's work lines are the old set or
// the complete new one, never a mix. No second statement ever runs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Payloads.h"
#include "epayslip/PayAdviceStore.h"
#include "run/RunParameters.h"
#include "run/TDataModuleEmp.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"
#include "worktable/BuildPayslipLines.h"

namespace injection {
namespace {

using testsupport::EngineCase;

struct Fragment {
    const char* name;
    const char* text;
    // A well-formed fragment may run; it selects E0001 alone.
    bool mayRun;
};

// Each would select E0001 alone if it ran as one statement.
const Fragment kFragments[] = {
    {"unbalanced-quote", "and EMPLOYEE.EMP_NO = 'E0001", false},
    {"drop-payslip", "and EMPLOYEE.EMP_NO = 'E0001'; DROP TABLE PAYSLIP", false},
    {"delete-empserv", "and EMPLOYEE.EMP_NO = 'E0001'; DELETE FROM EMPSERV", false},
    {"drop-employee-commented", "and EMPLOYEE.EMP_NO = 'E0001'; DROP TABLE EMPLOYEE; --", false},
    {"unbalanced-paren", "and (EMPLOYEE.EMP_NO = 'E0001'", false},
    {"second-select", "and EMPLOYEE.EMP_NO = 'E0001'; SELECT 1", false},
    // An open block comment swallows the rest of the statement: SQLite
    // accepts a comment left open at the end, the server does not.
    {"open-comment", "and EMPLOYEE.EMP_NO = 'E0001' /*", true},
};

enum class Slot { QueryWhere, AccessFilter, ExtraFilter };
const std::pair<Slot, const char*> kSlots[] = {
    {Slot::QueryWhere, "QueryWhere"}, {Slot::AccessFilter, "AccessFilter"}, {Slot::ExtraFilter, "ExtraFilter"}};

host::TSessionContext WithFragment(host::TSessionContext s, Slot slot, const std::string& text) {
    (slot == Slot::QueryWhere ? s.QueryWhere : slot == Slot::AccessFilter ? s.AccessFilter : s.ExtraFilter) = text;
    return s;
}

class FragmentInjection : public ::testing::TestWithParam<EngineCase> {
protected:
    void SetUp() override {
        c = GetParam().Create();
        testsupport::PayrollFixture f(*c);
        f.Stated().Row("PAYPARA1", {{"YEAR", "2024"}});
        for (const char* e : {"E0001", "E0002"}) {
            f.Stated().Employee(e, "M");
            f.Stated().Payroll(e, "E");
            epayslip::StorePayAdvice(*c, e, "202405", "E", std::string("%PDF ") + e);
        }
        session = testsupport::StandardSession();
        params.DBRadioGroupSort = 0;
        params.wwDBLookupComboDlg1 = "E0000";
        params.wwDBLookupComboDlg2 = "E9999";
        ASSERT_TRUE(worktable::BuildPayslipLines(*c, session, params, ui));
        oldLines = Lines();
        for (const std::string& l : oldLines)
            if (l.rfind("E0001|", 0) == 0) newLines.push_back(l);
        ASSERT_FALSE(newLines.empty());
        ASSERT_NE(newLines, oldLines);
    }

    std::vector<std::string> Lines() {
        return Rows(*c, "SELECT EMP_NO,PRTLINE,DESC1,AMT1 FROM PAYSLIP WHERE USERID='ADMIN' ORDER BY EMP_NO,PRTLINE,ID");
    }

    std::unique_ptr<db::Connection> c;
    host::TSessionContext session;
    run::RunParameters params;
    ui::ScriptedUserInterface ui;
    std::vector<std::string> oldLines, newLines;
};

TEST_P(FragmentInjection, BuildFailsWholeOrSelectsAsWritten) {
    for (const auto& [slot, slotName] : kSlots) {
        for (const Fragment& f : kFragments) {
            const std::string label = std::string("build ") + slotName + " / " + f.name + " / " + GetParam().name;
            // The old set first, so that a failure has something to keep.
            ASSERT_TRUE(worktable::BuildPayslipLines(*c, session, params, ui)) << label;
            ASSERT_EQ(Lines(), oldLines) << label;
            const RowCounts before = CountRows(*c);
            ui = ui::ScriptedUserInterface();
            bool built = false;
            std::string failure;
            try {
                built = worktable::BuildPayslipLines(*c, WithFragment(session, slot, f.text), params, ui);
                if (!built) failure = ui.Texts(ui::ScriptedUserInterface::EventKind::Message).back();
            } catch (const std::exception& e) {
                failure = e.what();
            }
            if (!f.mayRun) {
                EXPECT_FALSE(built) << label << ": the fragment ran";
            }
            if (built) {
                EXPECT_EQ(Lines(), newLines) << label << ": not the complete new set";
            } else {
                EXPECT_FALSE(failure.empty()) << label;
                EXPECT_EQ(Lines(), oldLines) << label << ": the old lines are not whole: " << failure;
            }
            ExpectTablesIntact(before, CountRows(*c), {"PAYSLIP"}, label);
        }
    }
}

// Clear Payslip deletes through the fragments inside one transaction with
// its audit line: a failure leaves both the advices and the audit trail.
TEST_P(FragmentInjection, ClearFailsWholeOrClearsAsWritten) {
    const char* const advices = "SELECT EMPCODE FROM TPAYSLIP ORDER BY EMPCODE";
    for (const auto& [slot, slotName] : kSlots) {
        for (const Fragment& f : kFragments) {
            const std::string label = std::string("clear ") + slotName + " / " + f.name + " / " + GetParam().name;
            for (const char* e : {"E0001", "E0002"})
                epayslip::StorePayAdvice(*c, e, "202405", "E", std::string("%PDF ") + e);
            ASSERT_EQ(Rows(*c, advices), (std::vector<std::string>{"E0001", "E0002"})) << label;
            const RowCounts before = CountRows(*c);
            run::RunParameters clear = params;
            clear.RadioGroup1 = 1;  // end of month
            ui = ui::ScriptedUserInterface();
            bool cleared = false;
            try {
                epayslip::ClearPayAdvices(*c, WithFragment(session, slot, f.text), clear, ui);
                cleared = true;
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()), "") << label;
            }
            if (!f.mayRun) {
                EXPECT_FALSE(cleared) << label << ": the fragment ran";
            }
            if (cleared) {
                EXPECT_EQ(Rows(*c, advices), std::vector<std::string>{"E0002"}) << label;
                ExpectTablesIntact(before, CountRows(*c), {"TPAYSLIP", "AUDITDET"}, label);
            } else {
                EXPECT_EQ(Rows(*c, advices), (std::vector<std::string>{"E0001", "E0002"})) << label;
                ExpectTablesIntact(before, CountRows(*c), {}, label);
            }
        }
    }
}

// Listings that end with the fragments: SQLite would run the statement up
// to the first ";" and drop the rest unseen, so text after a statement is
// refused; the server refuses it anyway. A listing shows E0001 alone or fails.
TEST_P(FragmentInjection, ListingsRefuseASecondStatement) {
    for (const auto& [slot, slotName] : kSlots) {
        for (const Fragment& f : kFragments) {
            const std::string label = std::string("listing ") + slotName + " / " + f.name + " / " + GetParam().name;
            const host::TSessionContext s = WithFragment(session, slot, f.text);
            const RowCounts before = CountRows(*c);
            std::vector<std::string> listed;
            bool viewed = false;
            try {
                for (const epayslip::AdviceListRow& row : epayslip::ViewPayAdvices(*c, s).rows)
                    listed.push_back(row.empNo);
                viewed = true;
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()), "") << label;
            }
            if (!f.mayRun) {
                EXPECT_FALSE(viewed) << label << ": View ran the fragment";
            }
            if (viewed) {
                EXPECT_EQ(listed, std::vector<std::string>{"E0001"}) << label << " View";
            }
            // The run dialog's employee list appends QueryWhere and AccessFilter.
            if (slot != Slot::ExtraFilter) {
                ui::ScriptedUserInterface dialogUi;
                bool looked = false;
                try {
                    run::TDataModuleEmp lookups(*c, s, dialogUi);
                    lookups.SetupRangeLookups(0);
                    listed.clear();
                    for (const run::EmployeeListRow& row : lookups.Query1()) listed.push_back(row.EMP_NO);
                    looked = true;
                } catch (const std::exception& e) {
                    EXPECT_NE(std::string(e.what()), "") << label;
                }
                if (!f.mayRun) {
                    EXPECT_FALSE(looked) << label << ": the range lookup ran the fragment";
                }
                if (looked) {
                    EXPECT_EQ(listed, std::vector<std::string>{"E0001"}) << label << " range lookup";
                }
            }
            ExpectTablesIntact(before, CountRows(*c), {}, label);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, FragmentInjection, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace injection
