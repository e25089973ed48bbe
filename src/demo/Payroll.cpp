/*
 * Builds one employee's demo payroll rows for each month from January to ctx.lastMonth and writes
 * them to the payroll tables. For each month the employee worked, BuildPayroll draws from a Random
 * stream keyed by employee and month. A MonthBuilder makes the pay group's regular rows with their
 * overtime, shifts, rest days and per-row allowances, then puts the monthly items on the last
 * regular row. BuildPayroll adds bonus, special and claims rows, then CPF, levies and deductions,
 * and stores gross and nett only once every amount is in place. WritePayroll turns each row into
 * one header row, its detail rows and one YTDEMPL row.
 */
#include "demo/Payroll.h"

#include <array>
#include <optional>
#include <string_view>

#include "demo/Amounts.h"
#include "demo/Calendar.h"
#include "demo/Catalog.h"
#include "demo/CpfRules.h"
#include "demo/Employees.h"
#include "demo/Leave.h"
#include "demo/Medical.h"
#include "demo/RowWriter.h"

namespace demo {

namespace {

// Looks up a pay code by linear search; an unknown code falls back to the first catalog entry, so
// it takes that entry's flags.
const catalog::PayCode& PayCodeOf(std::string_view code) {
    for (const catalog::PayCode& c : catalog::kPayCodes)
        if (code == c.code) return c;
    return catalog::kPayCodes[0];
}

// True only when the code's isFund flag is exactly "Y"; OrdinaryWages uses it to decide which
// positive entries count as CPF wages.
bool SubjectToCpf(std::string_view code) { return std::string_view(PayCodeOf(code).isFund) == "Y"; }

// An inclusive date range: both ends count as days.
struct Window {
    util::Date from, to;
};

// The part of a..b during which the employee was employed.
std::optional<Window> Employed(const EmployeeProfile& e, const util::Date& a, const util::Date& b) {
    // Clamps a..b to the hire date and, when set, the termination date; e.g. hired on the 10th
    // within a range 1..31 gives 10..31.
    util::Date from = e.hired > a ? e.hired : a;
    util::Date to = e.terminated && *e.terminated < b ? *e.terminated : b;
    // Empty when the employee left before the range starts or joins after it ends.
    if (to < from) return std::nullopt;
    return Window{from, to};
}

// Counts the days of the window, both ends included, for which DayOfWeek gives 6.
int Saturdays(const Window& w) {
    int n = 0;
    for (util::Date d = w.from; d <= w.to; d = AddDays(d, 1))
        if (DayOfWeek(d) == 6) ++n;
    return n;
}

// Days paid to a daily-rated worker on a five-and-a-half-day week, in tenths.
long long RatedDayTenths(const Window& w) { return 10LL * Workdays(w.from, w.to) + 5LL * Saturdays(w); }

// Daily and hourly rate of one employee, shown on every row and used to price overtime, rest days,
// no-pay items and leave pay.
struct PayRates {
    Money daily, hourly;
};

PayRates RatesOf(const EmployeeProfile& e) {
    // Salaried: daily rate is salary × 12 / 260 and hourly rate salary × 12 / (52 × 44); e.g. 2600
    // a month gives 120.00 a day and about 13.64 an hour.
    if (e.payType == "S") return {Scale(e.salary, 12, 260), Scale(e.salary, 12, 52 * 44)};
    // Daily-rated: salary is the day rate and an hour is an eighth of it; any other pay type is
    // taken as hourly, with a day worth eight hours.
    if (e.payType == "D") return {e.salary, Scale(e.salary, 1, 8)};
    return {Scale(e.salary, 8, 1), e.salary};
}

// Public holidays per month, a demo approximation of the Singapore calendar.
int PublicHolidays(int month) {
    // Indexed by month - 1, so month must be 1..12.
    static constexpr std::array<int, 12> kCount{1, 2, 1, 1, 2, 1, 0, 1, 0, 1, 0, 1};
    return kCount[static_cast<std::size_t>(month - 1)];
}

// TotalDeduction is zero or negative, so adding it lowers the net.
Money Nett(const ResultRow& row) { return row.Gross() - row.cpfEmployee + row.TotalDeduction(); }

// Adds a deduction when the row's net pay can carry it.
void Deduct(ResultRow& row, const char* code, Money amount) {
    // Skips zero or negative amounts and any deduction larger than the current nett, so Deduct
    // never takes nett below zero; when nett runs short, deductions applied earlier win.
    if (amount <= Money() || Nett(row) < amount) return;
    row.entries.push_back({code, -amount, Money(), Money()});
}

// Builds the rows of one employee for one month. It keeps references to the context, the employee
// and the month's Random, which must outlive it. All items draw from that one stream, so calling
// Regular and then MonthItems in the same order keeps the data reproducible.
class MonthBuilder {
public:
    MonthBuilder(const Context& ctx, const EmployeeProfile& e, int month, Random& r)
        : ctx_(ctx), e_(e), month_(month), r_(r), rates_(RatesOf(e)),
          start_(MonthStart(ctx.year, month)), end_(MonthEnd(ctx.year, month)),
          workdays_(Workdays(start_, end_)), period_(Context::Period(ctx.year, month)) {}

    // A blank row for the month and cycle, carrying the period and both rates; BuildPayroll also
    // uses it for bonus, special and claims rows.
    ResultRow NewRow(char cycle) const {
        ResultRow row;
        row.month = month_;
        row.period = period_;
        row.cycle = cycle;
        row.dailyRate = rates_.daily;
        row.hourlyRate = rates_.hourly;
        return row;
    }

    // The month's regular rows of the employee's pay group, with the items
    // each row earns on its own.
    std::vector<ResultRow> Regular() {
        std::vector<ResultRow> rows;
        const std::string& g = e_.payGroup;
        // Monthly: one E row for the days employed.
        if (g == "MTHLY") {
            if (auto w = Employed(e_, start_, end_)) Salaried(rows, 'E', *w, true);
        } else if (g == "SEMI") {
            // Semi-monthly: an M row for the 1st to the 15th and an E row for the rest; either is
            // dropped when the employee was not employed in that half.
            util::Date mid{ctx_.year, month_, 15};
            if (auto w = Employed(e_, start_, mid)) Salaried(rows, 'M', *w, false);
            if (auto w = Employed(e_, AddDays(mid, 1), end_)) Salaried(rows, 'E', *w, true);
        } else if (g == "DAILY") {
            // Daily-rated staff are paid on the same two halves.
            util::Date mid{ctx_.year, month_, 15};
            if (auto w = Employed(e_, start_, mid)) DayRated(rows, 'M', *w);
            if (auto w = Employed(e_, AddDays(mid, 1), end_)) DayRated(rows, 'E', *w);
        } else if (g == "HOURLY") {
            // Hourly: one E row for the whole month.
            if (auto w = Employed(e_, start_, end_)) HourRated(rows, *w);
        } else {
            // Paid every Friday; the days after the month's last Friday go with it.
            util::Date from = start_;
            char cycle = '1';
            // Each Friday closes a cycle that starts the day after the previous one, and the first
            // cycle also takes the days before the first Friday. With Fridays on the 5th, 12th,
            // 19th and 26th of a 31-day month, the rows cover 1–5, 6–12, 13–19 and 20–31 as cycles
            // 1 to 4.
            for (util::Date d = start_; d <= end_; d = AddDays(d, 1)) {
                if (DayOfWeek(d) != 5) continue;
                bool lastFriday = AddDays(d, 7) > end_;
                util::Date to = lastFriday ? end_ : d;
                if (auto w = Employed(e_, from, to)) DayRated(rows, cycle, *w);
                // The cycle advances even for a week without employment, so a row's cycle number
                // always gives its week's position in the month.
                ++cycle;
                from = AddDays(to, 1);
            }
        }
        // Per-row items come after every row exists, since they scale by each row's share of the
        // month's workdays.
        for (ResultRow& row : rows) RowItems(row);
        return rows;
    }

    // Items paid or deducted once a month, on the month's last regular row.
    void MonthItems(ResultRow& last, const LeaveLedger& leave) {
        // Transport is paid in every month with a non-zero amount.
        if (!e_.transport.IsZero()) last.entries.push_back({"TRANS", e_.transport, Money(), Money()});
        // Only salaried staff of category MGMT or EXEC, or of department SALES, can claim taxi
        // fares and mileage, in 15% of months.
        bool office = e_.Salaried() && (e_.category == "MGMT" || e_.category == "EXEC" || e_.DepartmentCode() == "SALES");
        if (office && r_.Percent(15)) {
            // Fare of 20.00 to 150.90 in steps of 0.10, built from the two draws.
            last.entries.push_back({"TAXI", Cents(100 * r_.Uniform(20, 150) + 10 * r_.Uniform(0, 9)), Money(), Money()});
            int km = r_.Uniform(50, 400);
            Money rate = Cents(60);
            // Mileage at 0.60 per km, with the km count as frequency; 100 km gives 60.00.
            last.entries.push_back({"MILEAGE", Scale(rate, km, 1), rate, Dollars(km)});
        }
        if (r_.Percent(6)) last.entries.push_back({"MEDBEN", Dollars(10 * r_.Uniform(3, 20)), Money(), Money()});
        // Hourly staff are paid public holidays at their hourly rate: two holidays of 8 hours at
        // 10.00 an hour give 16 hours and 160.00.
        if (e_.payType == "H" && PublicHolidays(month_) > 0) {
            Money hours = Dollars(static_cast<long long>(PublicHolidays(month_)) * e_.hoursPerDay);
            Money amount = Scale(rates_.hourly, hours.Raw(), Money::kScale);
            last.leavePay.push_back({"PHPAY", Money(), hours, Money(), rates_.hourly, Money(), amount});
            last.entries.push_back({"PHPAY", amount, Money(), Money()});
        }
        // Annual leave encashment is paid only in January, at the daily rate for the ledger's
        // encash days, and recorded both as leave pay and as an allowance entry.
        if (month_ == 1 && leave.encashDays > Money()) {
            Money amount = Scale(rates_.daily, leave.encashDays.Raw(), Money::kScale);
            last.leavePay.push_back({"ANLENC", leave.encashDays, Money(), rates_.daily, Money(), amount, Money()});
            last.entries.push_back({"ANLENC", amount, Money(), Money()});
        }

        // No-pay leave, lateness and absence come off the basic pay.
        Money room = Scale(last.basic, 1, 2);
        // No-pay items together may take at most half of the last row's basic; an item that would
        // pass that limit is skipped, not trimmed. Each item costs rate × tenths / 10.
        auto noPay = [&](std::vector<ResultRow::NoPay>& list, const char* type, Money rate, long long tenths) {
            Money amount = Scale(rate, tenths, 10);
            if (amount <= Money() || last.TotalNpl() + amount > room) return;
            list.push_back({type, rate, Tenths(tenths), amount});
        };
        // Half, one, two or three days of no-pay leave, drawn as 5, 10, 20 or 30 tenths.
        if (e_.Salaried() && r_.Percent(4)) noPay(last.noPayDays, "NPL", rates_.daily, 5 * std::array{1, 2, 4, 6}[r_.Uniform(0, 3)]);
        // Lateness of half an hour to four hours, in half-hour steps, at the hourly rate.
        if ((e_.category == "NEXEC" || e_.payType == "D") && r_.Percent(8))
            noPay(last.noPayHours, "LATE", rates_.hourly, 5 * r_.Uniform(1, 8));
        // A whole day's absence at the daily rate.
        if (e_.category == "NEXEC" && r_.Percent(2)) noPay(last.absences, "ABSENT", rates_.daily, 10);

        // The month's leave figures come from the ledger and are set only on this last row.
        LeaveFigures f = leave.FiguresFor(ctx_.year, month_);
        last.annualMonth = f.annualMonth;
        last.annualYtd = f.annualYtd;
        last.annualBalance = f.annualBalance;
        last.sickMonth = f.sickMonth;
        last.sickYtd = f.sickYtd;
        last.sickBalance = f.sickBalance;
    }

    const PayRates& rates() const { return rates_; }
    int workdays() const { return workdays_; }

private:
    // Pays a salaried window, skipping it when it holds no workdays. A whole month gets the full
    // salary; otherwise basic is prorated by workdays, e.g. 3000 for 11 of 22 workdays gives 1500.
    void Salaried(std::vector<ResultRow>& rows, char cycle, const Window& w, bool secondHalf) {
        int days = Workdays(w.from, w.to);
        if (days == 0) return;
        ResultRow row = NewRow(cycle);
        bool wholeMonth = w.from == start_ && w.to == end_;
        // Only for an employee present all month whose M row exists; any rounding of the M half's
        // proration then lands on E.
        bool restOfMonth = secondHalf && !rows.empty() && rows.back().cycle == 'M' &&
                           e_.hired <= start_ && (!e_.terminated || *e_.terminated >= end_);
        if (wholeMonth) row.basic = e_.salary;
        else if (restOfMonth) row.basic = e_.salary - rows.back().basic;  // the two halves add up to the salary
        else row.basic = Scale(e_.salary, days, workdays_);
        // Day counts are held as Money with whole values, as the tables store them.
        row.payDay = Dollars(days);
        row.workDays = Dollars(days);
        rows.push_back(row);
    }

    void DayRated(std::vector<ResultRow>& rows, char cycle, const Window& w) {
        // Daily-rated basic is salary × tenths / 10; 22 workdays and 4 Saturdays give 240 tenths,
        // 24 days' pay.
        long long tenths = RatedDayTenths(w);
        // Only windows of at least two days can lose one, so this never brings a row to zero.
        if (tenths >= 20 && r_.Percent(15)) tenths -= 10;  // a day off without pay
        if (tenths == 0) return;
        ResultRow row = NewRow(cycle);
        row.payDay = Tenths(tenths);
        row.workDays = Tenths(tenths);
        row.basic = Scale(e_.salary, tenths, 10);
        rows.push_back(row);
    }

    // Pays the usual hours of the window's workdays plus or minus up to four, never below one
    // hour; workDays keeps the day count for the per-row scaling.
    void HourRated(std::vector<ResultRow>& rows, const Window& w) {
        int days = Workdays(w.from, w.to);
        if (days == 0) return;
        int hours = days * e_.hoursPerDay + r_.Uniform(-4, 4);
        if (hours < 1) hours = 1;
        ResultRow row = NewRow('E');
        row.payDay = Dollars(hours);
        row.workDays = Dollars(days);
        row.basic = Scale(e_.salary, hours, 1);
        rows.push_back(row);
    }

    // Overtime, shifts, rest days and the allowances counted per row.
    void RowItems(ResultRow& row) {
        long long share = row.workDays.Raw() / (Money::kScale / 10);  // tenths of days in the row
        // Scales counts by the row's share of the month: an 11-day half of a 22-day month gives
        // share 110 and monthTenths 220, so a draw of 200 tenths of overtime becomes 100, ten
        // hours. Integer division rounds down.
        long long monthTenths = 10LL * workdays_;
        bool overtime = e_.category == "NEXEC" || e_.category == "WKR" || e_.category == "PT";
        if (overtime && r_.Percent(40)) {
            auto add = [&](const catalog::OvertimeType& t, long long hoursTenths) {
                // Each overtime line has at least half an hour.
                if (hoursTenths < 5) hoursTenths = 5;
                // The rate is the hourly rate times the type's factor in tenths, e.g. 15 gives 1.5
                // times.
                Money rate = Scale(rates_.hourly, t.factorTenths, 10);
                row.overtime.push_back({t.type, t.desc, t.factorTenths, Tenths(hoursTenths), rate,
                                        Scale(rate, hoursTenths, 10)});
            };
            add(catalog::kOvertimeTypes[0], r_.Uniform(10, 300) * share / monthTenths);
            if (r_.Percent(25)) add(catalog::kOvertimeTypes[1], r_.Uniform(20, 120) * share / monthTenths);
            // The third overtime type is always a fixed 80 tenths, eight hours.
            if (r_.Percent(8)) add(catalog::kOvertimeTypes[2], 80);
        }
        if (e_.shiftWorker) {
            // Night shifts scale with the row's share but stay at least one; evening shifts do not
            // scale.
            long long nights = r_.Uniform(2, 12) * share / monthTenths;
            if (nights < 1) nights = 1;
            const catalog::ShiftType& night = catalog::kShiftTypes[0];
            row.shifts.push_back({night.status, night.desc, Dollars(night.rateDollars), Dollars(nights),
                                  Dollars(night.rateDollars * nights)});
            if (r_.Percent(30)) {
                const catalog::ShiftType& evening = catalog::kShiftTypes[1];
                long long n = r_.Uniform(1, 6);
                row.shifts.push_back({evening.status, evening.desc, Dollars(evening.rateDollars), Dollars(n),
                                      Dollars(evening.rateDollars * n)});
            }
            // Shift meal of 4.00 per night shift, not per evening shift.
            Money meal = Dollars(4);
            row.entries.push_back({"SHFMEAL", Scale(meal, nights, 1), meal, Dollars(nights)});
        }
        if (e_.category == "WKR" || e_.category == "PT") {
            if (r_.Percent(20)) {
                const catalog::RestDayType& full = catalog::kRestDayTypes[0];
                long long n = r_.Uniform(1, 2);
                // A full rest day pays the daily rate times the type's day factor; the second type
                // pays one daily rate once.
                Money rate = Scale(rates_.daily, full.dayFactor, 1);
                row.restDays.push_back({full.type, rate, Dollars(n), Scale(rate, n, 1)});
            }
            if (r_.Percent(10)) {
                const catalog::RestDayType& half = catalog::kRestDayTypes[1];
                row.restDays.push_back({half.type, rates_.daily, Dollars(1), rates_.daily});
            }
        }
        if (e_.payType == "D") {
            // Meals count whole days only, so half days add none: 24.5 days give 24 meals.
            long long days = row.payDay.Raw() / Money::kScale;
            Money meal = Dollars(5);
            if (days > 0) row.entries.push_back({"MEAL", Scale(meal, days, 1), meal, Dollars(days)});
        }
        // Weekly rows, cycles 1 to 5, each get a fixed 25.00 site allowance.
        if (row.cycle >= '1' && row.cycle <= '5') row.entries.push_back({"SITEALW", Dollars(25), Money(), Money()});
    }

    // References to the caller's context and employee; the builder does not own them.
    const Context& ctx_;
    const EmployeeProfile& e_;
    int month_;
    // Also drawn from by BuildPayroll after MonthItems, for the bonus odds.
    Random& r_;
    PayRates rates_;
    util::Date start_, end_;
    // Workdays of the whole month, used for proration and per-row shares.
    int workdays_;
    std::string period_;
};

}  // namespace

// Sums one no-pay list; WritePayroll also uses it to split NPL, lateness and absence.
Money ResultRow::NoPayTotal(const std::vector<NoPay>& list) const {
    Money t;
    for (const NoPay& n : list) t += n.amount;
    return t;
}
Money ResultRow::TotalNpl() const { return NoPayTotal(noPayDays) + NoPayTotal(noPayHours) + NoPayTotal(absences); }
// Only positive entries count as allowances; deductions are stored as negative entries.
Money ResultRow::TotalAllowance() const {
    Money t;
    for (const Entry& e : entries)
        if (e.amount > Money()) t += e.amount;
    return t;
}
// The result is zero or negative.
Money ResultRow::TotalDeduction() const {
    Money t;
    for (const Entry& e : entries)
        if (e.amount < Money()) t += e.amount;
    return t;
}
Money ResultRow::OvertimeTotal() const {
    Money t;
    for (const Overtime& o : overtime) t += o.amount;
    return t;
}
Money ResultRow::ShiftTotal() const {
    Money t;
    for (const Shift& s : shifts) t += s.amount;
    return t;
}
Money ResultRow::RestDayTotal() const {
    Money t;
    for (const RestDay& r : restDays) t += r.amount;
    return t;
}
// Recomputes gross from the details; BuildPayroll stores it in gross once all items are in.
Money ResultRow::Gross() const {
    return basic - TotalNpl() + OvertimeTotal() + ShiftTotal() + RestDayTotal() + TotalAllowance();
}
// Like Gross, but a positive entry counts only when its pay code is subject to CPF.
Money ResultRow::OrdinaryWages() const {
    Money t = basic - TotalNpl() + OvertimeTotal() + ShiftTotal() + RestDayTotal();
    for (const Entry& e : entries)
        if (e.amount > Money() && SubjectToCpf(e.code)) t += e.amount;
    return t;
}

// Months without employment are skipped entirely, claims rows included. additionalUsed carries
// additional wages already under CPF across months, so the year's bonus rows share one annual
// ceiling.
std::vector<ResultRow> BuildPayroll(const Context& ctx, const EmployeeProfile& e, const LeaveLedger& leave,
                                    const ClaimPlan& claims, bool claimRuns) {
    std::vector<ResultRow> out;
    Money additionalUsed;
    // Employees without a levy class pay no levy.
    const cpf::LevyClass* levy = e.levyClass.empty() ? nullptr : cpf::FindLevyClass(e.levyClass);
    for (int month = 1; month <= ctx.lastMonth; ++month) {
        util::Date start = MonthStart(ctx.year, month);
        util::Date end = MonthEnd(ctx.year, month);
        std::optional<Window> employed = Employed(e, start, end);
        if (!employed) continue;
        // Each month has its own stream keyed by employee index and month, so one month's data
        // does not depend on the months before it.
        Random r = ctx.StreamFor(e.index, Context::kPayroll, static_cast<std::uint64_t>(month));
        MonthBuilder mb(ctx, e, month, r);

        std::vector<ResultRow> regular = mb.Regular();
        // Monthly items need a regular row to sit on; a month whose windows all held no days gets
        // none.
        if (!regular.empty()) mb.MonthItems(regular.back(), leave);

        // Bonus (B): the annual wage supplement in January for last year's
        // service, a performance bonus in March.
        std::vector<ResultRow> extra;
        if (e.Salaried() && e.hired.year < ctx.year) {
            if (month == 1) {
                // AWS months served last year: 12 when hired before it, otherwise 13 minus the
                // hire month; e.g. hired in April gives 9 and an AWS of 9/12 of lastSalary.
                int served = e.hired.year < ctx.year - 1 ? 12 : 13 - e.hired.month;
                ResultRow b = mb.NewRow('B');
                b.entries.push_back({"AWS", Scale(e.lastSalary, served, 12), Money(), Money()});
                extra.push_back(b);
            } else if (month == 3 && r.Percent(e.category == "NEXEC" ? 45 : 80)) {
                ResultRow b = mb.NewRow('B');
                // Bonus of 0.5 to 3 months' salary in half-month steps, rounded down to a whole
                // dollar.
                b.entries.push_back({"BONUS", FloorToDollar(Scale(e.salary, 5 * r.Uniform(1, 6), 10)), Money(), Money()});
                extra.push_back(b);
            }
        }
        // A special incentive only in the employee's special month and only when claimRuns is set.
        if (claimRuns && e.specialMonth == month) {
            ResultRow s = mb.NewRow('S');
            s.entries.push_back({"INCENT", e.specialAmount, Money(), Money()});
            extra.push_back(s);
        }

        // Statutory figures of the month on its last regular row.
        Money ordinary, total;
        // ordinary sums the CPF-subject wages of regular rows only; total also adds bonus and
        // special rows and drives SDF and the community fund. Claims rows are added later, so they
        // count in neither.
        for (const ResultRow& row : regular) {
            ordinary += row.OrdinaryWages();
            total += row.Gross();
        }
        for (const ResultRow& row : extra) total += row.Gross();
        // Age is taken on the month's last day.
        int age = AgeOn(e.dob, end);
        // Ordinary wages are capped by the month's ceiling; the capped value also sets the
        // additional-wage room below.
        Money ordinaryCapped = Min(ordinary, cpf::OrdinaryWageCeiling(ctx.year, month));
        if (!regular.empty()) {
            ResultRow& last = regular.back();
            if (e.ContributesCpf()) {
                // The month's CPF goes with its largest pay, which can always
                // carry the employee share (a fifth of the month's wages at
                // most, over at most five weekly rows).
                ResultRow* largest = &last;
                // Strict > keeps the last regular row on ties.
                for (ResultRow& row : regular)
                    if (row.OrdinaryWages() > largest->OrdinaryWages()) largest = &row;
                cpf::Contribution c = cpf::Compute(ctx.year, age, ordinaryCapped);
                largest->cpfEmployee = c.employee;
                largest->cpfEmployer = c.employer;
                largest->cpfWage = ordinaryCapped;
                largest->ordinaryWage = ordinaryCapped;
            }
            // SDF uses the month's total wages, bonus and special rows included.
            last.sdf = cpf::SkillsDevelopmentLevy(total);
            // The levy gets the days employed this month, both ends counted, and the month's
            // length from its last day; e.g. starting on the 21st of a 30-day month gives 10 and
            // 30.
            if (levy) last.fwl = cpf::Levy(*levy, DaysBetween(employed->from, employed->to) + 1, end.day);

            // The community fund: split over the two halves of a semi-monthly
            // employee, whose mid-month row carries its share.
            Money fund = cpf::CommunityFund(e.fund, total);
            if (!fund.IsZero()) {
                // Only a two-row semi-monthly month is split; E takes the fund less the M half, so
                // the two amounts add up to the fund.
                if (regular.size() == 2 && regular.front().cycle == 'M' && e.payGroup == "SEMI") {
                    Money half = Scale(fund, 1, 2);
                    Deduct(regular.front(), e.fund.c_str(), half);
                    Deduct(last, e.fund.c_str(), fund - half);
                } else {
                    Deduct(last, e.fund.c_str(), fund);
                }
            }
            // Loan instalments run only in months loanFrom to loanTo inclusive.
            if (!e.loanInstalment.IsZero() && month >= e.loanFrom && month <= e.loanTo)
                Deduct(last, "LOAN", e.loanInstalment);
            // Fund, loan, accommodation and union dues are deducted in this order, each only if
            // the nett left can carry it.
            Deduct(last, "ACCOM", e.accommodation);
            Deduct(last, "UNION", e.unionDues);
        }
        for (ResultRow& row : extra) {
            Money paid = row.TotalAllowance();
            // additionalPaid keeps the full amount, even when less of it falls under CPF.
            row.additionalPaid = paid;
            if (!e.ContributesCpf()) continue;
            // Yearly room left: the annual ceiling less twelve times this month's capped ordinary
            // wage less what earlier rows used; e.g. ceiling 100000, ordinary 6000 and 10000 used
            // leave 18000.
            Money room = cpf::AnnualWageCeiling() - Scale(ordinaryCapped, 12, 1) - additionalUsed;
            // Negative room is clamped to zero, so nothing past the ceiling is charged CPF.
            Money additional = Min(paid, Max(room, Money()));
            cpf::Contribution c = cpf::Compute(ctx.year, age, additional);
            row.cpfEmployee = c.employee;
            row.cpfEmployer = c.employer;
            row.cpfWage = additional;
            row.additionalWage = additional;
            additionalUsed += additional;
        }

        // Claims runs: one row per claims cycle with one entry per claim paid.
        for (char cycle : {'C', 'D'}) {
            // A claim lands on its cycle's row when it was transferred in this row's period; a row
            // with no matching claim is dropped.
            ResultRow row = mb.NewRow(cycle);
            for (const Claim& c : claims.claims)
                if (c.transferred && c.cycle == cycle && c.transferPeriod == row.period)
                    row.entries.push_back({c.payCode, c.amount, Money(), Money()});
            if (!row.entries.empty()) extra.push_back(row);
        }

        // Gross and nett are stored only now, after CPF and every deduction are in place; regular
        // rows go out before the month's extra rows.
        for (ResultRow& row : regular) {
            row.gross = row.Gross();
            row.nett = Nett(row);
            out.push_back(std::move(row));
        }
        for (ResultRow& row : extra) {
            row.gross = row.Gross();
            row.nett = Nett(row);
            out.push_back(std::move(row));
        }
    }
    return out;
}

// Each TableSink fixes its columns from the first row added, so every row of a table must name the
// same columns in the same order, as these literals do.
void WritePayroll(const EmployeeProfile& e, const std::vector<ResultRow>& rows, RowWriter& out) {
    TableSink& header = out.Table("P_HTRX");
    TableSink& entries = out.Table("P_DTRXAW");
    TableSink& overtime = out.Table("P_DTRXOT");
    TableSink& shifts = out.Table("P_DTRXSF");
    TableSink& restDays = out.Table("P_DTRXRD");
    TableSink& leavePay = out.Table("P_DTRXLV");
    TableSink& absences = out.Table("P_DTRXAS");
    TableSink& noPayDays = out.Table("P_DTRXND");
    TableSink& noPayHours = out.Table("P_DTRXNH");
    TableSink& cpfRecord = out.Table("YTDEMPL");
    for (const ResultRow& row : rows) {
        std::string cycle(1, row.cycle);
        Money npl = row.NoPayTotal(row.noPayDays);
        Money late = row.NoPayTotal(row.noPayHours);
        Money absent = row.NoPayTotal(row.absences);
        // NPL_AMT, LATENESS_AMT and ABSENT_AMT come from the three no-pay lists and add up to
        // TOTAL_NPL.
        header.Add({
            {"PERIOD", row.period},
            {"CYCLE", cycle},
            {"EMPCODE", e.empNo},
            {"PAYDAY", row.payDay},
            {"DAILY_RATE", row.dailyRate},
            {"HOURLY_RATE", row.hourlyRate},
            {"BASIC", row.basic},
            {"NPL_AMT", npl},
            {"ABSENT_AMT", absent},
            {"LATENESS_AMT", late},
            {"TOTAL_NPL", npl + late + absent},
            {"CPFEMPEE", row.cpfEmployee},
            {"CPFEMPER", row.cpfEmployer},
            {"FWL", row.fwl},
            {"SDF", row.sdf},
            {"GROSS_WAGE", row.gross},
            {"CPF_WAGE", row.cpfWage},
            {"NETT_WAGE", row.nett},
            {"OTAMT", row.OvertimeTotal()},
            {"SHIFTAMT", row.ShiftTotal()},
            {"RESTAMT", row.RestDayTotal()},
            {"TOTAL_ALLOWANCE", row.TotalAllowance()},
            {"TOTAL_DEDUCTION", row.TotalDeduction()},
            {"ANLV_CUR", row.annualMonth},
            {"ANLV_YTD", row.annualYtd},
            {"ANLV_BAL", row.annualBalance},
            {"SICKLV_CUR", row.sickMonth},
            {"SICKLV_YTD", row.sickYtd},
            {"SICKLV_BAL", row.sickBalance},
            {"TOTAL_CPF", row.cpfEmployee + row.cpfEmployer},
            {"NVC", Money()},
            {"BASICNVC", Money()},
            {"BANKAMT", row.bankAmt},
            {"CASHAMT", row.cashAmt},
            {"CHEQAMT", row.chequeAmt},
            {"CHEQNO", row.chequeNo},
        });
        for (const ResultRow::Entry& a : row.entries) {
            // NO comes from the writer's counter for P_DTRXAW.NO, which runs on across every
            // employee written through the same writer.
            entries.Add({
                {"PERIOD", row.period},
                {"CYCLE", cycle},
                {"EMPCODE", e.empNo},
                {"ALLW_DED_CODE", a.code},
                {"NO", out.NextId("P_DTRXAW", "NO")},
                {"AMOUNT", a.amount},
                {"RATE", a.rate},
                {"FREQUENCY", a.frequency},
            });
        }
        for (const ResultRow::Overtime& o : row.overtime) {
            // OTFACTOR turns the factor in tenths back into a value, e.g. 15 into 1.5.
            overtime.Add({
                {"PERIOD", row.period},
                {"CYCLE", cycle},
                {"EMPCODE", e.empNo},
                {"OTTYPE", o.type},
                {"OT_DESC", o.desc},
                {"OTFACTOR", Tenths(o.factorTenths)},
                {"OT_TYPE", "N"},
                {"OTHRS", o.hours},
                {"OTRATE", o.rate},
                {"OTAMT", o.amount},
            });
        }
        for (const ResultRow::Shift& s : row.shifts) {
            shifts.Add({
                {"PERIOD", row.period},
                {"CYCLE", cycle},
                {"EMPCODE", e.empNo},
                {"SHIFT_STATUS", s.status},
                {"SHIFT_DESC", s.desc},
                {"SHIFT_RATE", s.rate},
                {"SHIFT_NO", s.count},
                {"SHIFTAMT", s.amount},
            });
        }
        for (const ResultRow::RestDay& d : row.restDays) {
            restDays.Add({
                {"PERIOD", row.period},
                {"CYCLE", cycle},
                {"EMPCODE", e.empNo},
                {"RESTDAY_TYPE", d.type},
                {"RATE", d.rate},
                {"FREQUENCY", d.frequency},
                {"AMOUNT", d.amount},
            });
        }
        for (const ResultRow::LeavePay& l : row.leavePay) {
            // AMOUNT is the sum of the daily and hourly parts; PHPAY fills only the hourly part
            // and ANLENC only the daily.
            leavePay.Add({
                {"PERIOD", row.period},
                {"CYCLE", cycle},
                {"EMPCODE", e.empNo},
                {"ALLW_DED_CODE", l.code},
                {"ID", out.NextId("P_DTRXLV", "ID")},
                {"DAY", l.days},
                {"HOUR", l.hours},
                {"HOURLYRATE", l.hourlyRate},
                {"DAILYRATE", l.dailyRate},
                {"AMOUNT", l.dailyAmount + l.hourlyAmount},
                {"DAILYAMT", l.dailyAmount},
                {"HOURLYAMT", l.hourlyAmount},
            });
        }
        // The three no-pay tables share one layout apart from the name of the type column.
        auto noPay = [&](TableSink& sink, const char* typeColumn, const std::vector<ResultRow::NoPay>& list) {
            for (const ResultRow::NoPay& n : list) {
                sink.Add({
                    {"PERIOD", row.period},
                    {"CYCLE", cycle},
                    {"EMPCODE", e.empNo},
                    {typeColumn, n.type},
                    {"RATE", n.rate},
                    {"FREQUENCY", n.frequency},
                    {"AMOUNT", n.amount},
                });
            }
        };
        noPay(noPayDays, "NPL_DAY_TYPE", row.noPayDays);
        noPay(noPayHours, "NPL_HOUR_TYPE", row.noPayHours);
        noPay(absences, "ABSENT_TYPE", row.absences);

        // Day counts for YTDEMPL sum the frequencies of no-pay days and absences; lateness is in
        // hours and left out.
        Money nplDays, absentDays;
        for (const auto& n : row.noPayDays) nplDays += n.frequency;
        for (const auto& n : row.absences) absentDays += n.frequency;
        // One YTDEMPL row per payroll row; ordinaryWage and additionalWage are non-zero only on
        // rows that carry CPF.
        cpfRecord.Add({
            {"PERIOD", row.period},
            {"CYCLE", cycle},
            {"EMPCODE", e.empNo},
            {"CPFOWWAGE", row.ordinaryWage},
            {"CPFAWWAGE", row.additionalWage},
            {"EmployeeCPF", row.cpfEmployee},
            {"EmployerCPF", row.cpfEmployer},
            {"OTWAGE", row.OvertimeTotal()},
            {"NPLWAGE", row.TotalNpl()},
            {"ACTUAL_AW_PAID", row.additionalPaid},
            {"NPLDAY", nplDays},
            {"ABSENTDAY", absentDays},
            {"WORKDAY", row.workDays},
        });
    }
}

}  // namespace demo
