/*
 * Fixed, compile-time tables of the demo employer's codes, each entry pairing a code with its
 * description and, for pay-related lists, the flags or factors that go with it. Entries point to
 * string literals, so the tables need no set-up and can be read anywhere. A code is unique only
 * within its own list: "EXEC" is a category, a benefit scheme and a leave scheme, and "MY" is
 * Malaysian as a nationality but Malay as a race. Some tables refer to one another, such as claim
 * codes naming pay codes and FundForRace naming fund codes.
 */
#pragma once

#include <array>
#include <string_view>

// The demo employer's codes: what the set-up tables list and what employees
// and payroll rows refer to. One place, so a code used in a payroll row
// always has its reference row.
namespace demo::catalog {

// A code and its description, both string literals with static lifetime.
struct Code {
    const char* code;
    const char* desc;
};

// CODE categories: organisation codes and the value lists of the query editor.
inline constexpr std::array<Code, 10> kDepartments{{
    {"ADMIN", "Administration"}, {"FIN", "Finance"}, {"HR", "Human Resource"},
    {"IT", "Information Technology"}, {"SALES", "Sales & Marketing"}, {"OPS", "Operations"},
    {"ENG", "Engineering"}, {"LOG", "Logistics"}, {"PROD", "Production"}, {"QA", "Quality Assurance"},
}};
// Office departments take salaried staff; the rest also take rated workers.
inline constexpr int kOfficeDepartments = 5;

// Lists hold codes of up to seven characters.
inline constexpr std::array<Code, 3> kDivisions{{
    {"CORP", "Corporate Services"}, {"COMM", "Commercial"}, {"OPNS", "Operations Division"},
}};
inline constexpr std::array<Code, 5> kSections{{
    {"S-HQ", "Headquarters"}, {"S-DAY", "Day Section"}, {"S-NIGHT", "Night Section"},
    {"S-FIELD", "Field Section"}, {"S-STORE", "Warehouse Section"},
}};
inline constexpr std::array<Code, 2> kCompanies{{
    {"DEMOENG", "Lion City Demo Engineering"}, {"DEMOLOG", "Lion City Demo Logistics"},
}};
// "PT" is a category here, unrelated to any pay group.
inline constexpr std::array<Code, 5> kCategories{{
    {"MGMT", "Management"}, {"EXEC", "Executive"}, {"NEXEC", "Non-Executive"},
    {"WKR", "Worker"}, {"PT", "Part-Timer"},
}};
inline constexpr std::array<Code, 4> kBranches{{
    {"HQ", "Head Office (Jurong East)"}, {"TUAS", "Tuas Plant"},
    {"CHANGI", "Changi Logistics Hub"}, {"WDL", "Woodlands Depot"},
}};
inline constexpr std::array<Code, 13> kOccupations{{
    {"MGR", "Manager"}, {"ACCT", "Accountant"}, {"HREXEC", "HR Executive"}, {"SWENG", "Software Engineer"},
    {"SALESEX", "Sales Executive"}, {"CLERK", "Clerk"}, {"ENGR", "Engineer"}, {"TECH", "Technician"},
    {"DRIVER", "Driver"}, {"OPR", "Machine Operator"}, {"WHASST", "Warehouse Assistant"},
    {"QAINSP", "QA Inspector"}, {"ADMASST", "Admin Assistant"},
}};
inline constexpr std::array<Code, 8> kJobGrades{{
    {"G1", "Grade 1"}, {"G2", "Grade 2"}, {"G3", "Grade 3"}, {"G4", "Grade 4"},
    {"G5", "Grade 5"}, {"G6", "Grade 6"}, {"G7", "Grade 7"}, {"G8", "Grade 8"},
}};
// "STD" and "EXEC" also appear in the leave schemes with other descriptions.
inline constexpr std::array<Code, 2> kBenefitSchemes{{
    {"STD", "Standard Medical Scheme"}, {"EXEC", "Executive Medical Scheme"},
}};
inline constexpr std::array<Code, 3> kLeaveSchemes{{
    {"STD", "Standard Leave Scheme"}, {"EXEC", "Executive Leave Scheme"}, {"WKR", "Worker Leave Scheme"},
}};
inline constexpr std::array<Code, 5> kEducation{{
    {"PSLE", "Primary School"}, {"NITEC", "NITEC"}, {"DIP", "Diploma"}, {"DEG", "Degree"}, {"MAS", "Masters"},
}};
inline constexpr std::array<Code, 6> kReligions{{
    {"BUD", "Buddhism"}, {"CHR", "Christianity"}, {"ISL", "Islam"}, {"HIN", "Hinduism"},
    {"TAO", "Taoism"}, {"FREE", "Free Thinker"},
}};
inline constexpr std::array<Code, 10> kNationalities{{
    {"SG", "Singaporean"}, {"MY", "Malaysian"}, {"CN", "Chinese"}, {"IN", "Indian"},
    {"BD", "Bangladeshi"}, {"PH", "Filipino"}, {"MM", "Myanmar"}, {"GB", "British"},
    {"AU", "Australian"}, {"ID", "Indonesian"},
}};
// "CN", "MY" and "IN" reuse nationality codes; FundForRace reads these race codes.
inline constexpr std::array<Code, 5> kRaces{{
    {"CN", "Chinese"}, {"MY", "Malay"}, {"IN", "Indian"}, {"EU", "Eurasian"}, {"OT", "Others"},
}};
// Only two classifications exist.
inline constexpr std::array<Code, 2> kClassifications{{{"PERM", "Permanent"}, {"CONT", "Contract"}}};
// These codes are distinct from the pay codes of kPayCodes.
inline constexpr std::array<Code, 5> kLeaveCodes{{
    {"ANNU", "Annual Leave"}, {"SICK", "Sick Leave"}, {"HOSP", "Hospitalisation Leave"},
    {"CHILDC", "Childcare Leave"}, {"NPL", "No-Pay Leave"},
}};

// Medical and expense claim codes (CODE category MED) and the pay code each is
// booked under (MAPFIELD). The claims runs C and D carry them.
struct ClaimCode {
    const char* code;
    const char* desc;
    // Every pay code named here is one of kPayCodes; the four medical codes share CLMMED.
    const char* payCode;
    // The run letter: 'D' for the medical codes, 'C' for the expense codes.
    char cycle;
};
inline constexpr std::array<ClaimCode, 7> kClaimCodes{{
    {"GP", "GP Consultation", "CLMMED", 'D'},
    {"SPEC", "Specialist Consultation", "CLMMED", 'D'},
    {"DENTAL", "Dental Treatment", "CLMMED", 'D'},
    {"AMED", "Other Medical Claims", "CLMMED", 'D'},
    {"EXPENSES", "Expense Claims", "CLMEXP", 'C'},
    {"ENTER", "Entertainment Claims", "CLMENT", 'C'},
    {"OVERSEA", "Overseas Business Travel", "CLMTRV", 'C'},
}};

// Pay groups. Each has a calendar row for every month of both years.
struct PayGroup {
    const char* code;
    const char* payType;  // first letter read by the basic-wage line: S salaried, D daily, H hourly
    // A double because daily and weekly groups work five and a half days.
    double daysPerWeek;
};
// CLAIM has an empty pay type, so it has no first letter; WEEKLY shares 'D' with DAILY.
inline constexpr std::array<PayGroup, 6> kPayGroups{{
    {"MTHLY", "S", 5}, {"SEMI", "S", 5}, {"DAILY", "D", 5.5}, {"HOURLY", "H", 5},
    {"WEEKLY", "D", 5.5}, {"CLAIM", "", 5},
}};

// Allowance and deduction codes of ALLOWNCE.
struct PayCode {
    const char* code;
    const char* desc;
    // Flags are text, "Y" or "N", not bools.
    const char* isFund;  // subject to CPF
    // Empty for most codes; TAXI and MILEAGE name TRAVEL, itself a code of this list.
    const char* groupCode;
    const char* isAbsent;  // "X" marks a benefit entry
    // "Y" only for the night shift meal allowance.
    const char* isShift;
    // "Y" only for annual leave encashment.
    const char* isAnl;
};
// The four fund codes FundForRace returns are all listed here, with isFund "N".
inline constexpr std::array<PayCode, 24> kPayCodes{{
    {"TRANS", "Transport Allowance", "Y", "", "", "N", "N"},
    {"MEAL", "Meal Allowance", "Y", "", "", "N", "N"},
    {"SHFMEAL", "Night Shift Meal Allowance", "Y", "", "", "Y", "N"},
    {"SITEALW", "Site Allowance", "Y", "", "", "N", "N"},
    {"TRAVEL", "Local Travel Allowance", "N", "", "", "N", "N"},
    {"TAXI", "Taxi Fares", "N", "TRAVEL", "", "N", "N"},
    {"MILEAGE", "Mileage Reimbursement", "N", "TRAVEL", "", "N", "N"},
    {"MEDBEN", "Medical Benefit", "N", "", "X", "N", "N"},
    {"ANLENC", "Annual Leave Encashment", "Y", "", "", "N", "Y"},
    {"PHPAY", "Public Holiday Pay", "Y", "", "", "N", "N"},
    {"AWS", "Annual Wage Supplement", "Y", "", "", "N", "N"},
    {"BONUS", "Performance Bonus", "Y", "", "", "N", "N"},
    {"INCENT", "Special Incentive", "Y", "", "", "N", "N"},
    {"CLMEXP", "Expense Claim", "N", "", "", "N", "N"},
    {"CLMENT", "Entertainment Claim", "N", "", "", "N", "N"},
    {"CLMTRV", "Overseas Travel Claim", "N", "", "", "N", "N"},
    {"CLMMED", "Medical Claim", "N", "", "", "N", "N"},
    {"CDAC", "CDAC Fund", "N", "", "", "N", "N"},
    {"MOSQ", "Mosque Building/Mendaki Fund", "N", "", "", "N", "N"},
    {"EUCF", "Eurasian Community Fund", "N", "", "", "N", "N"},
    {"SINDA", "SINDA Fund", "N", "", "", "N", "N"},
    {"LOAN", "Staff Loan Repayment", "N", "", "", "N", "N"},
    {"ACCOM", "Accommodation Charges", "N", "", "", "N", "N"},
    {"UNION", "Union Membership Dues", "N", "", "", "N", "N"},
}};

struct OvertimeType {
    const char* type;  // P_DTRXOT.OTTYPE
    int number;        // PPARA_OT.OTTYPE
    const char* desc;
    // The pay factor in tenths, so 15 is 1.5 times; integral like the Money helpers.
    int factorTenths;
};
// Each text type and its number carry the same digit.
inline constexpr std::array<OvertimeType, 3> kOvertimeTypes{{
    {"1", 1, "OT 1.5X", 15}, {"2", 2, "OT 2.0X", 20}, {"3", 3, "OT 3.0X", 30},
}};

struct ShiftType {
    int status;
    const char* desc;
    // A whole-dollar rate.
    int rateDollars;
};
inline constexpr std::array<ShiftType, 2> kShiftTypes{{{1, "NIGHT", 15}, {2, "EVENING", 8}}};

struct RestDayType {
    int status;
    const char* type;
    const char* desc;
    int dayFactor;  // days' pay per rest day worked
};
// A full rest day pays two days, a half day one.
inline constexpr std::array<RestDayType, 2> kRestDayTypes{{
    {1, "RDFULL", "Rest Day Work (full day)", 2}, {2, "RDHALF", "Rest Day Work (half day)", 1},
}};

// Banks the employees' accounts are at.
struct Bank {
    // A four-digit text code.
    const char* id;
    // Kept as text so leading zeros such as "081" survive.
    const char* branch;
    const char* name;
    const char* address;
};
// Entries are indexed by position by the weighted draw in Bank.cpp.
inline constexpr std::array<Bank, 6> kBanks{{
    {"7171", "081", "DBS Bank Ltd", "12 Marina Boulevard"},
    {"7339", "501", "Oversea-Chinese Banking Corporation", "63 Chulia Street"},
    {"7375", "001", "United Overseas Bank", "80 Raffles Place"},
    {"7144", "001", "Standard Chartered Bank", "8 Marina Boulevard"},
    {"7232", "146", "HSBC Bank (Singapore)", "10 Marina Boulevard"},
    {"7302", "001", "Maybank Singapore", "2 Battery Road"},
}};

// Community self-help funds by race.
inline constexpr std::string_view FundForRace(std::string_view race) {
    if (race == "CN") return "CDAC";
    if (race == "MY") return "MOSQ";
    if (race == "IN") return "SINDA";
    if (race == "EU") return "EUCF";
    // Others and any unknown race get an empty view, which the caller must handle.
    return "";
}

}  // namespace demo::catalog
