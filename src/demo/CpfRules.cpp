/*
 * Holds year-dependent contribution rate bands by age, wage ceilings, the skills development levy,
 * community fund step tables and levy classes, and computes amounts from them. RatesFor picks a
 * year's band set through BandsFor and returns the first band whose maxAge covers the age; Compute
 * applies those rates to a month's wages. Fund step tables are searched in order, so each must
 * ascend with its no-limit step last.
 */
#include "demo/CpfRules.h"

#include <array>

#include "demo/Amounts.h"

namespace demo::cpf {

namespace {

struct Band {
    int maxAge;  // inclusive; the last band has no limit
    Rates rates;
};

// Rates from 1 January of the first year listed, until the next set.
constexpr std::array<Band, 5> k2023{{{55, {1700, 2000}}, {60, {1450, 1500}}, {65, {1100, 950}},
                                     {70, {850, 700}}, {999, {750, 500}}}};
constexpr std::array<Band, 5> k2024{{{55, {1700, 2000}}, {60, {1550, 1700}}, {65, {1200, 1150}},
                                     {70, {900, 750}}, {999, {750, 500}}}};
constexpr std::array<Band, 5> k2025{{{55, {1700, 2000}}, {60, {1600, 1800}}, {65, {1250, 1250}},
                                     {70, {900, 750}}, {999, {750, 500}}}};

// Years before 2024 fall back to the 2023 set, and 2025 onward use the 2025 set.
const std::array<Band, 5>& BandsFor(int year) {
    if (year >= 2025) return k2025;
    if (year == 2024) return k2024;
    return k2023;
}

struct FundStep {
    long long upToDollars;  // inclusive; -1 = no limit
    long long cents;
};

// Returns the amount of the first step whose limit covers the wages. For example, CDAC on $3000
// stops at the 3500 step and gives $1.00.
Money FromSteps(const FundStep* steps, std::size_t n, Money wages) {
    for (std::size_t i = 0; i < n; ++i)
        if (steps[i].upToDollars < 0 || wages <= Dollars(steps[i].upToDollars)) return Cents(steps[i].cents);
    return Money();
}

constexpr FundStep kCdac[] = {{2000, 50}, {3500, 100}, {5000, 150}, {7500, 200}, {-1, 300}};
constexpr FundStep kMbmf[] = {{1000, 300},  {2000, 450},  {3000, 650},  {4000, 1500},
                              {6000, 1950}, {8000, 2200}, {10000, 2400}, {-1, 2600}};
constexpr FundStep kSinda[] = {{1000, 100},  {1500, 300},  {2500, 500},   {4500, 700},
                               {7500, 900},  {10000, 1200}, {15000, 1800}, {-1, 3000}};
constexpr FundStep kEcf[] = {{1000, 200},  {1500, 400},  {2500, 600},  {4000, 900},
                             {7000, 1200}, {10000, 1600}, {-1, 2000}};

constexpr LevyClass kLevies[] = {
    {"WPMFG-B", "MFG", "Work Permit Manufacturing Basic", 300},
    {"WPMFG-H", "MFG", "Work Permit Manufacturing Higher", 650},
    {"WPCON", "CON", "Work Permit Construction", 650},
    {"WPSVC", "SVC", "Work Permit Services", 450},
    {"SPASS-1", "SP", "S Pass Basic Tier", 450},
    {"SPASS-2", "SP", "S Pass Tier 2", 650},
};

}  // namespace

Rates RatesFor(int year, int age) {
    for (const Band& b : BandsFor(year))
        if (age <= b.maxAge) return b.rates;
    // Ages past every maxAge still get the last band's rates.
    return BandsFor(year).back().rates;
}

Money OrdinaryWageCeiling(int year, int month) {
    if (year >= 2026) return Dollars(8000);
    if (year == 2025) return Dollars(7400);
    if (year == 2024) return Dollars(6800);
    // 2023 changes ceiling in September: (2023, 8) gives $6000 and (2023, 9) gives $6300.
    if (year == 2023 && month >= 9) return Dollars(6300);
    return Dollars(6000);
}

Money AnnualWageCeiling() { return Dollars(102000); }

Contribution Compute(int year, int age, Money wages) {
    Contribution c;
    // Wages of $50 or less attract no contribution from either side.
    if (wages <= Dollars(50)) return c;
    Rates r = RatesFor(year, age);
    // Shares are kept exact (raw units times basis points) until the dollar
    // rounding, so cents of the two shares never add up across a half dollar.
    using Wide = __int128;
    const Wide dollar = static_cast<Wide>(Money::kScale) * 10000;
    Wide employer = static_cast<Wide>(wages.Raw()) * r.employerBp;
    Wide employee = 0;
    // From $500 to $750 the employee share phases in at three times the rate on the excess: $600
    // at 2000 bp gives $60.
    if (wages > Dollars(750))
        employee = static_cast<Wide>(wages.Raw()) * r.employeeBp;
    else if (wages > Dollars(500))
        employee = static_cast<Wide>((wages - Dollars(500)).Raw()) * 3 * r.employeeBp;  // phased in
    // The total is rounded to the nearest dollar, the employee share is floored, and the employer
    // takes the rest. For $1234.56 at 1700/2000 bp this gives a total of 457, of which the
    // employee pays 246 and the employer 211.
    Money total = Dollars(static_cast<long long>((employer + employee + dollar / 2) / dollar));
    c.employee = Dollars(static_cast<long long>(employee / dollar));
    c.employer = total - c.employee;
    return c;
}

Money SkillsDevelopmentLevy(Money totalWages) {
    if (totalWages <= Money()) return Money();
    // The levy is 0.25% of wages, held between $2 and $11.25: $400 yields $2 and $6000 yields
    // $11.25.
    Money levy = BasisPoints(totalWages, 25);
    return Min(Max(levy, Dollars(2)), Cents(1125));
}

Money CommunityFund(std::string_view fund, Money totalWages) {
    if (totalWages <= Money()) return Money();
    if (fund == "CDAC") return FromSteps(kCdac, std::size(kCdac), totalWages);
    if (fund == "MOSQ") return FromSteps(kMbmf, std::size(kMbmf), totalWages);
    if (fund == "SINDA") return FromSteps(kSinda, std::size(kSinda), totalWages);
    if (fund == "EUCF") return FromSteps(kEcf, std::size(kEcf), totalWages);
    // Fund codes not listed here, the empty one included, give zero.
    return Money();
}

const LevyClass* LevyClasses(int& count) {
    count = static_cast<int>(std::size(kLevies));
    return kLevies;
}

const LevyClass* FindLevyClass(std::string_view cls) {
    for (const LevyClass& l : kLevies)
        if (cls == l.cls) return &l;
    // Returns nullptr when no class matches.
    return nullptr;
}

Money Levy(const LevyClass& levy, int daysEmployed, int daysInMonth) {
    if (daysEmployed >= daysInMonth) return Dollars(levy.monthlyDollars);
    // A part month is prorated by days: a $300 class employed 15 of 30 days pays $150.
    return Scale(Dollars(levy.monthlyDollars), daysEmployed, daysInMonth);
}

}  // namespace demo::cpf
