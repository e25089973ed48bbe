#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/blocks/BlockContext.h"
#include "report/prepare/EmployeeBatch.h"
#include "util/Date.h"
#include "util/Money.h"

namespace db {
class Connection;
}

namespace report {

class ReportLayout;
class RowView;

// A session period "YYYYMM" as year and month; nullopt for anything else.
struct PeriodMonth {
    int year = 0;
    int month = 0;
};
std::optional<PeriodMonth> ParsePeriodMonth(const std::string& period);

// One leave year of the company's calendar (LEAVESET).
struct LeaveYearRow {
    std::string period;  // the leave-year code, also the ledger's FIN_PERIOD and YEAR
    std::optional<util::Date> start, end;
    std::string prorateMethod;
    int cutOffDay = 0;
};

// The calendar in PERIOD order. It is a handful of rows, so it is held whole.
std::vector<LeaveYearRow> ReadLeaveCalendar(db::Connection& connection);

// The leave year holding the first day of the period's month. With none, the
// code is empty and the calendar's last row stands in (its start and proration
// method still decide the anniversary basis); an empty calendar has no row.
struct LeaveYear {
    std::string code;
    const LeaveYearRow* row = nullptr;
};
LeaveYear LeaveYearOf(const std::vector<LeaveYearRow>& calendar, int periodYear, int periodMonth);

// Whether the leave year runs from the employee's hire anniversary instead of
// the calendar's start: by the leave year's proration method, unless the leave
// code's own setting (CODE category LEA, VAR_BUDGET) says "A" (anniversary) or
// "C" (calendar), so that one company can keep leave codes on both bases.
bool UsesHireAnniversary(const LeaveYearRow& row, const std::string& codeBasis = {});

// The leave codes' own year basis (LEA codes' VAR_BUDGET), by leave code.
std::map<std::string, std::string> ReadLeaveCodeBases(db::Connection& connection);

// The year the employee's current anniversary leave year started in.
int AnniversaryYear(int periodYear, int periodMonth, const util::Date& hired);

// The period's month within a leave year starting at (startYear, startMonth),
// "01" for the first, as the ledger's MONTH. Periods before the start wrap
// around as an unsigned 16-bit number ("00", "65535", ...) and match no row.
std::string LeaveMonthIndex(int periodYear, int periodMonth, int startYear, int startMonth);

// Hours in days of eight hours, rounded down to a whole or half day; a
// fraction from .49 up to just under .5 is kept as it is. Blank gives "0".
std::string HoursToDays(std::string_view hours);

// The annual- and sick-leave rows: taken in the month, taken in the leave year
// and the balance, read from the monthly leave ledger (EMP_LVTX) of the leave
// year the period falls in.
class LeaveBalances {
public:
    explicit LeaveBalances(BlockContext context);
    ~LeaveBalances();

    void Open();  // the leave-year calendar
    // The employees printed next, whose ledger rows are read with the one
    // printed; must outlive the block.
    void UseEmployeeWindow(const EmployeeWindow& window) { window_ = &window; }
    // Sets the six leave captions for the row's employee, shown or not.
    void FillLeaveRows(ReportLayout& layout, const RowView& row);

    // Kind: 'X' taken in the leave year so far, 'C' taken in the month,
    // 'Z' balance, 'E' entitlement. 0 when no ledger row applies.
    util::Money LeaveFigure(const std::string& employee, const std::string& leaveCode, char kind,
                            const std::optional<util::Date>& hired);

private:
    struct Figures {
        util::Money taken, month, balance, entitlement;
    };
    // Which ledger rows apply: the leave year and month index; none when no
    // leave year or start applies.
    struct LedgerMonth {
        std::string year, month;
    };
    struct LedgerRow {
        std::string month;
        util::Money take, balance, entitle;
    };
    // An employee's ledger rows by leave code and year, latest month first.
    using LedgerRows = std::map<std::pair<std::string, std::string>, std::vector<LedgerRow>>;

    std::optional<LedgerMonth> LedgerMonthOf(const std::string& leaveCode, const std::optional<util::Date>& hired);
    // The years any employee's ledger month can fall in: the leave year's,
    // and on a hire anniversary this year's or last year's.
    std::vector<std::string> LedgerYears();
    // From rows latest first: the month's row and the one before it.
    static Figures FiguresOf(const std::string& month, const std::vector<LedgerRow>& rows);
    Figures LedgerFigures(const std::string& employee, const std::string& leaveCode,
                          const std::optional<util::Date>& hired);
    void ReadLedgerRows(const std::vector<std::string>& employees, std::unordered_map<std::string, LedgerRows>& rows);
    util::Money Pick(const Figures& figures, char kind) const;

    BlockContext context_;
    std::optional<std::vector<LeaveYearRow>> calendar_;
    std::map<std::string, std::string> codeBases_;
    const EmployeeWindow* window_ = nullptr;
    EmployeeBatchCache<LedgerRows> ledger_;
};

}  // namespace report
