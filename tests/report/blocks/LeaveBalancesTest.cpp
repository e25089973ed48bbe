// The leave rows of the group footer: which ledger row a period reads, on
// calendar and anniversary leave years, and the year-end and hours variants.

#include "report/blocks/LeaveBalances.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "report/engine/ReportLayout.h"
#include "report/engine/RowView.h"
#include "report/payslip/PayslipLayout.h"
#include "run/RunParameters.h"
#include "support/PayrollFixture.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"

namespace report {
namespace {

// LeaveMonthIndex counts months as (period year - start year) x 12 + period month - start month +
// 1 and prints them with at least two digits. For example, May 2024 from a July 2023 start gives
// 12 + 5 - 7 + 1 = 11, and April 2026 from January 2024 gives 24 + 4 - 1 + 1 = 28. One month early
// gives 0, and two months early gives -1, which comes out as 65535.
TEST(LeaveMonthIndexTest, CountsMonthsFromTheLeaveYearsStart) {
    struct Case {
        const char* name;
        int periodYear, periodMonth, startYear, startMonth;
        const char* expected;
    } cases[] = {
        {"calendar year, May is the fifth month", 2024, 5, 2024, 1, "05"},
        {"first month", 2024, 1, 2024, 1, "01"},
        {"anniversary in July, May of the next year", 2024, 5, 2023, 7, "11"},
        {"anniversary month itself", 2024, 7, 2024, 7, "01"},
        {"two digits without padding", 2024, 12, 2024, 1, "12"},
        {"month before the start", 2024, 6, 2024, 7, "00"},
        {"earlier still wraps as 16 bits", 2024, 5, 2024, 7, "65535"},
        {"a later leave year's count runs on", 2026, 4, 2024, 1, "28"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeaveMonthIndex(c.periodYear, c.periodMonth, c.startYear, c.startMonth), c.expected) << c.name;
    }
}

// The cases are ordered so that an earlier rule shadows a later one. A hire in July 2024 with a
// May period would give 2023 under the anniversary-still-ahead rule, but the hired-this-year rule
// returns 2024 first. A January hire in an earlier year is also this year's.
TEST(AnniversaryYearTest, FirstMatchingRuleDecides) {
    struct Case {
        const char* name;
        util::Date hired;
        int periodMonth;
        int expected;
    } cases[] = {
        {"hired this year", {2024, 7, 15}, 5, 2024},
        {"hired in January of an earlier year", {2015, 1, 20}, 5, 2024},
        {"anniversary still ahead: last year's", {2015, 7, 15}, 5, 2023},
        {"anniversary month reached", {2015, 7, 15}, 7, 2024},
        {"anniversary passed", {2015, 3, 1}, 5, 2024},
    };
    for (const Case& c : cases) EXPECT_EQ(AnniversaryYear(2024, c.periodMonth, c.hired), c.expected) << c.name;
}

// Hours are divided by eight, and the fraction of a day is then chosen. Below .49 it drops, from
// .49 to below .5 it stays at two decimals, and from .5 up it becomes a half day. Empty or blank
// text gives a bare 0 without decimals.
TEST(HoursToDaysTest, WholeOrHalfDaysOfEightHours) {
    struct Case {
        const char* hours;
        const char* expected;
        const char* why;
    } cases[] = {
        {"12", "1.50", "1.5 days exactly"},
        {"11", "1.00", "1.375: a fraction below .49 drops"},
        {"15.9", "1.50", "1.9875: .5 and above becomes a half day"},
        {"16", "2.00", "whole days stay"},
        {"3.95", "0.49", "0.49375: from .49 to below .5 stays as it is"},
        {"", "0", "empty text"},
        {"  ", "0", "blank text"},
    };
    for (const Case& c : cases) EXPECT_EQ(HoursToDays(c.hours), c.expected) << c.why;
}

TEST(LeaveYearTest, CalendarRowAndAnniversaryMethods) {
    // There are two leave-year rows: 2023 on the calendar basis M and 2024 on the anniversary
    // basis A, each spanning its calendar year.
    const std::vector<LeaveYearRow> calendar = {
        {"2023", util::Date{2023, 1, 1}, util::Date{2023, 12, 31}, "M", 15},
        {"2024", util::Date{2024, 1, 1}, util::Date{2024, 12, 31}, "A", 15},
    };
    // May 2023 lies within the 2023 row's start and end dates, so both the code and the row come
    // from that row.
    LeaveYear covered = LeaveYearOf(calendar, 2023, 5);
    EXPECT_EQ(covered.code, "2023");
    ASSERT_NE(covered.row, nullptr);
    EXPECT_EQ(covered.row->period, "2023");

    // Past the calendar: no code, but the last row still decides the basis.
    LeaveYear beyond = LeaveYearOf(calendar, 2025, 3);
    EXPECT_EQ(beyond.code, "");
    ASSERT_NE(beyond.row, nullptr);
    EXPECT_EQ(beyond.row->period, "2024");

    // With no rows at all there is nothing to fall back on, so the row pointer is null.
    EXPECT_EQ(LeaveYearOf({}, 2024, 5).row, nullptr);

    // Only the exact method texts A, Z and B select the hire anniversary. The lowercase a shows
    // that the check is case-sensitive, and an empty method counts as calendar.
    for (const char* method : {"A", "Z", "B"}) EXPECT_TRUE(UsesHireAnniversary({"2024", {}, {}, method, 0})) << method;
    for (const char* method : {"M", "", "a", "C"}) EXPECT_FALSE(UsesHireAnniversary({"2024", {}, {}, method, 0})) << method;
}

// ---- the six captions on a real ledger ------------------------------------

struct Ledger {
    // Each field is EMP_LVTX text. The take and balance are year-to-date figures at the end of the
    // month, and finPeriod also fills the YEAR column.
    const char* finPeriod;
    const char* leaveCode;
    const char* month;
    const char* take;
    const char* balance;
    const char* entitle;
};

// Each scenario gets its own database, which holds one 2024 LEAVESET row when a method is given,
// the ledger rows for E001, and an optional basis for ANNU.
struct Scenario {
    const char* name;
    const char* period;
    const char* hired;
    const char* method;  // LEAVESET.PRORATE_METHOD of the one leave year 2024; nullptr: no calendar
    std::vector<Ledger> ledger;
    // The yearEnd flag becomes Site.LeaveFromYearEnd, and the hours flag becomes
    // Site.LeaveInHours.
    bool yearEnd = false;
    bool hours = false;
    // ANNU taken in the year, in the month, balance; then SICK the same.
    std::vector<std::string> expected;
    const char* annualBasis = nullptr;  // the ANNU code's own year basis (CODE LEA VAR_BUDGET)
};

// ANNU's month figure is the difference from the previous month's row. May shows 4.5 taken minus
// April's 3 = 1.5, with a balance of 9.5.
const Ledger kCalendarYear[] = {
    {"2024", "ANNU", "01", "1", "13", "14"}, {"2024", "ANNU", "04", "3", "11", "14"},
    {"2024", "ANNU", "05", "4.5", "9.5", "14"}, {"2024", "SICK", "05", "2", "12", "14"},
    {"2024", "ANNU", "12", "10", "4", "14"},
};

std::vector<Scenario> Scenarios() {
    const std::vector<Ledger> calendar(std::begin(kCalendarYear), std::end(kCalendarYear));
    // Anniversary years of an employee hired on 15 July 2015: 2023 runs from July 2023.
    const std::vector<Ledger> anniversary = {
        {"2023", "ANNU", "10", "6", "8", "14"}, {"2023", "ANNU", "11", "7", "7", "14"},
        {"2024", "ANNU", "01", "1.5", "12.5", "14"}, {"2024", "ANNU", "11", "99", "99", "99"},
    };
    // On the anniversary basis, May 2024 is index 11 of the leave year starting July 2023, so the
    // 2023 row for month 11 is read: 7 taken, 7 - 6 = 1 in the month. In the hours scenario, 12
    // hours = 1.50 days, the month is 12 - 4 = 8 hours = 1.00, and a balance of 15.9 gives 1.9875
    // and so 1.50.
    return {
        {"May of a calendar year: the month is May less April",
         "202405", "2015-07-15", "M", calendar, false, false,
         {"4.50", "1.50", "9.50",
          // SICK's May row is the first of its key (ANNU's December row
          // comes before it), so the month shows the cumulative figure.
          "2.00", "2.00", "12.00"}},
        {"January: the month is the cumulative figure", "202401", "2015-07-15", "M", calendar, false, false,
         {"1.00", "1.00", "13.00", "0.00", "0.00", "0.00"}},
        {"anniversary basis, May: last year's eleventh month", "202405", "2015-07-15", "A", anniversary, false, false,
         {"7.00", "1.00", "7.00", "0.00", "0.00", "0.00"}},
        {"anniversary basis, July: this year's first month", "202407", "2015-07-15", "Z", anniversary, false, false,
         {"1.50", "1.50", "12.50", "0.00", "0.00", "0.00"}},
        {"hired the month after the period: index 00", "202405", "2024-06-10", "A",
         {{"2024", "ANNU", "01", "5", "5", "5"}}, false, false,
         {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
        {"hired later in the period's year: wrapped index", "202403", "2024-06-10", "B",
         {{"2024", "ANNU", "01", "5", "5", "5"}}, false, false,
         {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
        {"year-end site: month 12, the month column shows the entitlement", "202405", "2015-07-15", "M", calendar,
         true, false, {"10.00", "14.00", "4.00", "0.00", "0.00", "0.00"}},
        {"hours site: eight-hour days, whole or half",
         "202405", "2015-07-15", "M",
         {{"2024", "ANNU", "04", "4", "20", "40"}, {"2024", "ANNU", "05", "12", "15.9", "40"}}, false, true,
         {"1.50", "1.00", "1.50", "0.00", "0.00", "0.00"}},
        {"no leave year covers the period", "202505", "2015-07-15", "M",
         {{"2025", "ANNU", "05", "4", "4", "4"}, {"", "ANNU", "05", "4", "4", "4"}}, false, false,
         {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
        {"no leave calendar at all", "202405", "2015-07-15", nullptr, calendar, false, false,
         {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
        // A leave code's own basis wins over the leave year's, for that code only.
        {"annual leave on the anniversary in a calendar year", "202405", "2015-07-15", "M", anniversary, false, false,
         {"7.00", "1.00", "7.00", "0.00", "0.00", "0.00"}, "A"},
        {"annual leave on the calendar in an anniversary year", "202405", "2015-07-15", "A", calendar, false, false,
         // SICK keeps the anniversary basis: its 2023 year has no row.
         {"4.50", "1.50", "9.50", "0.00", "0.00", "0.00"}, "C"},
    };
}

class LeaveRowsTest : public ::testing::TestWithParam<testsupport::EngineCase> {};

RowView ReportRow(const std::string& empNo, const std::string& hired) {
    RowView row;
    row.Bind(std::make_shared<ColumnSet>(std::vector<std::string>{"EMP_NO", "HIRED_DATE"}));
    row.Values()[0] = empNo;
    row.Values()[1] = *util::ParseIsoDate(hired);
    return row;
}

// Each scenario creates a fresh database from the engine case, so no LEAVESET, ledger or CODE row
// carries over from the previous scenario.
TEST_P(LeaveRowsTest, CaptionsComeFromThePeriodsLedgerRow) {
    for (const Scenario& s : Scenarios()) {
        SCOPED_TRACE(s.name);
        auto c = GetParam().Create();
        testsupport::PayrollFixture f(*c);
        // Without a method there is no LEAVESET row, and the expected captions are then all zero.
        if (s.method) {
            f.Stated().Row("LEAVESET", {{"PERIOD", "2024"},
                                        {"START_DATE", "2024-01-01"},
                                        {"END_DATE", "2024-12-31"},
                                        {"CUT_OFF_DATE", 15},
                                        {"PRORATE_METHOD", s.method}});
        }
        for (const Ledger& l : s.ledger) {
            f.Stated().Row("EMP_LVTX", {{"FIN_PERIOD", l.finPeriod},
                                        {"EMPCODE", "E001"},
                                        {"LEAVE_CODE", l.leaveCode},
                                        {"YEAR", l.finPeriod},
                                        {"MONTH", l.month},
                                        {"TXTAKE", l.take},
                                        {"TXBALANCE", l.balance},
                                        {"TXENTITLE", l.entitle}});
        }
        // A CODE row of category LEA names ANNU's own year basis in VAR_BUDGET; SICK has no such
        // row.
        if (s.annualBasis)
            f.Stated().Row("CODE", {{"CODE", "ANNU"}, {"CATEGORY", "LEA"}, {"DESC", "Annual Leave"},
                                    {"VAR_BUDGET", s.annualBasis}});
        // Another employee's row must not stand in for E001's April.
        f.Stated().Row("EMP_LVTX", {{"FIN_PERIOD", "2024"}, {"EMPCODE", "E000"}, {"LEAVE_CODE", "SICK"},
                                    {"YEAR", "2024"}, {"MONTH", "04"}, {"TXTAKE", "50"}});

        // The period and the site flags are set before the session is handed to LeaveBalances,
        // because the block reads them through its context.
        host::TSessionContext session = testsupport::StandardSession();
        session.Period = s.period;
        session.Site.LeaveFromYearEnd = s.yearEnd;
        session.Site.LeaveInHours = s.hours;
        run::RunParameters parameters;
        ui::ScriptedUserInterface ui;
        LeaveBalances leave({*c, session, parameters, ui});
        // Open comes before the employee window and FillLeaveRows.
        leave.Open();
        // E000 is printed next, so its ledger is read in the same batch.
        EmployeeWindow window;
        // The source returns E000 for every index, so E000's SICK April row of 50 is read in the
        // same batch. The expected zeros for SICK show that the row is not taken for E001.
        window.SetSource([](std::size_t) { return std::vector<std::string>{"E000"}; });
        leave.UseEmployeeWindow(window);
        ReportLayout layout = MakePayslipLayout();
        // The captions are written into the layout's elements. The row carries only EMP_NO and the
        // hired date, which is parsed from ISO text and dereferenced, so it must be a valid date.
        leave.FillLeaveRows(layout, ReportRow("E001", s.hired));

        std::vector<std::string> shown;
        for (const char* id :
             {"LabelANNUYTD", "LabelANNUCUR", "LabelANNUBAL", "LabelSICKYTD", "LabelSICKCUR", "LabelSICKBAL"}) {
            shown.push_back(layout.Element(id).caption);
        }
        // The six captions are compared in order: ANNU taken in the year, in the month and the
        // balance, then the same for SICK.
        EXPECT_EQ(shown, s.expected);
    }
}

// The suite runs once for each engine that is available on this machine.
INSTANTIATE_TEST_SUITE_P(Engines, LeaveRowsTest, ::testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace
}  // namespace report
