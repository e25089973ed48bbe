// The benefit claims block: service, band and proration of the entitlement,
// the override, claims taken in the claim year, its failure paths, the
// pay-code sick row, and a payslip with the block that still fits one page.

#include "report/blocks/ClaimsBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/blocks/PayslipBlocks.h"
#include "report/engine/BandContext.h"
#include "report/engine/PageSink.h"
#include "report/engine/ReportLayout.h"
#include "report/engine/RowView.h"
#include "report/payslip/PayslipLayout.h"
#include "report/payslip/ReportSettings.h"
#include "report/prepare/ReportPreparation.h"
#include "run/RunParameters.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"
#include "util/Format.h"
#include "worktable/BuildPayslipLines.h"

namespace report {
namespace {

using Kind = ui::ScriptedUserInterface::EventKind;

// Tests of the benefit claims block. ServiceFraction is checked on its own, as a pure function
// over a table of cases. The ClaimsTest fixture runs once for each available database engine. Each
// test there writes the claim tables first, sets the session period, and only then builds a
// ClaimsBlock and reads its figures or layout captions. A later test can start from empty tables
// only by calling GetParam().Create() again to get a fresh connection.
TEST(ServiceFractionTest, MonthsDaysAndCutOff) {
    // Each case gives a period, hire and leaving dates, a cut-off day, a unit, a proration flag
    // and a site flag, and expects a fraction of a year. For example, hired 10 April with cut-off
    // 15 counts April to December as 9 months, so 9/12. Hired 20 April counts May to December as
    // 8/12. 184 days is 1 July to 31 December. The 367/366 case spans 31 December 2023 through 31
    // December 2024 inclusive.
    struct Case {
        const char* name;
        int periodYear, periodMonth;
        util::Date hired;
        std::optional<util::Date> terminated;
        int cutOff;
        ServiceUnit unit;
        bool prorate;
        bool yearOf365Days;
        double expected;
    } cases[] = {
        {"hire month counts when hired by the cut-off", 2024, 5, {2024, 4, 10}, {}, 15, ServiceUnit::Months, true,
         false, 9.0 / 12},
        {"hire month left out after the cut-off", 2024, 5, {2024, 4, 20}, {}, 15, ServiceUnit::Months, true, false,
         8.0 / 12},
        {"cut-off 50 counts as 15", 2024, 5, {2024, 4, 20}, {}, 50, ServiceUnit::Months, true, false, 8.0 / 12},
        {"no cut-off: the hire month always counts", 2024, 5, {2024, 4, 20}, {}, 0, ServiceUnit::Months, true, false,
         9.0 / 12},
        {"hired in an earlier year: the whole year", 2024, 5, {2019, 8, 1}, {}, 15, ServiceUnit::Months, true, false,
         1.0},
        {"leaving on or before the cut-off drops that month", 2024, 5, {2019, 8, 1}, util::Date{2024, 9, 10}, 15,
         ServiceUnit::Months, true, false, 8.0 / 12},
        {"to the period's month", 2024, 5, {2022, 6, 1}, {}, 15, ServiceUnit::None, false, false, 2.0},
        {"termination in the period's year ends the count", 2024, 5, {2022, 6, 1}, util::Date{2024, 3, 31}, 15,
         ServiceUnit::None, false, false, 22.0 / 12},
        {"termination in a later year does not", 2024, 5, {2022, 6, 1}, util::Date{2025, 3, 31}, 15,
         ServiceUnit::None, false, false, 2.0},
        {"hired after the period: never negative", 2024, 5, {2025, 1, 1}, {}, 15, ServiceUnit::None, false, false,
         0.0},
        {"days of a common year", 2023, 11, {2023, 7, 1}, {}, 15, ServiceUnit::Days, true, false, 184.0 / 365},
        {"days of a leap year", 2024, 11, {2024, 7, 1}, {}, 15, ServiceUnit::Days, true, false, 184.0 / 366},
        {"a site that counts 365 days in a leap year", 2024, 11, {2024, 7, 1}, {}, 15, ServiceUnit::Days, true, true,
         184.0 / 365},
        {"days since hiring without proration", 2024, 11, {2023, 12, 31}, {}, 15, ServiceUnit::Days, false, false,
         367.0 / 366},
    };
    // The case name is streamed into each expectation, so a failure reports which row of the table
    // broke.
    for (const Case& c : cases) {
        // The fields are given in ServiceInput's own order. The unit and proration flag are passed
        // to ServiceFraction separately, not inside the input.
        ServiceInput in{c.periodYear, c.periodMonth, c.hired, c.terminated, c.cutOff, c.yearOf365Days};
        EXPECT_DOUBLE_EQ(ServiceFraction(in, c.unit, c.prorate), c.expected) << c.name;
    }
}

// ---- the block on a real database ------------------------------------------

class ClaimsTest : public ::testing::TestWithParam<testsupport::EngineCase> {
protected:
    // The connection comes from the engine parameter, so every test gets a new database. Only
    // claim slots 1 and 3 are set. Slot 2 stays empty, which is why the second claim row comes out
    // blank with zero amounts.
    void SetUp() override {
        c = GetParam().Create();
        session = testsupport::StandardSession();
        settings.Claim1 = "MED1";
        settings.Claim3 = "FLEX";
    }

    // Schemes, bands, the claim calendar of 2023 and 2024 and E001's claims.
    void WriteClaimTables(const std::string& prorateMedical, bool withFirstClaimPeriod = true) {
        // All rows go through the fixture's stated-row writer on the current connection.
        testsupport::PayrollFixture f(*c);
        auto& rows = f.Stated();
        // Both claim years get the proration method and a claim calendar running 1 January to 31
        // December. Their cut-off day is 15, which decides whether the month of hiring counts.
        for (const char* year : {"2023", "2024"}) {
            rows.Row("PAYPARA1", {{"YEAR", year}, {"PRORATE_MEDICAL", prorateMedical}});
            rows.Row("LEAVESET", {{"PERIOD", year},
                                  {"START_DATE", std::string(year) + "-01-01"},
                                  {"END_DATE", std::string(year) + "-12-31"},
                                  {"CUT_OFF_DATE", 15},
                                  {"PRORATE_METHOD", "M"}});
        }
        struct Period {
            const char* period;
            int year;
            const char* start;
            const char* end;
        };
        // The May 2024 claim period ends on 20 May. A claim dated 25 May therefore falls outside
        // the window used for that period.
        std::vector<Period> periods = {{"202301", 2023, "2023-01-01", "2023-01-31"},
                                       {"202311", 2023, "2023-11-01", "2023-11-30"},
                                       {"202405", 2024, "2024-05-01", "2024-05-20"},  // closes early
                                       {"202411", 2024, "2024-11-01", "2024-11-30"}};
        // Leaving out the January period of 2024 is what makes FailurePaths stop the print with
        // the missing CLAIM pay-group error.
        if (withFirstClaimPeriod) periods.push_back({"202401", 2024, "2024-01-01", "2024-01-31"});
        for (const Period& p : periods) {
            rows.Row("PGRP_TRX", {{"PAY_GROUP", "CLAIM"}, {"YEAR", p.year}, {"PERIOD", p.period},
                                  {"START_DATE", p.start}, {"END_DATE", p.end}});
        }
        // A monthly pay group's January must not stand in for the claim year's.
        rows.Row("PGRP_TRX", {{"PAY_GROUP", "MTHLY"}, {"YEAR", 2024}, {"PERIOD", "202401"},
                              {"START_DATE", "2023-12-01"}, {"END_DATE", "2024-01-31"}});

        // TRNNO ties each scheme and claim code pair to its band rows in MEDTBL. STD is used with
        // both MED1 and FLEX; DAYS is used with MED1 only.
        rows.Row("MEDSCH", {{"SCHEME_CODE", "STD"}, {"CLAIM_CODE", "MED1"}, {"SUBCLAIM", ""}, {"CLAIMTYPE", "A"},
                            {"TRNNO", 1}});
        rows.Row("MEDSCH", {{"SCHEME_CODE", "STD"}, {"CLAIM_CODE", "FLEX"}, {"SUBCLAIM", ""}, {"CLAIMTYPE", "A"},
                            {"TRNNO", 2}});
        rows.Row("MEDSCH", {{"SCHEME_CODE", "DAYS"}, {"CLAIM_CODE", "MED1"}, {"SUBCLAIM", ""}, {"CLAIMTYPE", "A"},
                            {"TRNNO", 3}});
        // Bands are ranges of service years with a maximum claim each. STD/MED1 pays 1000 up to 1
        // year, 1200 from 1.01 to 2, and 1500 above that. Service of exactly 2.0 years, hired 1
        // June 2022 with a May 2024 period, stays in the 1200 band. FLEX and DAYS have a single
        // band each, paying 300 and 500.
        struct BandRow {
            int trnno, id;
            const char* from;
            const char* to;
            const char* max;
        } bands[] = {{1, 1, "0", "1", "1000"}, {1, 2, "1.01", "2", "1200"}, {1, 3, "2.01", "99", "1500"},
                     {2, 1, "0", "99", "300"},  {3, 1, "0", "99", "500"}};
        for (const BandRow& b : bands) {
            rows.Row("MEDTBL", {{"TRNNO", b.trnno}, {"ID", b.id}, {"FROM", b.from}, {"TO", b.to}, {"MAX_CLAIM", b.max}});
        }

        // Only a MED-category code supplies a description. FLEX is stored as DEP, so its row shows
        // the code itself.
        rows.Row("CODE", {{"CODE", "MED1"}, {"CATEGORY", "MED"}, {"DESC", "Outpatient medical"}});
        rows.Row("CODE", {{"CODE", "FLEX"}, {"CATEGORY", "DEP"}, {"DESC", "Not a claim code"}});

        // For E001 in May 2024, only the 5 January and 20 May MED1 claims count toward MED1,
        // giving 150, and FLEX gets 25. The other rows are excluded by date, by approval, or by
        // belonging to E002.
        struct Claim {
            const char* emp;
            const char* code;
            const char* date;
            const char* amount;
            bool approved;
        } claims[] = {
            {"E001", "MED1", "2024-01-05", "100", true},  {"E001", "MED1", "2024-05-20", "50", true},
            {"E001", "MED1", "2024-05-25", "70", true},   // after the claim period's end
            {"E001", "MED1", "2023-12-31", "40", true},   // before the claim year
            {"E001", "MED1", "2024-03-01", "30", false},  // not approved
            {"E002", "MED1", "2024-02-01", "500", true},  {"E001", "FLEX", "2024-02-02", "25", true},
        };
        for (const Claim& m : claims) {
            rows.Row("MEDICAL", {{"EMPCODE", m.emp}, {"MEDICAL_CODE", m.code}, {"MEDICAL_DATE", m.date},
                                 {"EMPLOYER_AMOUNT", m.amount}, {"CLAIM_APPROVED", demo::Value::Logical(m.approved)}});
        }
    }

    // The override is always written for E001, so other employees keep their computed entitlement.
    void Override(const std::string& year, const std::string& code, const std::string& entitle) {
        testsupport::PayrollFixture f(*c);
        f.Stated().Row("EMPCLAIM", {{"EMPCODE", "E001"}, {"YEAR", year}, {"MEDICAL_CODE", code}, {"ENTITLE", entitle}});
    }

    // Only the first three columns get values, leaving the termination date unset. The hire date
    // must be a valid ISO date, because the parsed result is dereferenced without a check.
    static RowView ReportRow(const std::string& scheme, const std::string& hired) {
        RowView row;
        row.Bind(std::make_shared<ColumnSet>(
            std::vector<std::string>{"EMP_NO", "BENEFIT_SCHEME", "HIRED_DATE", "TERMINATION_DATE"}));
        row.Values()[0] = std::string("E001");
        row.Values()[1] = scheme;
        row.Values()[2] = *util::ParseIsoDate(hired);
        return row;
    }

    // Fills the block and returns its twelve captions, row by row.
    std::vector<std::string> Fill(const RowView& row, bool countingPass = false) {
        // A new block and a fresh payslip layout are made on each call. The countingPass flag on
        // the band is how the test tells a counting pass from a printing pass.
        ClaimsBlock block({*c, session, parameters, ui});
        ReportLayout layout = MakePayslipLayout();
        BandContext band(layout);
        band.countingPass = countingPass;
        block.FillClaimRegion(layout, row, settings, band);
        std::vector<std::string> shown;
        // The captions come back as description, entitlement, taken and balance for rows 1, 2 and
        // 3. So index 1 is row 1's entitlement.
        for (const char* n : {"1", "2", "3"}) {
            for (const char* id : {"plbl_Claim", "plblENT", "plblTAKEN", "plblBAL"}) {
                shown.push_back(layout.Element(std::string(id) + n).caption);
            }
        }
        return shown;
    }

    std::unique_ptr<db::Connection> c;
    host::TSessionContext session;
    run::RunParameters parameters;
    ui::ScriptedUserInterface ui;
    ReportSettings settings;
};

// Each case rebuilds the tables on a new connection, so no overrides or rows carry over from
// earlier cases. Worked values: T gives 8/12 of 1000, which is 666.67. C gives 184/365 of 500,
// which is 252.05, cut to whole dollars as 252.00. D in 2024 gives 184/366 of 500, which is
// 251.37.
TEST_P(ClaimsTest, EntitlementByBandProrationAndOverride) {
    struct Case {
        const char* name;
        const char* method;
        const char* period;
        const char* scheme;
        const char* hired;
        const char* overrideAmount;  // EMPCLAIM of the period's year, or nullptr
        bool yearOf365Days;
        const char* expected;
    } cases[] = {
        {"T: hired 10 April, April counts: 9/12 of 1000", "T", "202405", "STD", "2024-04-10", nullptr, false,
         "750.00"},
        {"T: hired 20 April, April does not count: 8/12", "T", "202405", "STD", "2024-04-20", nullptr, false,
         "666.67"},
        {"S: 8/12 to the cent", "S", "202405", "STD", "2024-04-20", nullptr, false, "666.67"},
        {"any other method: no proration", "N", "202405", "STD", "2024-04-20", nullptr, false, "1000.00"},
        {"C: 184/365 of 500 is 252.05, whole dollars", "C", "202311", "DAYS", "2023-07-01", nullptr, false, "252.00"},
        {"D: the same to the cent", "D", "202311", "DAYS", "2023-07-01", nullptr, false, "252.05"},
        {"D in a leap year: over 366 days", "D", "202411", "DAYS", "2024-07-01", nullptr, false, "251.37"},
        {"D in a leap year, 365-day site", "D", "202411", "DAYS", "2024-07-01", nullptr, true, "252.05"},
        {"service exactly a band's upper end stays in that band", "T", "202405", "STD", "2022-06-01", nullptr, false,
         "1200.00"},
        {"override replaces the prorated value, even when larger", "T", "202405", "STD", "2024-04-10", "5000", false,
         "5000.00"},
        {"override of another year does not apply", "T", "202405", "STD", "2024-04-10", nullptr, false, "750.00"},
        {"no scheme row: 0, unless overridden", "T", "202405", "NONE", "2024-04-10", "80", false, "80.00"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c = GetParam().Create();
        WriteClaimTables(k.method);
        // The override year is the period's first four characters, so "202405" gives "2024".
        if (k.overrideAmount) Override(std::string(k.period).substr(0, 4), "MED1", k.overrideAmount);
        // A 2022 override for the same code is written in every case, to show that an override
        // from another year is never picked up.
        Override("2022", "MED1", "9999");
        // The period and the site's 365-day flag are set before the block is built, and the
        // entitlement is read straight from ClaimEntitlement.
        session.Period = k.period;
        session.Site.ServiceYearOf365Days = k.yearOf365Days;
        ClaimsBlock block({*c, session, parameters, ui});
        EXPECT_EQ(util::FormatNumber("0.00", block.ClaimEntitlement("MED1", ReportRow(k.scheme, k.hired))),
                  k.expected);
    }
}

// Row 1 has a balance of 750 minus 150, which is 600. FLEX's single 300 band is prorated by 9/12
// to 225, and after the 25 claimed its balance is 200. No message is expected on this path.
TEST_P(ClaimsTest, RowsShowEntitlementTakenAndBalance) {
    WriteClaimTables("T");
    const std::vector<std::string> expected = {
        // Approved claims from the claim year's first day to the end of the
        // May claim period (20 May): 100 + 50.
        "Outpatient medical", "750.00", "150.00", "600.00",
        // No second code: blank description, zero amounts.
        "", "0.00", "0.00", "0.00",
        // A code without a MED description shows itself.
        "FLEX", "225.00", "25.00", "200.00",
    };
    EXPECT_EQ(Fill(ReportRow("STD", "2024-04-10")), expected);
    EXPECT_TRUE(ui.Texts(Kind::Message).empty());
}

// Claims and overrides are read for a batch of the employees printed next;
// each employee still shows its own.
TEST_P(ClaimsTest, BatchOfEmployeesShowsEachOwnFigures) {
    // Only E001 gets the 900 override. E002 and E003 keep the prorated 750.
    WriteClaimTables("T");
    Override("2024", "MED1", "900");  // E001's only
    EmployeeWindow window;
    // The window's source ignores its index and always names E002 and E003 as the employees
    // printed next.
    window.SetSource([](std::size_t) { return std::vector<std::string>{"E002", "E003"}; });
    ClaimsBlock block({*c, session, parameters, ui});
    block.UseEmployeeWindow(window);
    ReportLayout layout = MakePayslipLayout();
    BandContext band(layout);
    // Every fill reuses the same block and layout, changing only the employee number on the row.
    // The three captions read back are row 1's entitlement and taken, and row 3's taken.
    auto shown = [&](const std::string& empNo) {
        RowView row = ReportRow("STD", "2024-04-10");
        row.Values()[0] = empNo;
        block.FillClaimRegion(layout, row, settings, band);
        return std::vector<std::string>{layout.Element("plblENT1").caption, layout.Element("plblTAKEN1").caption,
                                        layout.Element("plblTAKEN3").caption};
    };
    EXPECT_EQ(shown("E001"), (std::vector<std::string>{"900.00", "150.00", "25.00"}));
    EXPECT_EQ(shown("E002"), (std::vector<std::string>{"750.00", "500.00", "0.00"}));
    EXPECT_EQ(shown("E003"), (std::vector<std::string>{"750.00", "0.00", "0.00"}));
    // Asking for E001 again after the others shows that its override and claims are still its own
    // once other employees have been filled.
    EXPECT_EQ(shown("E001"), (std::vector<std::string>{"900.00", "150.00", "25.00"}));
}

TEST_P(ClaimsTest, FailurePaths) {
    // No claim period for January of the year: the print stops.
    WriteClaimTables("T", false);
    // The inner catch checks the exact message and then rethrows, so EXPECT_THROW still sees the
    // runtime_error.
    EXPECT_THROW(
        {
            try {
                Fill(ReportRow("STD", "2024-04-10"));
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Undefined [CLAIM] Pay-group. Please create the CLAIM pay group!");
                throw;
            }
        },
        std::runtime_error);

    // No company row for the year: a message per employee (once, not in the
    // counting pass), and the entitlement is not prorated.
    c = GetParam().Create();
    // The second half needs fresh tables with January present, on a new connection, for the
    // November 2024 period.
    WriteClaimTables("T");
    session.Period = "202411";
    // Removing the 2024 company row takes away both the proration method and the company profile
    // for the year.
    c->Execute("DELETE FROM PAYPARA1 WHERE \"YEAR\"=:YEAR", {db::Param::Text("YEAR", "2024")});
    // This counting-pass fill is expected to raise no message.
    Fill(ReportRow("STD", "2024-04-10"), true);
    EXPECT_TRUE(ui.Texts(Kind::Message).empty());
    // This printing pass is expected to raise exactly one message, and to show the unprorated 1000
    // band value.
    std::vector<std::string> shown = Fill(ReportRow("STD", "2024-04-10"));
    EXPECT_EQ(shown[1], "1000.00");
    EXPECT_EQ(ui.Texts(Kind::Message), std::vector<std::string>{"Unable to define the Company profile!"});
}

TEST_P(ClaimsTest, SickRowFromPayCode) {
    testsupport::PayrollFixture f(*c);
    struct Entry {
        const char* period;
        const char* code;
        const char* amount;
    } entries[] = {{"202312", "SICKPAY", "400"}, {"202401", "SICKPAY", "100"}, {"202403", "SICKPAY", "50"},
                   {"202405", "SICKPAY", "30"},  {"202406", "SICKPAY", "999"}, {"202405", "OTHER", "7"}};
    // NO numbers the rows 1 to 6 in order, so each transaction gets its own number.
    int no = 0;
    for (const Entry& e : entries) {
        f.Stated().Row("P_DTRXAW", {{"PERIOD", e.period}, {"CYCLE", "E"}, {"EMPCODE", "E001"},
                                    {"ALLW_DED_CODE", e.code}, {"NO", ++no}, {"AMOUNT", e.amount}});
    }
    f.Stated().Row("CODE", {{"CODE", "SICKPAY"}, {"CATEGORY", "MED"}, {"DESC", "Sick pay"}});
    session.Period = "202405";
    session.PayCode1 = "SICKPAY";

    ClaimsBlock block({*c, session, parameters, ui});
    ReportLayout layout = MakePayslipLayout();
    block.FillSickRow(layout, ReportRow("STD", "2020-01-02"));
    // Year to date adds the SICKPAY amounts from January to May 2024, 100, 50 and 30, to make 180.
    // This leaves out December 2023, June 2024, and the OTHER code.
    EXPECT_EQ(layout.Element("LabelSICKYTD").caption, "180.00");  // January to May of the year
    EXPECT_EQ(layout.Element("LabelSICKCUR").caption, "30.00");
    EXPECT_EQ(layout.Element("LabelSICKBAL").caption, "0.00");
    EXPECT_EQ(layout.Element("plblSICK").caption, "Sick pay");

    // A pay code without a MED description leaves no caption of its own.
    session.PayCode1 = "OTHER";
    // The layout is reused from the first fill. The empty caption expected below shows that this
    // fill replaces the earlier "Sick pay" text.
    ClaimsBlock other({*c, session, parameters, ui});
    other.FillSickRow(layout, ReportRow("STD", "2020-01-02"));
    EXPECT_EQ(layout.Element("LabelSICKCUR").caption, "7.00");
    EXPECT_EQ(layout.Element("plblSICK").caption, "");
}

// A full payslip of 17 lines with the leave rows and the claims block on:
// one page, with the blocks filled through the group footer.
TEST_P(ClaimsTest, SeventeenLinesAndTheClaimsBlockFitOnePage) {
    // Basic pay plus sixteen allowances gives the 17 lines that are counted in PAYSLIP for the
    // session's user.
    testsupport::PayrollFixture f(*c);
    f.Company("2024", "Acme Pte Ltd");
    f.Employee("E001").Name("Tan Ah Kow");
    f.Custom("PAYSLIP", "CLAIM1", "MEDICAL", "PAYSLIP");
    auto& pay = f.Payroll("202405", "E", "E001").Basic("3000");
    for (int i = 1; i <= 16; ++i) pay.Allowance("AL" + std::to_string(100 + i), "10");
    // TXBALANCE 11 is the annual leave balance expected later as "11.00" on the page.
    f.Row("EMP_LVTX", {{"FIN_PERIOD", "2024"}, {"EMPCODE", "E001"}, {"LEAVE_CODE", "ANNU"}, {"YEAR", "2024"},
                       {"MONTH", "05"}, {"TXTAKE", "3"}, {"TXBALANCE", "11"}});
    f.Write();

    run::RunParameters run;
    // The employee range E000 to E999 takes in E001. The annual leave and sick checkboxes turn on
    // the leave rows.
    run.wwDBLookupComboDlg1 = "E000";
    run.wwDBLookupComboDlg2 = "E999";
    run.wwCheckBoxAnnu = true;
    run.wwCheckBoxSick = true;
    ASSERT_TRUE(worktable::BuildPayslipLines(*c, session, run, ui));
    db::Cursor lines = c->Query("SELECT COUNT(*) AS N FROM PAYSLIP WHERE USERID=:USERID",
                                {db::Param::Text("USERID", session.UserId)});
    ASSERT_TRUE(lines.Next());
    ASSERT_EQ(lines.Int("N"), 17);

    PayslipBlocks blocks({*c, session, run, ui});
    PageCollector pages;
    // PayslipBlocks is passed so that the claims and leave blocks are filled while the preview
    // runs. The test then expects a single page.
    PreviewResult result = PreviewPayslips(*c, session, run, ui, pages, {}, &blocks);
    ASSERT_EQ(result.pages, 1);
    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_TRUE(pages.pages[0].HasText("Claim Description"));
    EXPECT_NE(pages.pages[0].FindText("plblENT1"), nullptr);
    const TextRun* annualLeave = pages.pages[0].FindText("LabelANNUBAL");
    ASSERT_NE(annualLeave, nullptr);
    EXPECT_EQ(annualLeave->text, "11.00");
}

// Every ClaimsTest test runs once per engine from AvailableEngines, each named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, ClaimsTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace report
