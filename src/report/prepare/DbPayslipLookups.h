#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "report/payslip/PayslipLookups.h"

namespace db {
class Connection;
}
namespace host {
struct TSessionContext;
}

namespace report {

// The payslip form's look-ups on the payroll database: the code list of the
// categories DEP, COM, OCU, DIV, MED, CST and CAT, the PAYPARA1 row of the
// session's year and the pay calendar's rows of the session's period. Each is read on first use and kept for the form's life. The
// connection and session must outlive it.
class DbPayslipLookups : public PayslipLookups {
public:
    DbPayslipLookups(db::Connection& connection, const host::TSessionContext& session);

    void OpenCodeList() override;
    std::optional<std::string> CodeDescription(const std::string& category, const std::string& code) override;
    const CompanySetup& Company() override;
    std::optional<PayGroupDates> PayGroupPeriod(const std::string& payGroup) override;

private:
    db::Connection& connection_;
    const host::TSessionContext& session_;
    std::optional<std::map<std::pair<std::string, std::string>, std::string>> codes_;
    std::optional<CompanySetup> company_;
    // A handful of pay groups at most, so each is read once.
    std::map<std::string, std::optional<PayGroupDates>> payGroups_;
};

}  // namespace report
