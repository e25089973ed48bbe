#pragma once

#include <optional>
#include <string>
#include <vector>

#include "demo/Context.h"
#include "util/Date.h"
#include "util/Money.h"

namespace demo {

class RowWriter;
struct EmployeeProfile;

// One claim of the MEDICAL table: medical claims go to payroll in the
// claims-2 run (cycle D), expense claims in the claims-1 run (cycle C).
struct Claim {
    const char* code = "";     // CODE category MED
    const char* payCode = "";  // P_DTRXAW code it is paid under
    char cycle = 'D';
    util::Date date;
    util::Money amount;
    std::string remark;
    bool approved = false;
    std::string transferPeriod;  // YYYYMM of the run that pays it; empty when never
    bool transferred = false;    // paid in a run up to the demo's period
};

struct ClaimPlan {
    std::vector<Claim> claims;
    struct Override {
        const char* code;
        util::Money entitle;
    };
    std::vector<Override> overrides;  // EMPCLAIM rows of this year
};

// Claims dated in this year while employed: some approved and paid in the
// claims run of the month (or the next month when filed after the 20th),
// some approved and still waiting, some not approved. Employees whose bank
// split has fixed amounts get none (see PlanBank).
ClaimPlan BuildClaims(const Context& ctx, const EmployeeProfile& employee, bool claimRuns);
void WriteClaims(const Context& ctx, const EmployeeProfile& employee, const ClaimPlan& plan, RowWriter& out);

}  // namespace demo
