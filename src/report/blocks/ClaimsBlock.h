#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "report/blocks/BlockContext.h"
#include "report/blocks/LeaveBalances.h"
#include "report/prepare/EmployeeBatch.h"
#include "util/Date.h"
#include "util/Money.h"

namespace report {

class BandContext;
class ReportLayout;
class RowView;
struct ReportSettings;

// How service is counted for a claim entitlement.
enum class ServiceUnit {
    None,    // months from hiring to the period's month (or the termination)
    Months,  // months from hiring to the end of the year (or the termination)
    Days,    // days from hiring to the end of the year, over 365 or 366
};

struct ServiceInput {
    int periodYear = 0;
    int periodMonth = 0;
    util::Date hired;
    std::optional<util::Date> terminated;
    int cutOffDay = 0;           // LEAVESET's day of month; 50 counts as 15
    bool yearOf365Days = false;  // a leap year still counts 365 days
};

// Years of service (never negative). With prorate on, service before the
// period's year does not count.
double ServiceFraction(const ServiceInput& input, ServiceUnit unit, bool prorate);

// The benefit claims block (entitlement, taken in the claim year, balance of
// up to three claim codes) and the site variant that puts a pay code's
// amounts into the sick-leave row.
//
// The claims block always reads the approved MEDICAL claims and the sick row
// always reads its own pay-code statement, whichever of the two a site uses.
// Schemes, service bands, the claim calendar and the MED descriptions are
// small tables held for the run; overrides and claims are read per batch of
// employees (see UseEmployeeWindow).
class ClaimsBlock {
public:
    explicit ClaimsBlock(BlockContext context);
    ~ClaimsBlock();

    void OpenCodeTable();
    void SetClaimsStatement();
    void UsePayCodeStatement();
    void OpenPayGroupPeriods();
    // The employees printed next, whose claims are read with the one printed;
    // must outlive the block.
    void UseEmployeeWindow(const EmployeeWindow& window) { window_ = &window; }

    // The sick-leave row from the pay code (sick-row sites only).
    void FillSickRow(ReportLayout& layout, const RowView& row);
    // The claims block for the row's employee (only when a first claim code is
    // set). A claim year without a first CLAIM period throws and ends the print.
    void FillClaimRegion(ReportLayout& layout, const RowView& row, const ReportSettings& settings,
                         BandContext& band);

    util::Money ClaimEntitlement(const std::string& claimCode, const RowView& row);
    std::string ClaimDescription(const std::string& claimCode);
    util::Money PayCodeTotals(const std::string& employee, const std::string& payCode, const std::string& firstPeriod,
                              const std::string& lastPeriod);

private:
    struct ServiceBand {
        double from = 0, to = 0, maxClaim = 0;
    };
    struct ClaimPeriod {
        std::optional<util::Date> start, end;
    };
    // Of an employee's claim codes: the approved claims taken in the claim
    // year so far and the EMPCLAIM entitlements that replace the scheme's.
    struct ClaimFigures {
        std::map<std::string, util::Money> taken;
        std::map<std::string, util::Money> entitlements;
    };
    void OpenSchemes();
    void OpenCompany();
    // The scheme's entitlement, before an EMPCLAIM row replaces it.
    util::Money SchemeEntitlement(const std::string& claimCode, const RowView& row);
    void ReadClaimFigures(const std::vector<std::string>& employees, const std::string* const codes[3],
                          const util::Date& start, const util::Date& end,
                          std::unordered_map<std::string, ClaimFigures>& figures);

    BlockContext context_;
    std::optional<std::map<std::string, std::string>> medDescriptions_;
    std::optional<std::map<std::string, ClaimPeriod>> claimPeriods_;  // CLAIM pay group, by PERIOD
    // First scheme row per (scheme, claim code), in key order, and the bands per TRNNO.
    std::optional<std::map<std::pair<std::string, std::string>, long long>> schemes_;
    std::map<long long, std::vector<ServiceBand>> bands_;
    std::optional<std::vector<LeaveYearRow>> calendar_;
    bool companyRead_ = false;
    std::optional<std::string> prorateMedical_;  // none: no company row for the year
    std::string sickCaption_;  // the pay code's description, once one was found
    const EmployeeWindow* window_ = nullptr;
    EmployeeBatchCache<ClaimFigures> figures_;
};

}  // namespace report
