#pragma once

#include <string_view>

#include "util/Money.h"

// Singapore statutory contributions as the demo payroll applies them. A demo
// approximation of the published rules, good enough for realistic figures:
// contribution rates for citizens and third-year permanent residents by age
// band (no graduated rates for new residents), the monthly ordinary-wage
// ceiling, a fixed yearly additional-wage ceiling, the wage bands below $750,
// the Skills Development Levy and the community fund tables.
namespace demo::cpf {

struct Rates {
    int employerBp;  // basis points of the wage
    int employeeBp;
};

// Rates of the year for an employee of the given age (completed years).
Rates RatesFor(int year, int age);

// Monthly ceiling on ordinary wages subject to CPF.
util::Money OrdinaryWageCeiling(int year, int month);

// Yearly ceiling on all wages subject to CPF; additional wages are capped at
// this less the year's ordinary wages.
util::Money AnnualWageCeiling();

struct Contribution {
    util::Money employee;
    util::Money employer;
    util::Money total() const { return employee + employer; }
};

// CPF on wages already capped by the ceilings. The total is rounded to the
// nearest dollar, the employee share down to the dollar, the employer pays
// the rest. Up to $50 nothing is due; up to $500 only the employer pays; from
// $500 to $750 the employee share is phased in.
Contribution Compute(int year, int age, util::Money wages);

// Skills Development Levy on a month's total wages: 0.25 %, at least $2,
// at most $11.25.
util::Money SkillsDevelopmentLevy(util::Money totalWages);

// Monthly contribution to a community fund ("CDAC", "MOSQ", "SINDA", "EUCF")
// by the month's total wages; 0 for any other code.
util::Money CommunityFund(std::string_view fund, util::Money totalWages);

// Foreign worker levy classes (FW_LEVY) and their monthly rates.
struct LevyClass {
    const char* cls;
    const char* category;
    const char* desc;
    long long monthlyDollars;
};
const LevyClass* LevyClasses(int& count);
const LevyClass* FindLevyClass(std::string_view cls);
// The levy for days of a month (the month's rate prorated by calendar days).
util::Money Levy(const LevyClass& levy, int daysEmployed, int daysInMonth);

}  // namespace demo::cpf
