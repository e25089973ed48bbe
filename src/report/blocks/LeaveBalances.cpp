/*
 * Works out an employee's annual and sick leave figures for the session's period from the EMP_LVTX
 * ledger and puts them into the report's leave labels. Open reads the LEAVESET calendar and each
 * leave code's basis, and is called lazily on first need. LedgerMonthOf turns the period into a
 * ledger year and a month index, counted either from the leave year's start or from the hire
 * anniversary. FillLeaveRows reads a whole employee window at once through the ledger cache, while
 * LeaveFigure queries one employee; both end in FiguresOf and Pick, which choose the figure and
 * convert hours to days where the site keeps leave in hours.
 */
#include "report/blocks/LeaveBalances.h"

#include <algorithm>
#include <cstdint>

#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "report/engine/ReportLayout.h"
#include "report/engine/RowView.h"
#include "util/Format.h"

namespace report {
namespace {

constexpr int kMonthsPerYear = 12;

// For example 999 gives 0999; years of four or more digits are unchanged.
std::string FourDigits(int year) {
    std::string text = std::to_string(year);
    while (text.size() < 4) text.insert(text.begin(), '0');
    return text;
}

}  // namespace

// Accepts only six digits YYYYMM with a month from 1 to 12: 202403 gives 2024 and 3, while 202413
// or 2024-3 give nothing.
std::optional<PeriodMonth> ParsePeriodMonth(const std::string& period) {
    if (period.size() != 6) return std::nullopt;
    for (char ch : period)
        if (ch < '0' || ch > '9') return std::nullopt;
    PeriodMonth p{std::stoi(period.substr(0, 4)), std::stoi(period.substr(4, 2))};
    if (p.month < 1 || p.month > kMonthsPerYear) return std::nullopt;
    return p;
}

std::vector<LeaveYearRow> ReadLeaveCalendar(db::Connection& connection) {
    std::vector<LeaveYearRow> rows;
    db::Cursor cursor = connection.Query(
        "SELECT PERIOD, START_DATE, END_DATE, PRORATE_METHOD, CUT_OFF_DATE FROM LEAVESET ORDER BY PERIOD");
    while (cursor.Next()) {
        LeaveYearRow row;
        row.period = cursor.Text("PERIOD");
        row.start = util::ParseIsoDate(cursor.Text("START_DATE"));
        row.end = util::ParseIsoDate(cursor.Text("END_DATE"));
        row.prorateMethod = cursor.Text("PRORATE_METHOD");
        row.cutOffDay = static_cast<int>(cursor.Int("CUT_OFF_DATE"));
        rows.push_back(std::move(row));
    }
    return rows;
}

LeaveYear LeaveYearOf(const std::vector<LeaveYearRow>& calendar, int periodYear, int periodMonth) {
    const util::Date first{periodYear, periodMonth, 1};
    for (const LeaveYearRow& row : calendar) {
        // Rows without both dates are never matched, though the last row can still serve as the
        // fallback.
        if (row.start && row.end && *row.start <= first && first <= *row.end) return {row.period, &row};
    }
    // With no matching year the code is empty and the row is the calendar's last, so only an
    // anniversary-based code can still get a ledger month. An empty calendar gives no row at all.
    return {{}, calendar.empty() ? nullptr : &calendar.back()};
}

bool UsesHireAnniversary(const LeaveYearRow& row, const std::string& codeBasis) {
    // The code's own basis wins: A forces the hire anniversary and C the calendar year. Any other
    // value defers to the leave year's prorate method.
    if (codeBasis == "A") return true;
    if (codeBasis == "C") return false;
    return row.prorateMethod == "A" || row.prorateMethod == "Z" || row.prorateMethod == "B";
}

std::map<std::string, std::string> ReadLeaveCodeBases(db::Connection& connection) {
    std::map<std::string, std::string> bases;
    db::Cursor rows = connection.Query("SELECT \"CODE\",VAR_BUDGET FROM CODE WHERE CATEGORY=:CATEGORY",
                                       {db::Param::Text("CATEGORY", "LEA")});
    while (rows.Next()) bases[rows.Text(0)] = rows.Text(1);
    return bases;
}

int AnniversaryYear(int periodYear, int periodMonth, const util::Date& hired) {
    // The period's year, or the year before while the anniversary month is still ahead. Hired
    // 2019-08 with period 2024-03 gives 2023; hired in January, or in the period's year, gives
    // 2024.
    if (hired.year == periodYear) return periodYear;
    if (hired.month == 1) return periodYear;
    if (hired.month > periodMonth) return periodYear - 1;
    return periodYear;
}

std::string LeaveMonthIndex(int periodYear, int periodMonth, int startYear, int startMonth) {
    // Counts months from the start month inclusive: period 2024-03 from start 2023-07 gives 9,
    // written as 09.
    const auto index = static_cast<std::uint16_t>(periodYear * kMonthsPerYear + periodMonth - startMonth -
                                                  startYear * kMonthsPerYear + 1);
    std::string text = std::to_string(index);
    return index < 10 ? "0" + text : text;
}

std::string HoursToDays(std::string_view hours) {
    if (hours.find_first_not_of(" \t") == std::string_view::npos) return "0";
    const util::Money days = util::Money::Parse(hours) / 8;
    constexpr std::int64_t kScale = util::Money::kScale;
    const std::int64_t whole = days.Raw() / kScale * kScale;
    const std::int64_t fraction = days.Raw() - whole;
    util::Money result = days;
    // Days are rounded down to a whole or half day. 18 hours is 2.25 days and gives 2.00, 22 hours
    // is 2.75 and gives 2.50, and 20 hours stays 2.50. A fraction from .49 up to just under .50 is
    // kept as it is.
    if (fraction < kScale * 49 / 100) {
        result = util::Money::FromRaw(whole);
    } else if (fraction >= kScale / 2) {
        result = util::Money::FromRaw(whole + kScale / 2);
    }
    return util::FormatNumber("0.00", result);
}

LeaveBalances::LeaveBalances(BlockContext context) : context_(context) {}
LeaveBalances::~LeaveBalances() = default;

void LeaveBalances::Open() {
    // Reopening drops the cached ledger rows, so they are read again against the new calendar.
    ledger_.Clear();
    calendar_ = ReadLeaveCalendar(context_.connection);
    codeBases_ = ReadLeaveCodeBases(context_.connection);
}

void LeaveBalances::FillLeaveRows(ReportLayout& layout, const RowView& row) {
    const std::string employee = row.Text("EMP_NO");
    const std::optional<util::Date> hired = row.Date("HIRED_DATE");
    struct Row {
        const char* leaveCode;
        const char* taken;
        const char* month;
        const char* balance;
    };
    const Row rows[] = {{"ANNU", "LabelANNUYTD", "LabelANNUCUR", "LabelANNUBAL"},
                        {"SICK", "LabelSICKYTD", "LabelSICKCUR", "LabelSICKBAL"}};
    for (const Row& r : rows) {
        Figures figures;
        // Without a ledger month all figures stay zero, so the labels still show 0.00.
        if (const std::optional<LedgerMonth> at = LedgerMonthOf(r.leaveCode, hired)) {
            // On a cache miss the lambda loads the rows of the whole window. The result can be
            // absent, which is why it is checked below.
            const LedgerRows* ledger = ledger_.Find(employee, window_, [&](const auto& employees, auto& found) {
                ReadLedgerRows(employees, found);
            });
            if (ledger)
                if (auto rows = ledger->find({r.leaveCode, at->year}); rows != ledger->end())
                    figures = FiguresOf(at->month, rows->second);
        }
        layout.Element(r.taken).caption = util::FormatNumber("0.00", Pick(figures, 'X'));
        layout.Element(r.month).caption = util::FormatNumber("0.00", Pick(figures, 'C'));
        layout.Element(r.balance).caption = util::FormatNumber("0.00", Pick(figures, 'Z'));
    }
}

util::Money LeaveBalances::LeaveFigure(const std::string& employee, const std::string& leaveCode, char kind,
                                       const std::optional<util::Date>& hired) {
    return Pick(LedgerFigures(employee, leaveCode, hired), kind);
}

util::Money LeaveBalances::Pick(const Figures& figures, char kind) const {
    // Year-end sites show the entitlement where the month's figure would be.
    if (context_.session.Site.LeaveFromYearEnd && kind == 'C') kind = 'E';
    util::Money figure;
    switch (kind) {
    case 'X': figure = figures.taken; break;
    case 'C': figure = figures.month; break;
    case 'Z': figure = figures.balance; break;
    case 'E': figure = figures.entitlement; break;
    default: break;
    }
    if (context_.session.Site.LeaveInHours) {
        // The figure is rounded to cents as text before the hours-to-days rounding.
        figure = util::Money::Parse(HoursToDays(util::FormatNumber("0.00", figure)));
    }
    return figure;
}

std::optional<LeaveBalances::LedgerMonth> LeaveBalances::LedgerMonthOf(const std::string& leaveCode,
                                                                      const std::optional<util::Date>& hired) {
    const std::optional<PeriodMonth> period = ParsePeriodMonth(context_.session.Period);
    if (!period) return std::nullopt;
    if (!calendar_) Open();
    const LeaveYear leaveYear = LeaveYearOf(*calendar_, period->year, period->month);
    if (!leaveYear.row) return std::nullopt;

    LedgerMonth at;
    at.year = leaveYear.code;
    PeriodMonth start;
    // A leave year without a start date leaves month 0, which yields no ledger month unless the
    // hire anniversary replaces it.
    if (leaveYear.row->start) start = {leaveYear.row->start->year, leaveYear.row->start->month};
    auto basis = codeBases_.find(leaveCode);
    if (UsesHireAnniversary(*leaveYear.row, basis == codeBases_.end() ? std::string() : basis->second)) {
        // Without a hire date there is no anniversary to count from.
        if (!hired) return std::nullopt;
        start = {AnniversaryYear(period->year, period->month, *hired), hired->month};
        // The ledger year then becomes the anniversary year's number instead of the calendar code.
        at.year = FourDigits(start.year);
    }
    if (at.year.empty() || start.month == 0) return std::nullopt;
    at.month = context_.session.Site.LeaveFromYearEnd
                   ? "12"
                   : LeaveMonthIndex(period->year, period->month, start.year, start.month);
    return at;
}

std::vector<std::string> LeaveBalances::LedgerYears() {
    const std::optional<PeriodMonth> period = ParsePeriodMonth(context_.session.Period);
    if (!period) return {};
    if (!calendar_) Open();
    // The calendar code plus the period's year and the year before cover every year LedgerMonthOf
    // can return, since AnniversaryYear gives one of those two.
    return {LeaveYearOf(*calendar_, period->year, period->month).code, FourDigits(period->year),
            FourDigits(period->year - 1)};
}

LeaveBalances::Figures LeaveBalances::FiguresOf(const std::string& month, const std::vector<LedgerRow>& rows) {
    // Rows run newest month first, so this finds the latest month not after the wanted one. This
    // skips later months, which the batch read can include.
    auto at = std::find_if(rows.begin(), rows.end(), [&](const LedgerRow& row) { return row.month <= month; });
    // When the exact month has no row the result is zeros, not the figures of an earlier month.
    if (at == rows.end() || at->month != month) return {};
    Figures figures;
    figures.taken = at->take;
    figures.balance = at->balance;
    figures.entitlement = at->entitle;
    figures.month = figures.taken;
    // A first month, or a month whose earlier rows are missing altogether,
    // shows the month's cumulative figure.
    if (month != "01" && at + 1 != rows.end()) figures.month = figures.taken - (at + 1)->take;
    return figures;
}

// The month's row and the one before it in key order, when that one is of
// the same employee, leave code and leave year.
LeaveBalances::Figures LeaveBalances::LedgerFigures(const std::string& employee, const std::string& leaveCode,
                                                    const std::optional<util::Date>& hired) {
    const std::optional<LedgerMonth> at = LedgerMonthOf(leaveCode, hired);
    if (!at) return {};
    db::Cursor cursor = context_.connection.Query(
        "SELECT \"MONTH\", TXTAKE, TXBALANCE, TXENTITLE FROM EMP_LVTX"
        " WHERE FIN_PERIOD=:YEAR AND EMPCODE=:EMPCODE AND LEAVE_CODE=:LEAVE_CODE AND \"YEAR\"=:YEAR"
        " AND \"MONTH\"<=:MONTH ORDER BY \"MONTH\" DESC",
        {db::Param::Text("YEAR", at->year), db::Param::Text("EMPCODE", employee),
         db::Param::Text("LEAVE_CODE", leaveCode), db::Param::Text("MONTH", at->month)});
    std::vector<LedgerRow> rows;
    // At most two rows are needed: the month's and the one before it.
    while (rows.size() < 2 && cursor.Next())
        rows.push_back({cursor.Text("MONTH"), cursor.Money("TXTAKE"), cursor.Money("TXBALANCE"),
                        cursor.Money("TXENTITLE")});
    return FiguresOf(at->month, rows);
}

void LeaveBalances::ReadLedgerRows(const std::vector<std::string>& employees,
                                   std::unordered_map<std::string, LedgerRows>& found) {
    const std::vector<std::string> years = LedgerYears();
    if (years.empty()) return;
    BatchCondition in = EmployeeInList("EMPCODE", employees);
    // YEAR1 to YEAR3 bind the three ledger years alongside the employee list's own parameters.
    for (std::size_t i = 0; i < years.size(); ++i)
        in.params.push_back(db::Param::Text("YEAR" + std::to_string(i + 1), years[i]));
    db::Cursor cursor = context_.connection.Query(
        "SELECT EMPCODE, LEAVE_CODE, \"YEAR\", \"MONTH\", TXTAKE, TXBALANCE, TXENTITLE FROM EMP_LVTX"
        " WHERE FIN_PERIOD IN (:YEAR1,:YEAR2,:YEAR3) AND \"YEAR\"=FIN_PERIOD AND " + in.sql +
            " AND LEAVE_CODE IN ('ANNU','SICK') ORDER BY EMPCODE, LEAVE_CODE, \"YEAR\", \"MONTH\" DESC",
        in.params);
    // Rows arrive grouped by employee, code and year with months descending, the order FiguresOf
    // expects; employees without rows get no entry.
    while (cursor.Next())
        found[cursor.Text("EMPCODE")][{cursor.Text("LEAVE_CODE"), cursor.Text("YEAR")}].push_back(
            {cursor.Text("MONTH"), cursor.Money("TXTAKE"), cursor.Money("TXBALANCE"), cursor.Money("TXENTITLE")});
}

}  // namespace report
