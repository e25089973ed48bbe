/*
 * Fills the payslip's claims region and sick row. For up to three claim codes it shows
 * entitlement, amount taken and balance; for the session's first pay code it shows the
 * year-to-date and current-month totals. The lookup tables (MED code descriptions, CLAIM pay-group
 * periods, medical schemes and their service bands, the company's proration method) are read on
 * first use and kept for the block's life. An entitlement comes from the scheme band that matches
 * the employee's service, prorated by ServiceFraction, and an EMPCLAIM row for the year replaces
 * it. Taken amounts and EMPCLAIM overrides are read for a whole batch of windowed employees at
 * once and cached in figures_.
 */
#include "report/blocks/ClaimsBlock.h"

#include <algorithm>
#include <stdexcept>

#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "report/engine/BandContext.h"
#include "report/engine/ReportLayout.h"
#include "report/engine/RowView.h"
#include "report/payslip/ReportSettings.h"
#include "ui/UserInterface.h"
#include "util/Format.h"
#include "util/Rounding.h"

namespace report {
namespace {

// Claim periods come from this pay group and claim descriptions from this code category.
constexpr const char* kClaimPayGroup = "CLAIM";
constexpr const char* kClaimCategory = "MED";

// A running month count, so that subtracting two of them gives whole months, e.g. (2024, 1) minus
// (2023, 12) is 1.
int MonthNumber(int year, int month) { return year * 12 + month; }

}  // namespace

// Service in years, never negative. A cut-off of 50 counts as day 15. The hire month counts only
// when the cut-off is unset (0 or less) or falls on or after the hire day. Example: hired
// 2023-03-20, cut-off 15, period 2023-06, unit None gives 3 months (April to June), so 0.25. Unit
// Months with prorate gives 9 months to December, so 0.75.
double ServiceFraction(const ServiceInput& in, ServiceUnit unit, bool prorate) {
    const int cutOff = in.cutOffDay == 50 ? 15 : in.cutOffDay;
    const bool hireMonthCounts = cutOff <= 0 || cutOff >= in.hired.day;
    const int hireMonth = MonthNumber(in.hired.year, in.hired.month);
    double years = 0;
    switch (unit) {
    case ServiceUnit::Months: {
        int last = MonthNumber(in.periodYear, 12);
        // A termination month is dropped when the cut-off falls on or after the termination day.
        if (in.terminated) {
            last = MonthNumber(in.terminated->year, in.terminated->month);
            if (cutOff > 0 && cutOff >= in.terminated->day) --last;
        }
        int months = 0;
        // When prorating someone hired in an earlier year, counting starts in January of the
        // period year. The hire-month rule then no longer applies.
        if (prorate && in.hired.year != in.periodYear) {
            months = last - MonthNumber(in.periodYear, 1) + 1;
        } else {
            months = last - hireMonth + (hireMonthCounts ? 1 : 0);
        }
        years = months / 12.0;
        break;
    }
    case ServiceUnit::Days: {
        util::Date start = in.hired;
        if (prorate) start = std::max(start, util::Date{in.periodYear, 1, 1});
        const util::Date end = in.terminated ? *in.terminated : util::Date{in.periodYear, 12, 31};
        // Both ends are counted, so a full non-leap year gives 365 days and exactly 1.0.
        const long long days = util::DayNumber(end) - util::DayNumber(start) + 1;
        // The site option keeps the divisor at 365 even in leap years.
        const bool leap = util::IsLeapYear(in.periodYear) && !in.yearOf365Days;
        years = static_cast<double>(days) / (leap ? 366.0 : 365.0);
        break;
    }
    case ServiceUnit::None: {
        int last = MonthNumber(in.periodYear, in.periodMonth);
        // Only a termination in the period year or earlier ends the count; a later one leaves it
        // running to the period month.
        if (in.terminated && in.periodYear >= in.terminated->year) {
            last = MonthNumber(in.terminated->year, in.terminated->month);
        }
        years = (last - hireMonth + (hireMonthCounts ? 1 : 0)) / 12.0;
        break;
    }
    }
    return std::max(years, 0.0);
}

ClaimsBlock::ClaimsBlock(BlockContext context) : context_(context) {}
ClaimsBlock::~ClaimsBlock() = default;

void ClaimsBlock::OpenCodeTable() {
    // emplace keeps the first description when a code repeats.
    medDescriptions_.emplace();
    db::Cursor cursor = context_.connection.Query("SELECT \"CODE\",\"DESC\" FROM CODE WHERE CATEGORY=:CATEGORY",
                                                  {db::Param::Text("CATEGORY", kClaimCategory)});
    while (cursor.Next()) medDescriptions_->emplace(cursor.Text("CODE"), cursor.Text("DESC"));
}

// The claims statement is fixed; the sick row has a statement of its own
// (PayCodeTotals), so a site with both reads each from its own source.
void ClaimsBlock::SetClaimsStatement() {}
void ClaimsBlock::UsePayCodeStatement() {}

void ClaimsBlock::OpenPayGroupPeriods() {
    // Start and end dates are kept as optionals; FillClaimRegion throws when the January period
    // has no start date.
    claimPeriods_.emplace();
    db::Cursor cursor =
        context_.connection.Query("SELECT PERIOD, START_DATE, END_DATE FROM PGRP_TRX WHERE PAY_GROUP=:PAY_GROUP",
                                  {db::Param::Text("PAY_GROUP", kClaimPayGroup)});
    while (cursor.Next()) {
        claimPeriods_->emplace(cursor.Text("PERIOD"), ClaimPeriod{util::ParseIsoDate(cursor.Text("START_DATE")),
                                                                  util::ParseIsoDate(cursor.Text("END_DATE"))});
    }
}

void ClaimsBlock::OpenSchemes() {
    schemes_.emplace();
    // The bands are rebuilt from empty so that a second call does not append duplicates.
    bands_.clear();
    db::Cursor schemes = context_.connection.Query(
        "SELECT SCHEME_CODE, CLAIM_CODE, TRNNO FROM MEDSCH ORDER BY SCHEME_CODE, CLAIM_CODE, SUBCLAIM, CLAIMTYPE");
    while (schemes.Next()) {
        // The first row in key order wins, as a lookup on the leading key columns finds it.
        schemes_->emplace(std::pair{schemes.Text("SCHEME_CODE"), schemes.Text("CLAIM_CODE")}, schemes.Int("TRNNO"));
    }
    db::Cursor bands =
        context_.connection.Query("SELECT TRNNO, \"FROM\", \"TO\", MAX_CLAIM FROM MEDTBL ORDER BY TRNNO, ID");
    // Bands are grouped by TRNNO in ID order, which is the order SchemeEntitlement scans them in.
    while (bands.Next()) {
        bands_[bands.Int("TRNNO")].push_back(ServiceBand{bands.Double("FROM"), bands.Double("TO"), bands.Double("MAX_CLAIM")});
    }
}

void ClaimsBlock::OpenCompany() {
    // The flag is set before the query. A year without a PAYPARA1 row is therefore not read again
    // and leaves prorateMedical_ empty.
    companyRead_ = true;
    prorateMedical_.reset();
    db::Cursor cursor = context_.connection.Query("SELECT PRORATE_MEDICAL FROM PAYPARA1 WHERE \"YEAR\"=:YEAR",
                                                  {db::Param::Text("YEAR", context_.session.Period.substr(0, 4))});
    if (cursor.Next()) prorateMedical_ = cursor.Text("PRORATE_MEDICAL");
}

std::string ClaimsBlock::ClaimDescription(const std::string& claimCode) {
    if (!medDescriptions_) OpenCodeTable();
    auto found = medDescriptions_->find(claimCode);
    // An unknown code is shown as the code itself.
    return found == medDescriptions_->end() ? claimCode : found->second;
}

// Both periods are inclusive, and the bounds compare as text in year-month form. With no result
// row the total is zero.
util::Money ClaimsBlock::PayCodeTotals(const std::string& employee, const std::string& payCode,
                                       const std::string& firstPeriod, const std::string& lastPeriod) {
    db::Cursor cursor = context_.connection.Query(
        "SELECT SUM(AMOUNT) AS AMOUNT FROM P_DTRXAW WHERE EMPCODE=:EMPCODE AND ALLW_DED_CODE=:MEDICAL_CODE"
        " AND PERIOD>=:PERIOD1 AND PERIOD <=:PERIOD2",
        {db::Param::Text("EMPCODE", employee), db::Param::Text("MEDICAL_CODE", payCode),
         db::Param::Text("PERIOD1", firstPeriod), db::Param::Text("PERIOD2", lastPeriod)});
    return cursor.Next() ? cursor.Money("AMOUNT") : util::Money{};
}

// An EMPCLAIM row for the period's year replaces the scheme amount, even when that row's amount is
// zero.
util::Money ClaimsBlock::ClaimEntitlement(const std::string& claimCode, const RowView& row) {
    util::Money entitlement = SchemeEntitlement(claimCode, row);
    db::Cursor override = context_.connection.Query(
        "SELECT ENTITLE FROM EMPCLAIM WHERE EMPCODE=:EMPCODE AND \"YEAR\"=:YEAR AND MEDICAL_CODE=:MEDICAL_CODE",
        {db::Param::Text("EMPCODE", row.Text("EMP_NO")), db::Param::Text("YEAR", context_.session.Period.substr(0, 4)),
         db::Param::Text("MEDICAL_CODE", claimCode)});
    if (override.Next()) entitlement = override.Money("ENTITLE");
    return entitlement;
}

void ClaimsBlock::ReadClaimFigures(const std::vector<std::string>& employees, const std::string* const codes[3],
                                   const util::Date& start, const util::Date& end,
                                   std::unordered_map<std::string, ClaimFigures>& figures) {
    // The three claim codes are bound even when some are empty. The taken and entitled queries
    // each get their own copy of the shared parameters.
    BatchCondition in = EmployeeInList("EMPCODE", employees);
    for (int i = 0; i < 3; ++i) in.params.push_back(db::Param::Text("CLAIM" + std::to_string(i + 1), *codes[i]));
    db::Params taken = in.params;
    taken.push_back(db::Param::Text("DATE1", util::ToIso(start)));
    taken.push_back(db::Param::Text("DATE2", util::ToIso(end)));
    // Only approved claims dated within start to end, inclusive, are summed, as employer amounts
    // per employee and code.
    for (db::Cursor rows = context_.connection.Query(
             "SELECT EMPCODE, MEDICAL_CODE, SUM(EMPLOYER_AMOUNT) AS AMOUNT FROM MEDICAL WHERE " + in.sql +
                 " AND MEDICAL_CODE IN (:CLAIM1,:CLAIM2,:CLAIM3) AND (MEDICAL_DATE>=:DATE1  AND MEDICAL_DATE<=:DATE2)"
                 " AND CLAIM_APPROVED=TRUE GROUP BY EMPCODE, MEDICAL_CODE",
             taken);
         rows.Next();)
        figures[rows.Text("EMPCODE")].taken[rows.Text("MEDICAL_CODE")] = rows.Money("AMOUNT");

    db::Params entitled = in.params;
    entitled.push_back(db::Param::Text("YEAR", context_.session.Period.substr(0, 4)));
    for (db::Cursor rows = context_.connection.Query(
             "SELECT EMPCODE, MEDICAL_CODE, ENTITLE FROM EMPCLAIM WHERE " + in.sql +
                 " AND \"YEAR\"=:YEAR AND MEDICAL_CODE IN (:CLAIM1,:CLAIM2,:CLAIM3)",
             entitled);
         rows.Next();)
        figures[rows.Text("EMPCODE")].entitlements.emplace(rows.Text("MEDICAL_CODE"), rows.Money("ENTITLE"));
}

// Gives zero when the employee's benefit scheme has no row for the code, or when the period does
// not parse.
util::Money ClaimsBlock::SchemeEntitlement(const std::string& claimCode, const RowView& row) {
    const std::string& period = context_.session.Period;
    const std::optional<PeriodMonth> month = ParsePeriodMonth(period);
    util::Money entitlement;
    if (!companyRead_) OpenCompany();
    if (!schemes_) OpenSchemes();
    auto scheme = schemes_->find({row.Text("BENEFIT_SCHEME"), claimCode});
    if (scheme != schemes_->end() && month) {
        if (!calendar_) calendar_ = ReadLeaveCalendar(context_.connection);
        const LeaveYear leaveYear = LeaveYearOf(*calendar_, month->year, month->month);
        const std::string method = prorateMedical_.value_or("");
        // Methods C and D measure service and proration in days. The others use months, with
        // service counted to the period month.
        const bool byDays = method == "C" || method == "D";

        ServiceInput input;
        input.periodYear = month->year;
        input.periodMonth = month->month;
        input.cutOffDay = leaveYear.row ? leaveYear.row->cutOffDay : 0;
        input.yearOf365Days = context_.session.Site.ServiceYearOf365Days;
        input.terminated = row.Date("TERMINATION_DATE");
        const std::optional<util::Date> hired = row.Date("HIRED_DATE");
        // Without a hire date the service is unknown: the first band applies, unprorated.
        double service = 0;
        double factor = 1;
        if (hired) {
            input.hired = *hired;
            // Service decides the band and runs unprorated to the period month. The factor is
            // prorated to the period year and decides the scaling.
            service = ServiceFraction(input, byDays ? ServiceUnit::Days : ServiceUnit::None, false);
            factor = ServiceFraction(input, byDays ? ServiceUnit::Days : ServiceUnit::Months, true);
        }

        auto bands = bands_.find(scheme->second);
        if (bands != bands_.end()) {
            // Scanning stops at the first band starting above the service. The first band reaching
            // it gives the amount. Service falling in no band leaves the entitlement at zero.
            for (const ServiceBand& band : bands->second) {
                if (band.from > service) break;
                if (service <= band.to) {
                    entitlement = util::Money::FromDouble(band.maxClaim);
                    break;
                }
            }
        }
        // Only part-year service scales the amount: T is unrounded, C is rounded to whole units,
        // and S and D are rounded to cents. Any other method, an empty one included, keeps the
        // full band amount.
        if (factor < 1) {
            if (method == "T") {
                entitlement = entitlement * factor;
            } else if (method == "C") {
                entitlement = util::RoundHalfAway(0, entitlement * factor);
            } else if (method == "S" || method == "D") {
                entitlement = util::RoundHalfAway(2, entitlement * factor);
            }
        }
    }

    return entitlement;
}

void ClaimsBlock::FillClaimRegion(ReportLayout& layout, const RowView& row, const ReportSettings& settings,
                                  BandContext& band) {
    if (!companyRead_) OpenCompany();
    // The warning is skipped on the counting pass, so it appears once per printed run rather than
    // on every pass.
    if (!prorateMedical_ && !band.CountingPass()) context_.ui.ShowMessage("Unable to define the Company profile!");
    if (!claimPeriods_) OpenPayGroupPeriods();

    const std::string& period = context_.session.Period;
    const std::optional<PeriodMonth> month = ParsePeriodMonth(period);
    if (!month) return;
    // The end defaults to the last day of the period month and is moved to the CLAIM period's end
    // date when one is set.
    util::Date end{month->year, month->month, util::DaysInMonth(month->year, month->month)};

    // The claim year starts at the CLAIM period for January of the period's year.
    auto first = claimPeriods_->find(period.substr(0, 4) + "01");
    if (first == claimPeriods_->end() || !first->second.start) {
        throw std::runtime_error("Undefined [CLAIM] Pay-group. Please create the CLAIM pay group!");
    }
    const util::Date start = *first->second.start;
    auto current = claimPeriods_->find(period);
    if (current != claimPeriods_->end() && current->second.end) end = *current->second.end;

    const std::string employee = row.Text("EMP_NO");
    const std::string* const codes[] = {&settings.Claim1, &settings.Claim2, &settings.Claim3};
    // Figures are read once per batch of the employee window. A null result means the employee has
    // neither claims nor overrides; the scheme amount then stands and nothing is taken.
    const ClaimFigures* figures = figures_.Find(employee, window_, [&](const auto& employees, auto& found) {
        ReadClaimFigures(employees, codes, start, end, found);
    });
    for (int i = 0; i < 3; ++i) {
        const std::string& code = *codes[i];
        const std::string n = std::to_string(i + 1);
        util::Money entitlement, taken;
        // An unset code has no scheme, override or claims; its row stays blank.
        if (!code.empty()) {
            entitlement = SchemeEntitlement(code, row);
            if (figures) {
                if (auto found = figures->entitlements.find(code); found != figures->entitlements.end())
                    entitlement = found->second;
                if (auto found = figures->taken.find(code); found != figures->taken.end()) taken = found->second;
            }
        }
        layout.Element("plbl_Claim" + n).caption = code.empty() ? std::string() : ClaimDescription(code);
        layout.Element("plblENT" + n).caption = util::FormatNumber("0.00", entitlement);
        layout.Element("plblTAKEN" + n).caption = util::FormatNumber("0.00", taken);
        // A balance goes negative when more was taken than entitled.
        layout.Element("plblBAL" + n).caption = util::FormatNumber("0.00", entitlement - taken);
    }
}

void ClaimsBlock::FillSickRow(ReportLayout& layout, const RowView& row) {
    const std::string& period = context_.session.Period;
    if (!ParsePeriodMonth(period)) return;
    const std::string employee = row.Text("EMP_NO");
    const std::string& payCode = context_.session.PayCode1;
    const std::string year = period.substr(0, 4);
    // Year to date runs from January of the period's year through the current period.
    const util::Money toDate = PayCodeTotals(employee, payCode, year + "01", period);
    const util::Money inMonth = PayCodeTotals(employee, payCode, period, period);
    layout.Element("LabelSICKYTD").caption = util::FormatNumber("0.00", toDate);
    layout.Element("LabelSICKCUR").caption = util::FormatNumber("0.00", inMonth);
    // The sick balance is always shown as zero.
    layout.Element("LabelSICKBAL").caption = "0.00";

    if (!medDescriptions_) OpenCodeTable();
    auto found = medDescriptions_->find(payCode);
    // When the pay code has no MED description, the caption keeps its earlier value.
    if (found != medDescriptions_->end()) sickCaption_ = found->second;
    layout.Element("plblSICK").caption = sickCaption_;
}

}  // namespace report
