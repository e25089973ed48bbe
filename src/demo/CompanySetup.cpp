/*
 * Writes the demo employer's reference data through a RowWriter, naming the target table in each
 * out.Table call. WriteCompanySetup runs each section once in a fixed order. The year-keyed
 * sections loop over the context's year and the year before, so each of their tables gets two sets
 * of rows: company parameters, pay-group calendars, and pay-code, overtime, shift, rest-day and
 * levy rows. Site settings depend on ctx.site and ctx.publishDb, and the code, bank, benefit and
 * query tables come from fixed arrays. MEDTBL and QUERY ids come from out.NextId, while CUSTOM and
 * LIST ids are counted here.
 */
#include "demo/CompanySetup.h"

#include <array>
#include <string>
#include <vector>

#include "demo/Amounts.h"
#include "demo/Calendar.h"
#include "demo/Catalog.h"
#include "demo/CpfRules.h"
#include "demo/RowWriter.h"

namespace demo {

namespace {

using namespace catalog;

// Writes one PAYPARA1, PAYPARA and LEAVESET row for each of the two years, then the CUSTOM site
// settings. Only the current year follows ctx.lastMonth; the earlier year is treated as closed at
// December.
void Company(const Context& ctx, RowWriter& out) {
    for (int year = ctx.year - 1; year <= ctx.year; ++year) {
        // Worked case: with ctx.year 2025 and lastMonth 6, the 2024 row gets CPFPERIOD "202412"
        // and the year-end payslip message, while the 2025 row gets "202506" and the new-year
        // message.
        bool current = year == ctx.year;
        int lastMonth = current ? ctx.lastMonth : 12;
        // SDF, SDF_MIN and SDF_MAX carry the same 0.25, $2 and $11.25 figures that
        // cpf::SkillsDevelopmentLevy applies. CPFTABLE names the year, e.g. "CPF2025".
        out.Table("PAYPARA1").Add({
            {"YEAR", std::to_string(year)},
            {"CO_REG", "DEMO12345X"},
            {"COMPANY", DemoCompanyName()},
            {"CADDR1", "1 Demo Industrial Park Road"},
            {"CADDR2", "#03-01 Demo Hub"},
            {"CADDR3", "Singapore 609999"},
            {"CPOSTAL_CODE", "609999"},
            {"CFUND_NO", "DEMO12345X-PTE-01"},
            {"CINCOME_TAX_NO", "DEMO12345X"},
            {"CBANK_CODE", "7171"},
            {"CBANK_BRANCH", "081"},
            {"CBANK_ACCOUNT_NO", "999-000001-0"},
            {"CTEL_NO", "+65 0000 1000"},
            {"CFAX_NO", "+65 0000 1001"},
            {"CEMAIL_NO", "hr@demo-payroll.example"},
            {"CCONTACT", "Payroll Department"},
            {"CCONTACT_JOB_TITLE", "Payroll Manager"},
            {"CHOMEPAGE_URL", "https://www.demo-payroll.example"},
            {"DAYS_WORK_PERWEEK", 5},
            {"HRS_WRK_PERYR", 2288},
            {"FLAG_SHIFT", "Y"},
            {"FLAG_OT", "Y"},
            {"IS_MALAYSIA_PAYROLL", "N"},
            {"FUND_EMPY_PERCENT", 20},
            {"CURR_YEAR", year},
            {"FROM_DATE", MonthStart(year, 1)},
            {"TO_DATE", MonthEnd(year, 12)},
            {"RETIRE_AGE", 63},
            {"PROBATION_PRD", 6},
            {"LOCAL_CURR_CODE", "SGD"},
            {"BONUS_CODE", "BONUS"},
            {"NO_MTH_SALARY", 13},
            {"SDF", Value("0.25")},
            {"SDF_MIN", Dollars(2)},
            {"SDF_MAX", Cents(1125)},
            {"USE_COUNTRY", "SG"},
            {"RESTDAY_OT", "N"},
            {"RESTDAY_FUND", "Y"},
            {"RESTDAY_NPL", "N"},
            {"DEDUCT_MID_CPF", "N"},
            {"DEDUCT_MID_LEVY", "N"},
            {"G_DATEFORMAT", "DD/MM/YYYY"},
            {"PAY_MESSAGE1", current ? "Wishing you a safe and productive year ahead."
                                     : "Thank you for your hard work this year."},
            {"PAY_MESSAGE2", "Payslip queries: hr@demo-payroll.example"},
            {"ON_NPL", "Y"},
            {"ON_ABSENT", "Y"},
            {"ON_NPLHOUR", "Y"},
            {"ON_OT", "Y"},
            {"ON_SHF", "Y"},
            {"ON_RESTDAY", "Y"},
            {"AUDIT", "Y"},
            {"PAYSLIP_GAP", 0},
            {"LINK_LEAVE", "Y"},
            {"PAYSLIP_SORT", 0},
            {"PAYSLIP_MSG", 1},
            {"PAYSLIP_ANLV_FLAG", "T"},
            {"PAYSLIP_SKLV_FLAG", "T"},
            {"PAYSLIP_LAST_LINE", "N"},
            {"PAYSLIP_PRN_YTD", "T"},
            {"PAYSLIP_PRN_BNKCODE", "T"},
            {"PAYSLIP_PRN_OTRATE", "T"},
            {"PAYSLIP_CTRL_SIZE", 0},
            {"CPFPERIOD", Context::Period(year, lastMonth)},
            {"CPFTABLE", "CPF" + std::to_string(year)},
            {"LOCK", "N"},
            {"PRORATE_MEDICAL", "T"},
        });
        out.Table("PAYPARA").Add({{"YEAR", std::to_string(year)}});
        // The leave year spans the whole calendar year, from MonthStart of January to MonthEnd of
        // December of the same year.
        out.Table("LEAVESET").Add({
            {"PERIOD", std::to_string(year)},
            {"START_DATE", MonthStart(year, 1)},
            {"END_DATE", MonthEnd(year, 12)},
            {"METHOD_C_A", "C"},
            {"CUT_OFF_DATE", 15},
            {"LEAVE_ENTITLEMENT", "Y"},
            {"PRORATE_METHOD", "M"},  // calendar leave year, not the hire anniversary
            {"CURRENT_METHOD", "C"},
            {"CATEGORY", "N"},
            {"ALTERNATE", "N"},
        });
    }

    // Site settings. A standard site sets no CUSTOMIDn row, so every variant
    // stays off; the demo's sites set one. The payslip shows the claims block
    // of the three benefit claims, except at the currency-split site.
    struct Setting {
        const char* program;
        const char* desc;
        const char* module;
        const char* parameter;
        // Only this field is filled from run data. For REMOTESERVER it points into ctx.publishDb,
        // which stays valid while ctx does.
        const char* value;
    };
    // Settings common to every site come first, so their CUSTOM IDs are always 1 to 4.
    std::vector<Setting> settings{{
        {"RP_FOLDER", "Report folder", "", "", "reports"},
        {"BATCH_PAYSLIP", "Generate Payslip button", "", "YES", ""},
        {"DISPFMT", "Days and hours format", "", "", "0.00"},
        {"COMPCODE", "Company code for the portal", "", "DEMO", ""},
    }};
    // The currency block takes the claims block's room on the page.
    if (ctx.site != Context::Site::CurrencySplit) {
        // These claim codes match the three claims BenefitSchemes writes into MEDSCH.
        settings.push_back({"PAYSLIP", "Payslip claim 1", "PAYSLIP", "CLAIM1", "GP"});
        settings.push_back({"PAYSLIP", "Payslip claim 2", "PAYSLIP", "CLAIM2", "SPEC"});
        settings.push_back({"PAYSLIP", "Payslip claim 3", "PAYSLIP", "CLAIM3", "DENTAL"});
    }
    if (ctx.site == Context::Site::CurrencySplit) settings.push_back({"CUSTOMID1", "Site", "", "OSTRAVELK", ""});
    // At most one of these two markers is written, since ctx.site holds a single value; Standard
    // adds neither.
    if (ctx.site == Context::Site::MedicalTransfer) settings.push_back({"CUSTOMID3", "Site", "", "KESTRAVO", ""});
    // Every demo employee has a pay-advice password, so the advices are protected.
    settings.push_back({"CUSTOMID2", "Pay advices protected", "", "ENABLED_PWD", ""});
    // A publishing database adds both an EPAYSLIP marker and its connect path; with no path set,
    // neither row is written.
    if (!ctx.publishDb.empty()) {
        settings.push_back({"CUSTOMID1", "Site", "", "EPAYSLIP", ""});
        settings.push_back({"REMOTESERVER", "Publishing database", "REMOTESERVER", "DBPATH", ctx.publishDb.c_str()});
    }
    // IDs follow vector order from 1. For the standard site without a publishing database they run
    // 1 to 8: four common settings, three claims and CUSTOMID2.
    int id = 0;
    for (const Setting& s : settings) {
        out.Table("CUSTOM").Add({
            {"ID", ++id},
            {"PROGRAM", s.program},
            {"DESC", s.desc},
            {"MODULE", Value::TextOrNull(s.module)},
            {"PARAMETER", Value::TextOrNull(s.parameter)},
            {"PARAMETER_VALUE", Value::TextOrNull(s.value)},
        });
    }
}

// Writes, for every pay group and each of the two years, a PGRP_HDR row with the weekly pattern
// and twelve PGRP_TRX rows that split each month at the 15th.
void PayGroups(const Context& ctx, RowWriter& out) {
    for (const PayGroup& g : kPayGroups) {
        // Groups working more than five days get half-day Saturdays ("H" in both week slots) and
        // 5.5 days a week. The others mark Saturday "N" like Sunday and work 5 days.
        bool halfSaturday = g.daysPerWeek > 5;
        for (int year = ctx.year - 1; year <= ctx.year; ++year) {
            out.Table("PGRP_HDR").Add({
                {"PAY_GROUP", g.code},
                {"YEAR", year},
                {"START_DATE", MonthStart(year, 1)},
                {"END_DATE", MonthEnd(year, 12)},
                {"NPL_FORMULA", "1"},
                {"DAILR_RATE_FORMULA", "1"},
                {"OT_FORMULA", "1"},
                {"MON_1", "F"}, {"MON_2", "F"}, {"TUE_1", "F"}, {"TUE_2", "F"},
                {"WED_1", "F"}, {"WED_2", "F"}, {"THU_1", "F"}, {"THU_2", "F"},
                {"FRI_1", "F"}, {"FRI_2", "F"},
                {"SAT_1", halfSaturday ? "H" : "N"}, {"SAT_2", halfSaturday ? "H" : "N"},
                {"SUN_1", "N"}, {"SUN_2", "N"},
                {"IS_ALT_WEEK_SAME", "Y"},
                {"DAY_WORKPERWEEK", Value(halfSaturday ? "5.5" : "5")},
                {"HOUR_WORKPERYEAR", 2288},
                {"HOURWORK", Dollars(44)},
            });
            // Workdays takes only dates, so every pay group gets the same day counts whatever its
            // Saturday setting.
            for (int month = 1; month <= 12; ++month) {
                util::Date start = MonthStart(year, month);
                util::Date mid{year, month, 15};
                util::Date end = MonthEnd(year, month);
                int first = Workdays(start, mid);
                // The second range starts on the 16th, so the two halves do not share the mid
                // date. TOTAL is their sum.
                int second = Workdays(AddDays(mid, 1), end);
                out.Table("PGRP_TRX").Add({
                    {"PAY_GROUP", g.code},
                    {"YEAR", year},
                    {"PERIOD", Context::Period(year, month)},
                    {"START_DATE", start},
                    {"MID_DATE", mid},
                    {"END_DATE", end},
                    {"WORK_DAY1", first},
                    {"WORK_DAY2", second},
                    {"TOTAL", first + second},
                });
            }
        }
    }
}

// Appends one CODE row per entry under the given category, leaving MAPFIELD and VAR_BUDGET as
// default Values. Any array whose elements are Code works.
template <class Array>
void Codes(RowWriter& out, const char* category, const Array& codes) {
    for (const Code& c : codes) out.Table("CODE").Add({{"CODE", c.code}, {"CATEGORY", category}, {"DESC", c.desc},
                                                       {"MAPFIELD", Value()}, {"VAR_BUDGET", Value()}});
}

// Fills the one CODE table category by category; rows are told apart only by CATEGORY, so a code
// may repeat across categories.
void CodeTable(RowWriter& out) {
    Codes(out, "DEP", kDepartments);
    // One cost centre per department, numbered from 110 in steps of ten: the first department gets
    // CC110 and the third CC130, each described by its department's code.
    for (std::size_t i = 0; i < kDepartments.size(); ++i)
        out.Table("CODE").Add({{"CODE", "CC" + std::to_string(110 + 10 * i)},
                               {"CATEGORY", "CST"},
                               {"DESC", std::string("Cost centre ") + kDepartments[i].code},
                               {"MAPFIELD", Value()},
                               {"VAR_BUDGET", Value()}});
    Codes(out, "CAT", kCategories);
    Codes(out, "DIV", kDivisions);
    Codes(out, "SEC", kSections);
    Codes(out, "COM", kCompanies);
    Codes(out, "OCU", kOccupations);
    // Sick leave keeps its own year, from each employee's hire anniversary.
    for (const Code& c : kLeaveCodes)
        out.Table("CODE").Add({{"CODE", c.code}, {"CATEGORY", "LEA"}, {"DESC", c.desc}, {"MAPFIELD", Value()},
                               {"VAR_BUDGET", std::string_view(c.code) == "SICK" ? Value("A") : Value()}});
    Codes(out, "BEN", kBenefitSchemes);
    Codes(out, "LSC", kLeaveSchemes);
    // Branches are written twice, as locations and as branches, so both categories hold the same
    // codes.
    Codes(out, "LOC", kBranches);
    Codes(out, "BRH", kBranches);
    Codes(out, "EDU", kEducation);
    Codes(out, "JOB", kJobGrades);
    Codes(out, "CLS", kClassifications);
    Codes(out, "REL", kReligions);
    Codes(out, "NAT", kNationalities);
    Codes(out, "RAC", kRaces);
    // Claim codes carry their pay code in MAPFIELD; they are the only CODE rows that fill it.
    for (const ClaimCode& c : kClaimCodes)
        out.Table("CODE").Add({{"CODE", c.code}, {"CATEGORY", "MED"}, {"DESC", c.desc},
                               {"MAPFIELD", c.payCode}, {"VAR_BUDGET", Value()}});
}

// Writes the pay-code, overtime, shift, rest-day and levy rows once for each of the two years,
// keyed by the year as text.
void PayCodes(const Context& ctx, RowWriter& out) {
    for (int year = ctx.year - 1; year <= ctx.year; ++year) {
        std::string y = std::to_string(year);
        for (const PayCode& c : kPayCodes) {
            std::string_view code = c.code;
            // Only codes with isFund "Y" are taxable. IS_TAX is numeric while the other flags are
            // text.
            bool wage = std::string_view(c.isFund) == "Y";
            // Only these four codes recur every month, and among them only TRANS is prorated.
            bool recurring = code == "TRANS" || code == "ACCOM" || code == "UNION" || code == "LOAN";
            // Fixed default amounts: $5 for MEAL, $4 for SHFMEAL and $25 for SITEALW. Every other
            // code gets an empty Money.
            Money amount = code == "MEAL" ? Dollars(5) : code == "SHFMEAL" ? Dollars(4) : code == "SITEALW" ? Dollars(25)
                                                                                                              : Money();
            out.Table("ALLOWNCE").Add({
                {"ALLOW_CODE", c.code},
                {"YEAR", y},
                {"DESC", c.desc},
                {"EA_IRA", 0},
                {"IS_FUND", c.isFund},
                {"IS_VOL", "N"},
                {"IS_SOCSO", "N"},
                {"IS_OT", "N"},
                {"IS_TAX", wage ? 1 : 0},
                {"IS_RECURRING", recurring ? "Y" : "N"},
                {"IS_PCB", "N"},
                {"IS_NSP", "N"},
                {"IS_SHIFT", c.isShift},
                {"IS_NPL", "N"},
                {"IS_ANL", c.isAnl},
                {"IS_SICK_LV", "N"},
                {"IS_ABSENT", c.isAbsent},
                {"IS_PRORATE", code == "TRANS" ? "Y" : "N"},
                {"AMOUNT", amount},
                {"IS_GRP", code == "TRAVEL" ? "Y" : "N"},
                {"GROUPCODE", c.groupCode},
            });
        }
        // Overtime, shift and rest-day types all count toward the fund and tax, in both years.
        for (const OvertimeType& t : kOvertimeTypes) {
            out.Table("PPARA_OT").Add({
                {"YEAR", y}, {"OTTYPE", t.number}, {"OT_DESC", t.desc}, {"OT_RATE", Tenths(t.factorTenths)},
                {"IS_OT_CURR", "N"}, {"OT_STATUS", "A"}, {"IS_FUND", "Y"}, {"IS_VOLUNTARY", "N"},
                {"IS_SOCSO", "N"}, {"IS_NPL", "N"}, {"IS_TAX", 1}, {"IS_SAL", "N"}, {"IS_GRP", "N"},
                {"OT_ORD_ADD_WAGE", "O"},
            });
        }
        for (const ShiftType& s : kShiftTypes) {
            out.Table("PPARA_SF").Add({
                {"YEAR", y}, {"SHIFT_STATUS", s.status}, {"SHIFT_DESC", s.desc}, {"RATE", s.rateDollars},
                {"IS_FUND", "Y"}, {"IS_VOLUNTARY", "N"}, {"IS_SOCSO", "N"}, {"IS_OT", "N"}, {"IS_NPL", "N"},
                {"IS_TAX", 1}, {"IS_GRP", "N"},
            });
        }
        // Each rest-day type fills RESTDAY_DESC and RD_DESC with the same description, and its
        // dayFactor feeds FACTOR.
        for (const RestDayType& d : kRestDayTypes) {
            out.Table("PPARA_RD").Add({
                {"YEAR", y}, {"RD_STATUS", d.status}, {"RESTDAY_TYPE", d.type}, {"RESTDAY_DESC", d.desc},
                {"RD_DESC", d.desc}, {"RESTDAY_FUND", "Y"}, {"FORMULA", "D"}, {"RESTDAY_RATE_TYPE", "D"},
                {"FACTOR", d.dayFactor}, {"RESTDAY_VOLUNTARY", "N"}, {"RESTDAY_MSO", "N"}, {"RESTDAY_OT", "N"},
                {"RESTDAY_NPL", "N"}, {"RESTDAY_TAX", 1}, {"RESTDAY_GRP", "N"},
            });
        }
        int count = 0;
        // LevyClasses sets count and returns the class table, so count must be read only after
        // this call.
        const cpf::LevyClass* levies = cpf::LevyClasses(count);
        for (int i = 0; i < count; ++i) {
            // DAILY_RATE spreads twelve months of levy over 365 days, so a $300 class comes to
            // about $9.86 a day; MAX_PER_MTH keeps the monthly figure.
            out.Table("FW_LEVY").Add({
                {"YEAR", y},
                {"CLASS", levies[i].cls},
                {"CATEGORY", levies[i].category},
                {"DESC", levies[i].desc},
                {"DAILY_RATE", Scale(Dollars(levies[i].monthlyDollars), 12, 365)},
                {"MAX_PER_MTH", Dollars(levies[i].monthlyDollars)},
            });
        }
    }
}

// Writes one MEDSCH row per scheme and claim, and a MEDTBL row for each of that claim's non-empty
// bands. The two are linked through trnno.
void BenefitSchemes(RowWriter& out) {
    struct Band {
        // from and to bound the band and maxDollars is its cap. An all-zero band only fills an
        // unused slot.
        int from, to, maxDollars;
    };
    struct SchemeClaim {
        const char* code;
        std::array<Band, 3> bands;
    };
    static constexpr std::array<SchemeClaim, 3> kClaims{{
        {"GP", {{{0, 1, 300}, {1, 3, 500}, {3, 99, 700}}}},
        {"SPEC", {{{0, 99, 500}, {0, 0, 0}, {0, 0, 0}}}},
        {"DENTAL", {{{0, 2, 150}, {2, 99, 300}, {0, 0, 0}}}},
    }};
    // trnno runs across all schemes, so each scheme-and-claim pair gets its own number, and its
    // MEDTBL rows reuse it.
    int trnno = 0;
    for (const Code& scheme : kBenefitSchemes) {
        // EXEC doubles every cap: its GP annual limit is 1400, against 700 for other schemes.
        int factor = std::string_view(scheme.code) == "EXEC" ? 2 : 1;
        for (const SchemeClaim& c : kClaims) {
            ++trnno;
            int annual = 0;
            // The annual limit is the largest band cap times factor; with factor 1 that gives GP
            // 700, SPEC 500 and DENTAL 300. The private, government and outpatient limits repeat
            // it.
            for (const Band& b : c.bands) annual = b.maxDollars * factor > annual ? b.maxDollars * factor : annual;
            out.Table("MEDSCH").Add({
                {"SCHEME_CODE", scheme.code},
                {"CLAIM_CODE", c.code},
                {"ANNUAL_LIMIT", annual},
                {"LIMIT_PTE", annual},
                {"LIMIT_GOV", annual},
                {"GOV_PERCENT", 100},
                {"OUT_EE", annual},
                {"OUT_DEP", 0},
                {"IN_EE", 0},
                {"IN_DEP", 0},
                {"TRNNO", trnno},
                {"APPLY_PREILLNESS", "N"},
                {"ITEMTYPE", "O"},
                {"CLAIMTYPE", "O"},
                {"SUBCLAIM", ""},
                {"SUBLIMIT", Money()},
            });
            for (const Band& b : c.bands) {
                // Skips the zero padding, so SPEC gets one MEDTBL row, DENTAL two and GP three.
                if (b.maxDollars == 0) continue;
                out.Table("MEDTBL").Add({
                    {"TRNNO", trnno},
                    {"ID", out.NextId("MEDTBL", "ID")},
                    {"MAX_CLAIM", b.maxDollars * factor},
                    {"FROM", b.from},
                    {"TO", b.to},
                });
            }
        }
    }
}

// One PAY_BANK row per catalog bank, all sharing the same second address line and postcode.
void Banks(RowWriter& out) {
    for (const Bank& b : kBanks) {
        out.Table("PAY_BANK").Add({
            {"BANK_ID", b.id},
            {"BANK_BRANCH", b.branch},
            {"BANK_NAME", b.name},
            {"BK_ADDR1", b.address},
            {"BK_ADDR2", "Singapore"},
            {"BK_POSTCODE", "018999"},
        });
    }
}

// The query editor's field dictionary, value lists and a few saved queries.
void QueryEditor(const Context& ctx, RowWriter& out) {
    struct Entry {
        const char* table;
        int no;
        const char* heading;
        const char* field;
        const char* type;  // A text, D date, N number
    };
    static constexpr std::array<Entry, 36> kDictionary{{
        {"EMPLOYEE", 1, "Employee No", "EMP_NO", "A"},
        {"EMPLOYEE", 2, "Employee Name", "EMP_NAME", "A"},
        {"EMPLOYEE", 3, "Pay Group", "PAY_GROUP", "C"},
        {"EMPLOYEE", 4, "Pay Type", "PAY_TYPE", "C"},
        {"EMPLOYEE", 5, "Department", "DEPARTMENT_CODE", "A"},
        {"EMPLOYEE", 6, "Category", "CATEGORY_CODE", "A"},
        {"EMPLOYEE", 7, "Cost Centre", "COST_CENTRE_CODE", "A"},
        {"EMPLOYEE", 8, "Division", "DIVISION_CODE", "A"},
        {"EMPLOYEE", 9, "Section", "SECTION_CODE", "A"},
        {"EMPLOYEE", 10, "Company", "COMPANY_CODE", "A"},
        {"EMPLOYEE", 11, "Branch", "BRANCH_CODE", "A"},
        {"EMPLOYEE", 12, "Sex", "SEX", "C"},
        {"EMPLOYEE", 13, "Title", "SEX_TITLE", "C"},
        {"EMPLOYEE", 14, "Marital Status", "MARITAL_STATUS", "C"},
        {"EMPLOYEE", 15, "Race", "RACE_CODE", "A"},
        {"EMPLOYEE", 16, "Nationality", "NATIONAL_CODE", "A"},
        {"EMPLOYEE", 17, "Religion", "RELIGION_CODE", "A"},
        {"EMPLOYEE", 18, "Date Hired", "HIRED_DATE", "D"},
        {"EMPLOYEE", 19, "Date Terminated", "TERMINATION_DATE", "D"},
        {"EMPLOYEE", 20, "Confirmation Due", "CONFIRM_DUE_DATE", "D"},
        {"EMPLOYEE", 21, "Date of Birth", "DOB", "D"},
        {"EMPLOYEE", 22, "Levy Class", "FUND_LEVY", "A"},
        {"EMPLOYEE", 23, "Community Fund", "RFUND_CODE1", "C"},
        {"EMPLOYEE", 24, "Bank", "BANK_ID", "C"},
        {"EMPLOYEE", 25, "Benefit Scheme", "BENEFIT_SCHEME", "A"},
        {"EMPLOYEE", 26, "Leave Scheme", "LEAVE_SCHEME", "A"},
        {"EMPLOYEE", 27, "Job Grade", "JOB_GRADE_CODE", "A"},
        {"EMPLOYEE", 28, "Supervisor", "SUPERVISOR_CODE", "C"},
        {"EMPSERV", 40, "Age", "AGE", "N"},
        {"EMPSERV", 41, "Years of Service", "LEN_OF_SVS_YRS", "N"},
        {"EMPSERV", 42, "Months of Service", "LEN_OF_SVS_MTH", "N"},
        {"EMPSERV", 43, "Current Salary", "NEW_SALARY", "N"},
        {"EMPSERV", 44, "Service Department", "DEPARTMENT", "C"},
        {"EMPSERV", 45, "Salary Effective Date", "EFFECTIVE_DATE", "D"},
        // Offered nowhere: no number, and another table.
        {"EMPLOYEE", 0, "Hide Wage Flag", "HIDE_WAGE", "A"},
        {"P_HTRX", 90, "Net Wage", "NETT_WAGE", "N"},
    }};
    // Every dictionary entry becomes an RTABLE row, the unnumbered one included.
    for (const Entry& e : kDictionary)
        out.Table("RTABLE").Add({{"DATABASE1", e.table}, {"NO2", e.no}, {"HEADING", e.heading},
                                 {"FIELD", e.field}, {"TYPE1", e.type}});

    struct Choice {
        const char* list;
        const char* desc;
        const char* value;
    };
    // Entries of one list must stay adjacent, because IDs restart whenever the list name changes.
    static constexpr std::array<Choice, 22> kLists{{
        {"CASUAL", "Casual", "C"}, {"CASUAL", "Permanent", "P"},
        {"REP", "Monthly x 12 / 260", "1"}, {"REP", "Monthly / working days", "2"},
        {"SEX", "Male", "M"}, {"SEX", "Female", "F"},
        {"PAYTYPE", "Salaried (monthly)", "S"}, {"PAYTYPE", "Daily rated", "D"}, {"PAYTYPE", "Hourly rated", "H"},
        {"TITLE", "Mr", "MR"}, {"TITLE", "Ms", "MS"}, {"TITLE", "Mdm", "MDM"}, {"TITLE", "Dr", "DR"},
        {"MARITAL", "Single", "S"}, {"MARITAL", "Married", "M"}, {"MARITAL", "Divorced", "D"},
        {"MARITAL", "Widowed", "W"},
        {"FUND", "CDAC", "CDAC"}, {"FUND", "Mosque Building/Mendaki Fund", "MOSQ"}, {"FUND", "SINDA", "SINDA"},
        {"FUND", "Eurasian Community Fund", "EUCF"}, {"FUND", "None", ""},
    }};
    std::string previous;
    int id = 0;
    for (const Choice& c : kLists) {
        // Counts within each list: SEX gives Male 1 and Female 2, then PAYTYPE starts again at 1.
        id = previous == c.list ? id + 1 : 1;
        previous = c.list;
        out.Table("LIST").Add({{"TYPE", c.list}, {"ID", id}, {"DESC", c.desc}, {"VALUE", c.value}});
    }

    // Reserved codes first; the others are ordinary saved queries.
    struct Header {
        const char* code;
        const char* description;
    };
    static constexpr std::array<Header, 10> kQueries{{
        {"ALL", "All Employees"},
        {"ACTIVE", "Active Employees"},
        {"TERM", "Terminated in Period"},
        {"HIRE", "Hired in Period"},
        {"CONF", "Confirmation Due in Period"},
        {"SALES", "Sales & Marketing Staff"},
        {"RATED", "Daily and Hourly Rated Staff"},
        {"NEWHIRES", "Hired This Year"},
        {"SENIOR", "Staff Above 55"},
        {"LEVY", "Levy-paying Foreign Staff"},
    }};
    // Headers are written for all ten codes, although condition lines below exist only for SALES,
    // RATED, NEWHIRES, SENIOR and LEVY.
    for (const Header& h : kQueries) out.Table("QUERYHD").Add({{"CODE", h.code}, {"DESCRIPTION", h.description}});

    struct Line {
        const char* code;
        const char* status;
        int no;
        const char* op;
        std::string value;
        const char* status2;
        const char* relation;
    };
    // Uses the DD/MM/YYYY form that PAYPARA1's G_DATEFORMAT sets, e.g. "01/01/2025" for ctx.year
    // 2025.
    const std::string jan1 = "01/01/" + std::to_string(ctx.year);
    // Each line names a dictionary field by number: 5 Department, 4 Pay Type, 18 Date Hired, 40
    // Age and 22 Levy Class. RATED's two lines open and close a bracket joined by OR, selecting
    // pay type D or H.
    const std::array<Line, 6> lines{{
        {"SALES", "", 5, "=", "SALES", "", ""},
        {"RATED", "(", 4, "=", "D", "", "OR"},
        {"RATED", "", 4, "=", "H", ")", ""},
        {"NEWHIRES", "", 18, ">=", jan1, "", ""},
        {"SENIOR", "", 40, ">", "55", "", ""},
        {"LEVY", "", 22, "<>", "", "", ""},
    }};
    for (const Line& l : lines) {
        // Finds the dictionary entry with the line's field number, keeping the last match. Its
        // heading, type and field name are copied into the QUERY row.
        const Entry* entry = nullptr;
        for (const Entry& e : kDictionary)
            if (e.no == l.no) entry = &e;
        out.Table("QUERY").Add({
            {"CODE", l.code},
            {"ID", out.NextId("QUERY", "ID")},
            {"STATUS", l.status},
            {"FIELDNO", l.no},
            {"DESCRIPTION", entry->heading},
            {"OP", l.op},
            {"VALUE", l.value},
            {"STATUS2", l.status2},
            {"RELATION", l.relation},
            {"TYPE", entry->type},
            {"FIELD", entry->field},
        });
    }
}

}  // namespace

// The same name fills PAYPARA1's COMPANY column for both years.
const char* DemoCompanyName() { return "Lion City Demo Engineering Pte Ltd"; }

// No two sections write to the same table, and each runs exactly once per call.
void WriteCompanySetup(const Context& ctx, RowWriter& out) {
    Company(ctx, out);
    PayGroups(ctx, out);
    CodeTable(out);
    PayCodes(ctx, out);
    BenefitSchemes(out);
    Banks(out);
    QueryEditor(ctx, out);
}

}  // namespace demo
