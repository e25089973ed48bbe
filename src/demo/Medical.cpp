/*
 * Generates an employee's claims for the year from the employee's claims stream and writes them as
 * MEDICAL and EMPCLAIM rows. BuildClaims rolls each claim kind once per employed month, dates the
 * claim within the employed part of that month, and decides approval and the payroll period that
 * pays it. WriteClaims only copies the plan out. All draws come from one sequential stream, so
 * adding or reordering a draw changes every later value for that employee.
 */
#include "demo/Medical.h"

#include <array>

#include "demo/Amounts.h"
#include "demo/Calendar.h"
#include "demo/Catalog.h"
#include "demo/Employees.h"
#include "demo/RowWriter.h"

namespace demo {

namespace {

struct ClaimKind {
    const char* code;
    int perMille;  // chance per employee and month
    long long minDollars, maxDollars;
    bool officeOnly;
    std::array<const char*, 3> remarks;
};

// Each kind is rolled independently per employed month; office-only kinds are skipped before any
// draw for staff outside the office group.
constexpr std::array<ClaimKind, 6> kKinds{{
    {"GP", 90, 20, 90, false, {"Clinic consultation", "GP visit - fever", "Polyclinic visit"}},
    {"SPEC", 20, 80, 350, false, {"Specialist review", "Orthopaedic consultation", "ENT specialist"}},
    {"DENTAL", 20, 50, 280, false, {"Dental scaling", "Tooth filling", "Dental check-up"}},
    {"EXPENSES", 150, 15, 200, true, {"Taxi to client site", "Courier charges", "Office supplies"}},
    {"ENTER", 50, 50, 480, true, {"Client lunch", "Customer dinner", "Team event"}},
    {"OVERSEA", 25, 300, 2800, true, {"Trip to Kuala Lumpur", "Trip to Jakarta", "Trip to Shenzhen"}},
}};

const catalog::ClaimCode& ClaimCodeOf(const char* code) {
    for (const catalog::ClaimCode& c : catalog::kClaimCodes)
        if (std::string_view(c.code) == code) return c;
    // An unknown code falls back to the first catalog entry.
    return catalog::kClaimCodes[0];
}

}  // namespace

ClaimPlan BuildClaims(const Context& ctx, const EmployeeProfile& e, bool claimRuns) {
    ClaimPlan plan;
    // Without claim runs the plan stays empty and no stream is drawn.
    if (!claimRuns) return plan;
    Random r = ctx.StreamFor(e.index, Context::kClaims);
    // Office staff are salaried and either not NEXEC or in SALES.
    bool office = e.Salaried() && (e.category != "NEXEC" || e.DepartmentCode() == "SALES");
    for (int month = 1; month <= ctx.lastMonth; ++month) {
        util::Date start = MonthStart(ctx.year, month);
        util::Date end = MonthEnd(ctx.year, month);
        if (!e.EmployedBetween(start, end)) continue;
        // Clipped to the hire and termination dates so a claim never falls on an unemployed day.
        util::Date from = e.hired > start ? e.hired : start;
        util::Date to = e.terminated && *e.terminated < end ? *e.terminated : end;
        for (const ClaimKind& kind : kKinds) {
            if (kind.officeOnly && !office) continue;
            if (!r.PerMille(kind.perMille)) continue;
            const catalog::ClaimCode& code = ClaimCodeOf(kind.code);
            Claim c;
            c.code = code.code;
            c.payCode = code.payCode;
            c.cycle = code.cycle;
            c.date = AddDays(from, r.Uniform(0, DaysBetween(from, to)));
            // Whole dollars in the kind's range plus 0 to 95 cents in steps of 5: 42 dollars with
            // a draw of 7 gives 4235 cents, 42.35.
            c.amount = Cents(100 * r.Uniform64(kind.minDollars, kind.maxDollars) + 5 * r.Uniform(0, 19));
            c.remark = r.Pick(kind.remarks);
            c.approved = r.Percent(85);
            if (c.approved) {
                // Filed on or before the 20th pays this month, later the next; a late December
                // claim rolls into January of next year and is never marked transferred.
                int payMonth = c.date.day <= 20 ? month : month + 1;
                // A leaver's last claims are settled with the last pay.
                if (e.terminated && e.terminated->year == ctx.year && payMonth > e.terminated->month)
                    payMonth = e.terminated->month;
                int payYear = ctx.year;
                if (payMonth > 12) {
                    payMonth = 1;
                    ++payYear;
                }
                c.transferPeriod = Context::Period(payYear, payMonth);
                c.transferred = payYear == ctx.year && payMonth <= ctx.lastMonth;
            }
            plan.claims.push_back(c);
        }
    }
    // Rare per-employee entitlement rows for this year: GP 600 to 1500 dollars, DENTAL 300 to 800,
    // in steps of 100.
    if (r.Percent(3)) plan.overrides.push_back({"GP", Dollars(100 * r.Uniform(6, 15))});
    if (r.Percent(1)) plan.overrides.push_back({"DENTAL", Dollars(100 * r.Uniform(3, 8))});
    return plan;
}

void WriteClaims(const Context& ctx, const EmployeeProfile& e, const ClaimPlan& plan, RowWriter& out) {
    for (const Claim& c : plan.claims) {
        out.Table("MEDICAL").Add({
            {"EMPCODE", e.empNo},
            {"MEDICAL_CODE", c.code},
            {"EMPLOYER_AMOUNT", c.amount},
            {"PERIOD_TO_TRANSFER", Value::TextOrNull(c.transferPeriod)},
            {"CYCLE", std::string(1, c.cycle)},
            {"ALLW_DED_CODE", c.payCode},
            {"REMARK", c.remark},
            {"TRANSFER_TO_PAYROLL", Value::Logical(c.transferred)},
            {"MEDICAL_DATE", c.date},
            {"CLAIM_APPROVED", Value::Logical(c.approved)},
        });
    }
    for (const ClaimPlan::Override& o : plan.overrides) {
        out.Table("EMPCLAIM").Add({
            {"EMPCODE", e.empNo},
            {"YEAR", std::to_string(ctx.year)},
            {"MEDICAL_CODE", o.code},
            {"ENTITLE", o.entitle},
        });
    }
}

}  // namespace demo
