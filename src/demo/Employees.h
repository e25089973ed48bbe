#pragma once

#include <optional>
#include <string>

#include "demo/Context.h"
#include "util/Date.h"
#include "util/Money.h"

namespace demo {

class RowWriter;
struct BankPlan;

enum class Residency { Citizen, PermanentResident, EmploymentPass, SPass, WorkPermit };

// Everything the other parts of the generator need to know about one
// employee, drawn from the employee's own random stream.
struct EmployeeProfile {
    int index = 0;
    std::string empNo;  // "E000001"
    std::string nric;   // "X1234567A": NRIC-like, never a real one (X is no issuing prefix)
    std::string name, surname, alias, title, sex;
    std::string race, nationality, religion, education;
    Residency residency = Residency::Citizen;
    util::Date dob;
    util::Date hired;
    std::optional<util::Date> terminated;  // last day of service

    std::string payCurrency = "SGD";  // others are paid partly at home (currency-split sites)
    std::string payGroup;  // MTHLY, SEMI, DAILY, HOURLY, WEEKLY
    std::string payType;   // S, D, H
    util::Money salary;      // monthly salary (S), daily rate (D) or hourly rate (H), this year
    util::Money lastSalary;  // the same before this year's increment
    int hoursPerDay = 8;     // part-timers work fewer

    int department = 0;  // index into catalog::kDepartments
    std::string category, occupation, division, section, company, branch, costCentre, jobGrade;
    std::string benefitScheme, leaveScheme, classification;
    std::string supervisor;

    std::string fund;        // community fund code or empty
    std::string levyClass;   // FW_LEVY class or empty
    bool shiftWorker = false;
    util::Money transport;   // monthly transport allowance, 0 when none
    util::Money accommodation;  // monthly deduction, 0 when none
    util::Money unionDues;
    util::Money loanInstalment;
    int loanFrom = 0, loanTo = 0;  // months of this year with a loan instalment
    int specialMonth = 0;          // month of a special incentive (cycle S), 0 when none
    util::Money specialAmount;

    std::string email, addr1, addr2, addr3, postal;
    std::string passNo, passportNo;
    std::optional<util::Date> passIssued, passExpiry, prApproved;
    std::string maritalStatus;
    int children = 0;

    bool ContributesCpf() const {
        return residency == Residency::Citizen || residency == Residency::PermanentResident;
    }
    bool Salaried() const { return payType == "S"; }
    // Employed on at least one day of from..to.
    bool EmployedBetween(const util::Date& from, const util::Date& to) const {
        return hired <= to && (!terminated || *terminated >= from);
    }
    std::string DepartmentCode() const;
};

EmployeeProfile MakeEmployee(const Context& ctx, int index);

// Whether the ctx.users[userIndex] may see the employee: the first user sees
// everyone; later users see the non-management staff of some departments.
bool VisibleTo(const EmployeeProfile& employee, int userIndex);

// EMPLOYEE (with the main bank account of the plan), EMPSERV for every user
// who sees the employee, EMPMISC, EMP_ALW and EMP_PROS.
void WriteEmployee(const Context& ctx, const EmployeeProfile& employee, const BankPlan& bank, RowWriter& out);

}  // namespace demo
