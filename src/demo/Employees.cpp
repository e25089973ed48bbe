/*
 * Builds one synthetic employee from its index and writes that employee's rows. MakeEmployee draws
 * every attribute from the index's profile stream in a fixed order: pay group, category,
 * residency, origin and name, department codes, pay, service dates, statutory set-up, recurring
 * items, then personal details. Identifiers such as the employee number, the NRIC-style number and
 * pass numbers are derived from the index and seed rather than from the stream. WriteEmployee
 * turns the profile and its bank plan into an EMPLOYEE row, one EMPSERV row per user that
 * VisibleTo admits, an EMPMISC row, recurring EMP_ALW items and EMP_PROS history.
 */
#include "demo/Employees.h"

#include "demo/SplitPay.h"

#include <array>
#include <cctype>

#include "demo/Amounts.h"
#include "demo/Bank.h"
#include "demo/Calendar.h"
#include "demo/Catalog.h"
#include "demo/Names.h"
#include "demo/RowWriter.h"
#include "demo/SplitPay.h"

namespace demo {

namespace {

using catalog::kDepartments;

// Left-pads with zeros to the width and leaves longer numbers whole: Digits(7, 3) is "007", while
// Digits(12345, 3) stays "12345".
std::string Digits(long long value, int width) {
    std::string s = std::to_string(value);
    return s.size() >= static_cast<std::size_t>(width) ? s : std::string(width - s.size(), '0') + s;
}

// Index 0 becomes E000001; the 1-based number stays six digits up to index 999998, the largest
// index MakeContext allows.
std::string EmpNo(int index) { return "E" + Digits(index + 1, 6); }

// Seven digits unique per employee (index times a number prime to 10^7),
// shuffled by the seed so that two demo databases differ.
long long Scrambled(int index, std::uint64_t seed, long long modulus) {
    // 7919 shares no factor with 10, and so none with the 10^7 and 10^8 moduli used here, so
    // distinct indices below the modulus map to distinct values. With seed 1, index 0 gives
    // 1234568 and index 1 gives 1242487.
    long long offset = static_cast<long long>(seed % static_cast<std::uint64_t>(modulus));
    return (static_cast<long long>(index) * 7919 + 1234567 + offset) % modulus;
}

std::string FakeNric(int index, std::uint64_t seed) {
    // Each of the seven digits is weighted, and the sum modulo 11 picks one of eleven letters. For
    // the digits 1234567 the sum is 106, and 106 mod 11 is 7, which picks the eighth letter, H.
    std::string digits = Digits(Scrambled(index, seed, 10000000), 7);
    static constexpr int kWeights[7] = {2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 7; ++i) sum += (digits[i] - '0') * kWeights[i];
    return "X" + digits + std::string(1, "ABCDEFGHIZJ"[sum % 11]);
}

// Keeps letters only, lower-cased, so "Tan Ah-Kow" becomes "tanahkow"; digits, spaces and
// punctuation are dropped.
std::string Lower(std::string_view s) {
    std::string out;
    for (char c : s)
        if (std::isalpha(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Day and month are padded to two digits: day 5 of month 3 gives "05/03/" followed by the
// four-digit year.
std::string DdMmYyyy(const util::Date& d) {
    return Digits(d.day, 2) + "/" + Digits(d.month, 2) + "/" + Digits(d.year, 4);
}

util::Date RandomDate(Random& r, const util::Date& from, const util::Date& to) {
    // A reversed or zero-length range returns from itself without drawing.
    int span = DaysBetween(from, to);
    return span <= 0 ? from : AddDays(from, r.Uniform(0, span));
}

// People join and leave on working days, so every month of service has a
// paid working day.
util::Date Weekday(const util::Date& d) {
    // Moves days numbered 6 and 0 back to day 5, one and two days earlier respectively, and keeps
    // every other day.
    int dow = DayOfWeek(d);
    return dow == 6 ? AddDays(d, -1) : dow == 0 ? AddDays(d, -2) : d;
}

Money Steps(Random& r, long long fromDollars, long long toDollars, long long stepDollars) {
    return Dollars(fromDollars + stepDollars * r.Uniform64(0, (toDollars - fromDollars) / stepDollars));
}

struct Street {
    const char* name;
    const char* sector;
};
// Each street carries the two-digit sector that starts the postal codes built for it.
constexpr std::array<Street, 18> kHdbStreets{{
    {"Ang Mo Kio Avenue 3", "56"}, {"Bedok North Street 1", "46"}, {"Bishan Street 12", "57"},
    {"Bukit Batok West Avenue 6", "65"}, {"Jalan Bukit Merah", "15"}, {"Choa Chu Kang Avenue 4", "68"},
    {"Clementi Avenue 2", "12"}, {"Hougang Street 21", "53"}, {"Jurong West Street 42", "64"},
    {"Pasir Ris Drive 6", "51"}, {"Punggol Field", "82"}, {"Sengkang East Way", "54"},
    {"Tampines Street 81", "52"}, {"Lorong 1 Toa Payoh", "31"}, {"Woodlands Drive 16", "73"},
    {"Yishun Ring Road", "76"}, {"Serangoon North Avenue 1", "55"}, {"Commonwealth Drive", "14"},
}};
constexpr std::array<Street, 5> kPrivateStreets{{
    {"River Valley Road", "23"}, {"Holland Road", "27"}, {"Tanjong Rhu Road", "43"},
    {"Meyer Road", "43"}, {"Bukit Timah Road", "25"},
}};

struct Origin {
    NameStyle style;
    const char* nationality;
    const char* race;
};

// Picks name style, nationality and race code by residency. Each weight array lines up with its
// table and sums to 100; for example, a citizen gets the first origin with weight 74 out of 100.
Origin OriginFor(Random& r, Residency res) {
    switch (res) {
        case Residency::Citizen: {
            static constexpr std::array<Origin, 5> o{{{NameStyle::SingaporeChinese, "SG", "CN"},
                                                      {NameStyle::Malay, "SG", "MY"},
                                                      {NameStyle::SingaporeIndian, "SG", "IN"},
                                                      {NameStyle::Eurasian, "SG", "EU"},
                                                      {NameStyle::Filipino, "SG", "OT"}}};
            return o[r.Weighted(std::array{74, 13, 10, 2, 1})];
        }
        case Residency::PermanentResident: {
            static constexpr std::array<Origin, 5> o{{{NameStyle::MalaysianChinese, "MY", "CN"},
                                                      {NameStyle::MainlandChinese, "CN", "CN"},
                                                      {NameStyle::IndianNational, "IN", "IN"},
                                                      {NameStyle::Malay, "MY", "MY"},
                                                      {NameStyle::Filipino, "PH", "OT"}}};
            return o[r.Weighted(std::array{25, 25, 30, 10, 10})];
        }
        case Residency::EmploymentPass: {
            static constexpr std::array<Origin, 6> o{{{NameStyle::IndianNational, "IN", "IN"},
                                                      {NameStyle::MainlandChinese, "CN", "CN"},
                                                      {NameStyle::MalaysianChinese, "MY", "CN"},
                                                      {NameStyle::Western, "GB", "OT"},
                                                      {NameStyle::Western, "AU", "OT"},
                                                      {NameStyle::Filipino, "PH", "OT"}}};
            return o[r.Weighted(std::array{35, 20, 20, 8, 7, 10})];
        }
        case Residency::SPass: {
            static constexpr std::array<Origin, 5> o{{{NameStyle::MalaysianChinese, "MY", "CN"},
                                                      {NameStyle::Filipino, "PH", "OT"},
                                                      {NameStyle::MainlandChinese, "CN", "CN"},
                                                      {NameStyle::IndianNational, "IN", "IN"},
                                                      {NameStyle::Malay, "MY", "MY"}}};
            return o[r.Weighted(std::array{25, 30, 20, 15, 10})];
        }
        case Residency::WorkPermit: {
            static constexpr std::array<Origin, 6> o{{{NameStyle::Bangladeshi, "BD", "OT"},
                                                      {NameStyle::IndianNational, "IN", "IN"},
                                                      {NameStyle::MainlandChinese, "CN", "CN"},
                                                      {NameStyle::Myanmar, "MM", "OT"},
                                                      {NameStyle::MalaysianChinese, "MY", "CN"},
                                                      {NameStyle::Filipino, "PH", "OT"}}};
            return o[r.Weighted(std::array{35, 20, 15, 15, 10, 5})];
        }
    }
    // Reached only by a Residency value outside the cases above.
    return {NameStyle::SingaporeChinese, "SG", "CN"};
}

std::string ReligionFor(Random& r, const Origin& o) {
    // Malay, Bangladeshi, Filipino, Eurasian and Myanmar styles get a fixed code. Western and
    // Indian styles draw from short lists, and every other style falls to the default list.
    switch (o.style) {
        case NameStyle::Malay:
        case NameStyle::Bangladeshi:
            return "ISL";
        case NameStyle::Filipino:
        case NameStyle::Eurasian:
            return "CHR";
        case NameStyle::Myanmar:
            return "BUD";
        case NameStyle::Western:
            return r.Percent(50) ? "CHR" : "FREE";
        case NameStyle::SingaporeIndian:
        case NameStyle::IndianNational:
            return std::array{"HIN", "CHR", "ISL"}[r.Weighted(std::array{60, 20, 20})];
        default:
            return std::array{"BUD", "TAO", "CHR", "FREE"}[r.Weighted(std::array{35, 15, 25, 25})];
    }
}

std::string OccupationFor(Random& r, const std::string& dept, const std::string& category) {
    // Category is checked before department, so every MGMT employee gets MGR; a department code
    // not listed here ends in QAINSP.
    if (category == "MGMT") return "MGR";
    if (dept == "FIN") return r.Percent(60) ? "ACCT" : "CLERK";
    if (dept == "HR") return r.Percent(60) ? "HREXEC" : "ADMASST";
    if (dept == "IT") return "SWENG";
    if (dept == "SALES") return r.Percent(80) ? "SALESEX" : "ADMASST";
    if (dept == "ADMIN") return r.Percent(50) ? "ADMASST" : "CLERK";
    if (dept == "ENG") return category == "EXEC" ? "ENGR" : "TECH";
    if (dept == "OPS") return category == "EXEC" ? "ENGR" : (r.Percent(50) ? "TECH" : "OPR");
    if (dept == "LOG") return r.Percent(50) ? "DRIVER" : "WHASST";
    if (dept == "PROD") return "OPR";
    return "QAINSP";
}

}  // namespace

// department indexes kDepartments directly, so it must stay within that table's size.
std::string EmployeeProfile::DepartmentCode() const { return kDepartments[static_cast<std::size_t>(department)].code; }

EmployeeProfile MakeEmployee(const Context& ctx, int index) {
    // Every draw below comes from this one stream in sequence. Adding, removing or reordering a
    // draw, or a short-circuit that skips one, shifts all later attributes of every employee for
    // the same seed.
    Random r = ctx.StreamFor(index, Context::kProfile);
    EmployeeProfile p;
    p.index = index;
    p.empNo = EmpNo(index);
    p.nric = FakeNric(index, ctx.seed);
    // Split-pay employees are paid in MYR; the others keep the profile's default currency.
    if (IsSplitPay(ctx, index)) p.payCurrency = "MYR";

    static constexpr std::array<const char*, 5> kGroups{"MTHLY", "SEMI", "DAILY", "HOURLY", "WEEKLY"};
    p.payGroup = kGroups[r.Weighted(std::array{55, 15, 12, 10, 8})];
    // HOURLY gives H, DAILY and WEEKLY give D, and MTHLY and SEMI give S, the salaried type.
    p.payType = p.payGroup == "HOURLY" ? "H" : (p.payGroup == "DAILY" || p.payGroup == "WEEKLY") ? "D" : "S";

    // Category, then residency as it goes with the job.
    if (p.payType == "S")
        p.category = std::array{"MGMT", "EXEC", "NEXEC"}[r.Weighted(std::array{6, 34, 60})];
    else
        p.category = p.payType == "H" ? "PT" : "WKR";
    constexpr std::array kResidencies{Residency::Citizen, Residency::PermanentResident, Residency::EmploymentPass,
                                      Residency::SPass, Residency::WorkPermit};
    std::array<int, 5> w{};
    // Weights follow the order of kResidencies: citizen, PR, EP, S Pass, work permit. For example,
    // a WKR has weight 55 for a work permit. The final branch covers PT.
    if (p.category == "MGMT") w = {60, 15, 25, 0, 0};
    else if (p.category == "EXEC") w = {58, 14, 18, 10, 0};
    else if (p.category == "NEXEC") w = {62, 12, 0, 16, 10};
    else if (p.category == "WKR") w = {25, 5, 0, 15, 55};
    else w = {72, 8, 0, 0, 20};
    p.residency = kResidencies[r.Weighted(w)];

    Origin origin = OriginFor(r, p.residency);
    // The share of women depends on category: 10 % of workers, 55 % of part-timers and 45 %
    // otherwise.
    int femalePercent = p.category == "WKR" ? 10 : p.category == "PT" ? 55 : 45;
    bool female = r.Percent(femalePercent);
    PersonName n = MakeName(r, origin.style, female);
    p.name = n.full;
    p.surname = n.surname;
    p.alias = n.alias;
    p.sex = female ? "F" : "M";
    p.nationality = origin.nationality;
    p.race = origin.race;
    p.religion = ReligionFor(r, origin);

    // Department and the codes that follow from it.
    if (p.payType == "S" && p.category == "MGMT")
        p.department = r.Uniform(0, static_cast<int>(kDepartments.size()) - 1);
    else if (p.payType == "S")
        p.department = static_cast<int>(r.Weighted(std::array{8, 8, 5, 8, 12, 14, 14, 10, 12, 9}));
    else
        p.department = catalog::kOfficeDepartments + static_cast<int>(r.Weighted(std::array{25, 10, 25, 30, 10}));
    std::string dept = p.DepartmentCode();
    // The first four departments form CORP. Division, company and branch all follow from the
    // department code, with LOG staff split 60/40 between two branches.
    p.division = p.department < 4 ? "CORP" : dept == "SALES" ? "COMM" : "OPNS";
    p.company = dept == "LOG" ? "DEMOLOG" : "DEMOENG";
    p.branch = p.department < catalog::kOfficeDepartments ? "HQ" : dept == "LOG" ? (r.Percent(60) ? "CHANGI" : "WDL") : "TUAS";
    // The cost centre grows by ten per department index: department 3 gives CC140.
    p.costCentre = "CC" + std::to_string(110 + 10 * p.department);
    p.occupation = OccupationFor(r, dept, p.category);
    // Only WKR and NEXEC staff in OPS or PROD can be shift workers, at 50 % and 25 % respectively.
    // Shift workers outside the HQ, LOG and ENG sections get S-NIGHT.
    p.shiftWorker = (p.category == "WKR" && (dept == "OPS" || dept == "PROD") && r.Percent(50)) ||
                    (p.category == "NEXEC" && (dept == "OPS" || dept == "PROD") && r.Percent(25));
    p.section = p.department < catalog::kOfficeDepartments ? "S-HQ"
                : dept == "LOG"                             ? "S-STORE"
                : dept == "ENG"                             ? "S-FIELD"
                : p.shiftWorker                             ? "S-NIGHT"
                                                            : "S-DAY";
    // Grades by category: G7 or G8 for management, G4 to G6 for executives, G2 or G3 for
    // non-executives, and G1 for the rest.
    if (p.category == "MGMT") p.jobGrade = r.Percent(50) ? "G7" : "G8";
    else if (p.category == "EXEC") p.jobGrade = std::array{"G4", "G5", "G6"}[r.Uniform(0, 2)];
    else if (p.category == "NEXEC") p.jobGrade = r.Percent(50) ? "G2" : "G3";
    else p.jobGrade = "G1";
    p.benefitScheme = (p.category == "MGMT" || p.category == "EXEC") ? "EXEC" : "STD";
    // MGMT and EXEC share the executive benefit and leave schemes; for leave, NEXEC falls to STD
    // and the rest to WKR.
    p.leaveScheme = (p.category == "MGMT" || p.category == "EXEC") ? "EXEC" : p.category == "NEXEC" ? "STD" : "WKR";
    // CPF contributors are PERM and the rest CONT; the same test marks staff as foreign below.
    p.classification = p.ContributesCpf() ? "PERM" : "CONT";
    if (p.category == "MGMT") p.education = r.Percent(40) ? "MAS" : "DEG";
    else if (p.category == "EXEC") p.education = r.Percent(70) ? "DEG" : "DIP";
    else if (p.category == "NEXEC") p.education = r.Percent(50) ? "DIP" : "NITEC";
    else if (p.category == "WKR") p.education = r.Percent(60) ? "PSLE" : "NITEC";
    else p.education = r.Percent(50) ? "NITEC" : "DIP";

    // Pay.
    bool foreign = !p.ContributesCpf();
    // Salaried amounts are monthly dollars in steps. WKR amounts, in ones or fives, go with the D
    // pay type. PT amounts are an hourly rate in cents.
    if (p.category == "MGMT") p.salary = Steps(r, p.residency == Residency::EmploymentPass ? 10000 : 9000, 22000, 100);
    else if (p.category == "EXEC")
        p.salary = p.residency == Residency::EmploymentPass ? Steps(r, 5000, 9500, 50)
                   : p.residency == Residency::SPass        ? Steps(r, 3150, 5500, 50)
                                                            : Steps(r, 3800, 9500, 50);
    else if (p.category == "NEXEC")
        p.salary = p.residency == Residency::SPass        ? Steps(r, 3150, 4500, 50)
                   : p.residency == Residency::WorkPermit ? Steps(r, 1600, 2400, 50)
                                                          : Steps(r, 2000, 4200, 50);
    else if (p.category == "WKR")
        p.salary = p.residency == Residency::WorkPermit ? Steps(r, 35, 60, 1)
                   : p.residency == Residency::SPass    ? Steps(r, 110, 160, 5)
                                                        : Steps(r, 70, 120, 5);
    else
        p.salary = Cents(950 + 25 * r.Uniform(0, 26));  // $9.50 to $16.00 an hour
    // The previous salary comes from Scale with 100 and 100 plus a draw of 0 to 6 for salaried
    // staff, or 0 to 4 otherwise. Salaried figures are then floored to whole dollars.
    p.lastSalary = p.Salaried() ? Scale(p.salary, 100, 100 + r.Uniform(0, 6)) : Scale(p.salary, 100, 100 + r.Uniform(0, 4));
    if (p.Salaried()) p.lastSalary = FloorToDollar(p.lastSalary);
    // Part-timers work 4 to 8 hours a day; everyone else works 8.
    p.hoursPerDay = p.payType == "H" ? r.Uniform(4, 8) : 8;

    // Service dates. About one in eight joined this year.
    util::Date periodEnd = ctx.PeriodEnd();
    // 12 % join between January of the payroll year and the period end. The rest join by the end
    // of the previous year: foreign staff within the last six years, others within fifteen.
    if (r.Percent(12))
        p.hired = RandomDate(r, MonthStart(ctx.year, 1), periodEnd);
    else
        p.hired = RandomDate(r, MonthStart(ctx.year - (foreign ? 6 : 15), 1), MonthEnd(ctx.year - 1, 12));
    p.hired = Weekday(p.hired);
    int ageAtHire = p.category == "MGMT" ? r.Uniform(32, 52)
                    : p.category == "EXEC" ? r.Uniform(23, 45)
                    : p.category == "PT"   ? (r.Percent(20) ? r.Uniform(55, 68) : r.Uniform(18, 40))
                                           : r.Uniform(19, 50);
    // Subtracts whole years of 365 days, plus one day per four years, plus up to 364 more. Age 30
    // at hire puts the birth date 10957 to 11321 days before the hire date.
    p.dob = AddDays(p.hired, -(ageAtHire * 365 + ageAtHire / 4 + r.Uniform(0, 364)));
    // Foreign staff leave at 12 %, others at 9 %. The leaving date is at least 60 days after hire
    // and no earlier than January of the year before. When that lower bound passes the period end,
    // nobody leaves.
    if (r.Percent(foreign ? 12 : 9)) {
        util::Date from = AddDays(p.hired, 60);
        util::Date yearBefore = MonthStart(ctx.year - 1, 1);
        if (from < yearBefore) from = yearBefore;
        if (from <= periodEnd) p.terminated = Weekday(RandomDate(r, from, periodEnd));
    }

    // Statutory set-up.
    if (p.ContributesCpf()) p.fund = std::string(catalog::FundForRace(p.race));
    // Work permit holders in LOG always take WPSVC; other work permit holders and S Pass holders
    // each draw between two classes.
    if (p.residency == Residency::WorkPermit)
        p.levyClass = dept == "LOG" ? "WPSVC" : (r.Percent(75) ? "WPMFG-B" : "WPMFG-H");
    else if (p.residency == Residency::SPass)
        p.levyClass = r.Percent(80) ? "SPASS-1" : "SPASS-2";
    if (foreign) {
        // Seeds offset by 17 and 29 put pass and passport numbers on sequences different from the
        // NRIC digits, while keeping each one unique per index.
        p.passNo = "XW" + Digits(Scrambled(index, ctx.seed + 17, 100000000), 8);
        p.passportNo = "XP" + Digits(Scrambled(index, ctx.seed + 29, 10000000), 7);
        // Passes run in 730-day terms from the hire date, and the loop stops at the last term
        // starting on or before the period end. Someone hired 1000 days before the period end gets
        // a pass issued 730 days after hire, expiring 1459 days after hire.
        util::Date issued = p.hired;
        while (AddDays(issued, 730) <= periodEnd) issued = AddDays(issued, 730);
        p.passIssued = issued;
        p.passExpiry = AddDays(issued, 729);
    }
    if (p.residency == Residency::PermanentResident) {
        // The approval date is drawn from five years before hire to three years after. An approval
        // not before the period end is replaced by one a year before hire.
        util::Date approved = RandomDate(r, AddDays(p.hired, -5 * 365), AddDays(p.hired, 3 * 365));
        p.prApproved = approved < periodEnd ? approved : AddDays(p.hired, -365);
    }

    // Recurring allowances, deductions and one-off payments.
    if (p.Salaried() && p.category == "MGMT" && r.Percent(60)) p.transport = Steps(r, 600, 1200, 100);
    else if (p.Salaried() && r.Percent(35)) p.transport = Steps(r, 100, 300, 50);
    // Some work permit holders carry an accommodation charge of $80 to $200 in tens, written later
    // as a deduction.
    if (p.residency == Residency::WorkPermit && r.Percent(60)) p.accommodation = Steps(r, 80, 200, 10);
    if ((p.category == "NEXEC" || p.category == "WKR") && r.Percent(20)) p.unionDues = Dollars(r.Uniform(9, 15));
    // Loans start in a month up to the last payroll month and run 3 to 11 months beyond it. loanTo
    // can pass December and is clamped when written.
    if (p.Salaried() && r.Percent(5)) {
        p.loanInstalment = Steps(r, 100, 500, 50);
        p.loanFrom = r.Uniform(1, ctx.lastMonth);
        p.loanTo = p.loanFrom + r.Uniform(3, 11);
    }
    // A one-off special payment lands in a month between January and the period's last month.
    if (r.Percent(6)) {
        p.specialMonth = r.Uniform(1, ctx.lastMonth);
        p.specialAmount = Steps(r, 200, 2000, 50);
    }

    // Personal details.
    int age = AgeOn(p.dob, periodEnd);
    // Under 28, 85 % are single. From 28, 72 % are married; of the rest, 70 % are single and the
    // others divorced.
    p.maritalStatus = age < 28 ? (r.Percent(85) ? "S" : "M") : (r.Percent(72) ? "M" : r.Percent(70) ? "S" : "D");
    p.children = p.maritalStatus == "S" ? 0 : r.Uniform(0, 3);
    // Men are MR; women are MDM when married and MS otherwise.
    p.title = p.sex == "M" ? "MR" : (p.maritalStatus == "M" ? "MDM" : "MS");
    // The 1-based index keeps email addresses unique even when names repeat.
    p.email = Lower(p.alias) + "." + Lower(p.surname) + "." + std::to_string(index + 1) + "@demo-payroll.example";
    if (p.residency == Residency::WorkPermit) {
        p.addr1 = "Demo Workers Dormitory";
        p.addr2 = "Block " + std::string(1, static_cast<char>('A' + r.Uniform(0, 5))) + " #0" +
                  std::to_string(r.Uniform(1, 6)) + "-" + Digits(r.Uniform(1, 40), 2);
        // Dormitory postal codes are 63 followed by 7000 to 7999.
        p.postal = "63" + Digits(r.Uniform(7000, 7999), 4);
        p.addr3 = "Singapore " + p.postal;
    } else if (p.residency == Residency::EmploymentPass || p.category == "MGMT") {
        const Street& s = r.Pick(kPrivateStreets);
        p.addr1 = std::to_string(r.Uniform(1, 399)) + " " + s.name;
        p.addr2 = "#" + Digits(r.Uniform(2, 30), 2) + "-" + Digits(r.Uniform(1, 12), 2);
        p.postal = std::string(s.sector) + Digits(r.Uniform(1000, 9999), 4);
        p.addr3 = "Singapore " + p.postal;
    } else {
        const Street& s = r.Pick(kHdbStreets);
        int block = r.Uniform(100, 899);
        p.addr1 = "Blk " + std::to_string(block) + " " + s.name;
        p.addr2 = "#" + Digits(r.Uniform(2, 25), 2) + "-" + Digits(r.Uniform(1, 999), 3);
        // HDB postal codes are the street's two sector digits followed by the block padded to four
        // digits, so block 123 adds 0123.
        p.postal = std::string(s.sector) + Digits(block, 4);
        p.addr3 = "Singapore " + p.postal;
    }

    // Employees are grouped in twenties under the first of each group, and those leaders in four
    // hundreds under the first of each four hundred. Index 45 reports to E000041, index 20 to
    // E000001, and indices 0, 400, 800 and so on have no supervisor.
    int lead = index / 20 * 20;
    int head = index / 400 * 400;
    p.supervisor = lead != index ? EmpNo(lead) : head != index ? EmpNo(head) : "";
    return p;
}

// User 0, or any negative index, sees everyone. Other users never see management, and see a
// department when department % u equals (u - 1) % u. So user 1 sees every department, user 2 the
// odd-numbered ones, and user 3 those with remainder 2.
bool VisibleTo(const EmployeeProfile& e, int userIndex) {
    if (userIndex <= 0) return true;
    if (e.category == "MGMT") return false;  // management pay stays with the first user
    return e.department % userIndex == (userIndex - 1) % userIndex;
}

void WriteEmployee(const Context& ctx, const EmployeeProfile& p, const BankPlan& bank, RowWriter& out) {
    util::Date periodEnd = ctx.PeriodEnd();
    // Service ends at the earlier of the leaving date and the period end. That end drives
    // LAST_PAYMENT_DATE, age and length of service.
    util::Date serviceEnd = p.terminated && *p.terminated < periodEnd ? *p.terminated : periodEnd;
    const BankAccount* main = bank.MainAccount();
    // Confirmation falls 182 days after hire for salaried staff and 91 days for others. It counts
    // as done only if reached by the period end and not after a leaving date.
    util::Date confirmDue = AddDays(p.hired, p.Salaried() ? 182 : 91);
    bool confirmed = confirmDue <= periodEnd && (!p.terminated || confirmDue <= *p.terminated);
    // An unknown pay group code falls back to the first catalog entry.
    const auto& group = [&] {
        for (const auto& g : catalog::kPayGroups)
            if (p.payGroup == g.code) return g;
        return catalog::kPayGroups[0];
    }();

    std::string message1;
    // A birthday greeting goes out when the birth month is the period's last month; otherwise site
    // and office staff get different notices.
    if (p.dob.month == ctx.lastMonth) message1 = "Happy birthday from all of us at Lion City Demo!";
    else if (p.department >= catalog::kOfficeDepartments) message1 = "Safety first: wear your PPE at all times.";
    else message1 = "Submit this month's claims by the 20th.";
    std::string message2;
    // Warns an employee still in service whose pass expires within 92 days after the period end;
    // this includes a pass that has already expired.
    if (p.passExpiry && *p.passExpiry <= AddDays(periodEnd, 92) && !p.terminated)
        message2 = "Your work pass expires on " + DdMmYyyy(*p.passExpiry) + ".";

    // E_PASS is the birth day and month, each zero-padded, followed by the year. DAY_WORK_PERWEEK
    // is 5 for five-day pay groups and 5.5 for any other.
    out.Table("EMPLOYEE").Add({
        {"EMP_NO", p.empNo},
        {"EMP_NAME", p.name},
        {"SURNAME", p.surname},
        {"EMP_ALIAS", p.alias},
        {"SEX", p.sex},
        {"SEX_TITLE", p.title},
        {"DOB", p.dob},
        {"NEW_IC", p.nric},
        {"RACE_CODE", p.race},
        {"NATIONAL_CODE", p.nationality},
        {"RELIGION_CODE", p.religion},
        {"EDUCATION_C0DE", p.education},
        {"MARITAL_STATUS", p.maritalStatus},
        {"DEPENDENT_CHILD", p.children},
        {"PAY_GROUP", p.payGroup},
        {"PAY_TYPE", p.payType},
        {"IS_SEMI_MTH", p.payGroup == "SEMI" ? "Y" : "N"},
        {"HIRED_DATE", p.hired},
        {"CONFIRM_DUE_DATE", confirmDue},
        {"CONFIRM_ON_DATE", confirmed ? std::optional<util::Date>(confirmDue) : std::nullopt},
        {"LAST_PAYMENT_DATE", serviceEnd},
        {"TERMINATION_DATE", p.terminated},
        {"TERMINATION_STATUS", p.terminated ? Value("RESIGNED") : Value()},
        {"REASON_TERMINATE_CODE", p.terminated ? Value("RESIGN") : Value()},
        {"DEPARTMENT_CODE", p.DepartmentCode()},
        {"COST_CENTRE_CODE", p.costCentre},
        {"CATEGORY_CODE", p.category},
        {"CATEGORY", p.category},
        {"DIVISION_CODE", p.division},
        {"SECTION_CODE", p.section},
        {"COMPANY_CODE", p.company},
        {"BRANCH_CODE", p.branch},
        {"LOCATION_CODE", p.branch},
        {"SUPERVISOR_CODE", Value::TextOrNull(p.supervisor)},
        {"JOB_GRADE_CODE", p.jobGrade},
        {"CLASSIFICATION_CODE", p.classification},
        {"BENEFIT_SCHEME", p.benefitScheme},
        {"LEAVE_SCHEME", p.leaveScheme},
        {"FCURR_CODE", p.payCurrency},
        {"ADDR1", p.addr1},
        {"ADDR2", p.addr2},
        {"ADDR3", p.addr3},
        {"POSTAL_CODE", p.postal},
        {"EMAIL_AC_NO", p.email},
        {"E_PASS", Value(std::string(p.dob.day < 10 ? "0" : "") + std::to_string(p.dob.day) +
                         (p.dob.month < 10 ? "0" : "") + std::to_string(p.dob.month) + std::to_string(p.dob.year))},
        {"BANK_ID", main ? Value(main->bankId) : Value()},
        {"BANK_BRANCH_CODE", main ? Value(main->branch) : Value()},
        {"BANK_AC_NO", main ? Value(main->accountNo) : Value()},
        {"INCOME_TAX_AC_NO", p.nric},
        {"PASSPORT_NO", Value::TextOrNull(p.passportNo)},
        {"EMP_PASS_AC_NO", Value::TextOrNull(p.passNo)},
        {"EMP_PASS_ISSUE_DATE", p.passIssued},
        {"EMP_PASS_EXPIRY", p.passExpiry},
        {"PR_APPROVE_DATE", p.prApproved},
        {"FUND_LEVY", Value::TextOrNull(p.levyClass)},
        {"RFUND_CODE1", Value::TextOrNull(p.fund)},
        {"DAY_WORK_PERWEEK", Value(group.daysPerWeek == 5 ? "5" : "5.5")},
        {"HRS_WORK_PERYEAR", 2288},
        {"DAYRATE_FMLR_CODE", "1"},
        {"NPLRATE_FMLR_CODE", "1"},
        {"BONUS_FACTOR", 1},
        {"HIDE_WAGE", "N"},
        {"STOP_IND", "N"},
        {"MESSAGE1", message1},
        {"MESSAGE2", Value::TextOrNull(message2)},
    });

    // The user's service view: same figures for every user who may see the employee.
    int age = AgeOn(p.dob, serviceEnd);
    // Age and service length run to the service end, so a leaver's figures stop at the leaving
    // date. Anyone hired before the payroll year gets an effective date of 1 January of that year.
    int months = MonthsBetween(p.hired, serviceEnd);
    util::Date effective = p.hired.year < ctx.year ? MonthStart(ctx.year, 1) : p.hired;
    // Writes one row per user that VisibleTo admits, all with identical figures.
    for (std::size_t u = 0; u < ctx.users.size(); ++u) {
        if (!VisibleTo(p, static_cast<int>(u))) continue;
        out.Table("EMPSERV").Add({
            {"EMP_NO", p.empNo},
            {"USERID", ctx.users[u]},
            {"EMP_STATUS", p.terminated && *p.terminated <= periodEnd ? "RESIGNED" : "ACTIVE"},
            {"AGE", age},
            {"LEN_OF_SVS_MTH", months},
            {"LEN_OF_SVS_YRS", months / 12},
            {"OLD_SALARY", p.lastSalary},
            {"INCREMENT_SALARY", p.salary - p.lastSalary},
            {"NEW_SALARY", p.salary},
            {"NVCMAX", Money()},
            {"DEPARTMENT", p.DepartmentCode()},
            {"CATEGORY", p.category},
            {"COMPANY", p.company},
            {"COST_CENTRE", p.costCentre},
            {"OCCUPATION", p.occupation},
            {"SECTION", p.section},
            {"EFFECTIVE_DATE", effective},
            {"PAYMENT_DATE", serviceEnd},
        });
    }

    // A separate stream keeps these draws from shifting any value taken from the profile stream.
    Random r = ctx.StreamFor(p.index, Context::kMisc);
    const SplitPlan split = SplitOf(ctx, p);
    // The split-pay columns stay null unless SplitOf returns a method.
    auto splitValue = [&](Value value) { return split.method.empty() ? Value() : value; };
    PersonName contact = MakeName(r, NameStyle::SingaporeChinese, r.Percent(50));
    out.Table("EMPMISC").Add({
        {"EMP_NO", p.empNo},
        {"CHAR1", contact.full},  // emergency contact
        {"CHAR2", "+65 0000 " + Digits(r.Uniform(0, 9999), 4)},
        {"CHAR3", std::array{"S", "M", "L", "XL"}[r.Uniform(0, 3)]},
        {"DATE1", RandomDate(r, AddDays(periodEnd, -365), periodEnd)},
        {"BOOLEAN1", r.Percent(2) ? "Y" : "N"},
        {"NUMERIC1", r.Uniform(1, 400)},
        {"CHECKFLAG1", Value::Logical(r.Percent(30))},
        {"CONFIRM", Value::Logical(confirmed)},
        {"AWS_IND", p.Salaried() ? "Y" : "N"},
        {"METHOD", splitValue(split.method)},
        {"INPUT_AMOUNT", splitValue(split.input)},
        {"EX_RATE", splitValue(split.rate)},
        {"HOME_CTRY", splitValue(split.homeCountry)},
        {"HOST_CTRY", splitValue(split.hostCountry)},
    });

    // Recurring pay items as the host keeps them.
    auto recurring = [&](const char* code, Money amount, int fromMonth, int toMonth) {
        // Deductions are passed as negative amounts, so IS_FUND is Y only for allowances. Each
        // item runs within the payroll year, from the first of fromMonth to the end of toMonth,
        // and takes the writer's next ID.
        out.Table("EMP_ALW").Add({
            {"EMP_NO", p.empNo},
            {"ALLOW_CODE", code},
            {"ID", out.NextId("EMP_ALW", "ID")},
            {"AMT", amount},
            {"IS_FUND", amount > Money() ? "Y" : "N"},
            {"IS_RECURRING", "Y"},
            {"START_MTH", fromMonth},
            {"START_YEAR", ctx.year},
            {"END_MTH", toMonth},
            {"END_YEAR", ctx.year},
            {"STARTDATE", MonthStart(ctx.year, fromMonth)},
            {"ENDDATE", MonthEnd(ctx.year, toMonth)},
            {"CURR_CODE", "SGD"},
        });
    };
    if (!p.transport.IsZero()) recurring("TRANS", p.transport, 1, 12);
    if (!p.accommodation.IsZero()) recurring("ACCOM", -p.accommodation, 1, 12);
    if (!p.unionDues.IsZero()) recurring("UNION", -p.unionDues, 1, 12);
    // The loan's end is clamped to December so the item stays within the payroll year.
    if (!p.loanInstalment.IsZero()) recurring("LOAN", -p.loanInstalment, p.loanFrom, p.loanTo > 12 ? 12 : p.loanTo);

    // Career history: the hire and, for earlier joiners, this year's increment.
    auto progression = [&](const util::Date& date, const char* code, Money oldSalary, Money newSalary,
                           const char* reason) {
        // Each history row takes the writer's next EMP_PROS ID, and its increment is the new
        // salary less the old one.
        out.Table("EMP_PROS").Add({
            {"EMP_CODE", p.empNo},
            {"PAY_EFFECTIVE_DATE", date},
            {"ID", out.NextId("EMP_PROS", "ID")},
            {"CODE", code},
            {"PROGRESSION_DATE", date},
            {"COST_CENTRE", p.costCentre},
            {"DEPARTMENT", p.DepartmentCode()},
            {"CATEGORY", p.category},
            {"OCCUPATION", p.occupation},
            {"SECTION", p.section},
            {"OLD_SALARY", oldSalary},
            {"INCREMENT_AMT", newSalary - oldSalary},
            {"NEW_SALARY", newSalary},
            {"REASONS", reason},
            {"COMPANY", p.company},
            {"JOBGRADE", p.jobGrade},
        });
    };
    // Earlier joiners get a hire row at the previous salary and a 1 January increment to the
    // current salary. Joiners of this year get only the hire row, at the current salary.
    if (p.hired.year < ctx.year) {
        progression(p.hired, "NEW HIRE", Money(), p.lastSalary, "Appointment");
        progression(MonthStart(ctx.year, 1), "INCREMENT", p.lastSalary, p.salary, "Annual increment");
    } else {
        progression(p.hired, "NEW HIRE", Money(), p.salary, "Appointment");
    }
}

}  // namespace demo
