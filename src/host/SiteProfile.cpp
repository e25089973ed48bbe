/*
 * Turns a filled session context into a SiteProfile by scanning a table whose rows each name a
 * flag, a string field of the context and an exact value. The file also maps the host's
 * company-mode argument into stored fields and asks the connection for one keyed custom setting.
 * IsDiagnosticUser reuses the same table on a context that holds only a user id.
 */
#include "host/SiteProfile.h"

#include "db/Connection.h"
#include "host/TSessionContext.h"

namespace host {
namespace {

// A flag holds when its field equals its value; a flag with several rows holds
// when any of them does.
struct Source {
    // Pointers to members let one loop set any flag from any field.
    bool SiteProfile::*flag;
    std::string TSessionContext::*field;
    const char* value;
};

// Every site variant of the module. The settings come from CUSTOM (CustomId1
// to CustomId5, SiteKey) and from the host's arguments (the rest).
const Source kSources[] = {
    {&SiteProfile::IsPublishingSite,             &TSessionContext::CustomId1,   "EPAYSLIP"},
    {&SiteProfile::IsPublishingSite,             &TSessionContext::CustomId1,   "STAFFER_NIMBLEX"},
    {&SiteProfile::IsPublishingSite,             &TSessionContext::SiteKey,     "STAFFER_NIMBLEX"},
    {&SiteProfile::PurgesResignedStaff,          &TSessionContext::CustomId1,   "STAFFER_NIMBLEX"},
    {&SiteProfile::PurgesResignedStaff,          &TSessionContext::SiteKey,     "STAFFER_NIMBLEX"},
    {&SiteProfile::SkipsBankDistribution,        &TSessionContext::CustomId1,   "STAFFER_NIMBLEX"},
    {&SiteProfile::BankPaymentSplit,             &TSessionContext::CustomId1,   "BANKPAYMENT"},
    {&SiteProfile::SecondAccountLine,            &TSessionContext::CustomId1,   "BANK"},
    {&SiteProfile::LeaveFromYearEnd,             &TSessionContext::SiteKey,     "VANTIR"},
    {&SiteProfile::LeaveInHours,                 &TSessionContext::SiteKey,     "BRINDOL"},
    {&SiteProfile::ServiceYearOf365Days,         &TSessionContext::SiteKey,     "CONFIRM_ON_DATE"},
    {&SiteProfile::ForeignEntries,               &TSessionContext::CustomId1,   "OSTRAVELK"},
    {&SiteProfile::CurrencySplit,                &TSessionContext::CustomId1,   "OSTRAVELK"},
    {&SiteProfile::ClaimSection,                 &TSessionContext::CustomId1,   "PAYSLIP_CJ"},
    {&SiteProfile::NonPayableAllowanceLine,      &TSessionContext::CustomId2,   "ZQB"},
    {&SiteProfile::InternCaptions,               &TSessionContext::CustomId2,   "ZQB"},
    {&SiteProfile::OneOvertimeTotalLine,         &TSessionContext::CustomId2,   "OTLIMIT"},
    {&SiteProfile::LatenessLabel,                &TSessionContext::CustomId2,   "LATENESS"},
    {&SiteProfile::OutputFolderPanel,            &TSessionContext::CustomId2,   "TREMONDA"},
    {&SiteProfile::DocumentLoadAdvices,          &TSessionContext::CustomId2,   "TREMONDA"},
    {&SiteProfile::DocumentLoadFilesOnly,        &TSessionContext::CustomId2,   "corporatetremonda"},
    {&SiteProfile::ProtectsPayAdvices,           &TSessionContext::CustomId2,   "ENABLED_PWD"},
    {&SiteProfile::ExcludesFlaggedEmployees,     &TSessionContext::CustomId1,   "XQT_PAYSLIP"},
    {&SiteProfile::SecondMedicalClaimsStatement, &TSessionContext::CustomId2,   "BELMONTIQ"},
    {&SiteProfile::SickRowFromPayCode,           &TSessionContext::CustomId2,   "BELMONTIQ"},
    {&SiteProfile::PasswordBeforeGenerate,       &TSessionContext::CustomId3,   "PWD"},
    {&SiteProfile::OtherPayrollMerge,            &TSessionContext::CustomId3,   "KESTRAVO"},
    {&SiteProfile::RowsOfSiteMailbox,            &TSessionContext::CustomId5,   "PALUMBRINE"},
    {&SiteProfile::CasualWorkers,                &TSessionContext::CasualMode,  "CASUAL"},
    {&SiteProfile::CasualDepartmentLines,        &TSessionContext::HostSiteKey, "HARBOURLY"},
    {&SiteProfile::CompanyDialogCaption,         &TSessionContext::CompanyMode, "COID"},
    {&SiteProfile::CompanyLineFromCode,          &TSessionContext::CompanyMode, "COID"},
    {&SiteProfile::CompanyNameFromHost,          &TSessionContext::CompanyId,   "GRIDHAVEN"},
    {&SiteProfile::DiagnosticUser,               &TSessionContext::UserId,      "ZURUREDE"},
};

// The host's company-mode argument: company-code mode alone, or together with
// casual workers.
constexpr const char* kCompanyCodeMode = "COID";
// This combined argument is split into a company mode and a casual mode by ReadCompanyMode.
constexpr const char* kCasualCompanyCodeMode = "CASUAL_COID";
constexpr const char* kCasualMode = "CASUAL";
// The id company-code mode runs under, also the base name of its images.
constexpr const char* kCompanyGroupId = "MCO";

}  // namespace

// Every flag starts false and is only ever turned on. Rows for the same flag are ORed, so
// IsPublishingSite holds when CustomId1 matches either of its two values or SiteKey matches its
// one.
SiteProfile SiteProfile::From(const TSessionContext& session) {
    SiteProfile profile;
    for (const Source& source : kSources) {
        if (session.*source.field == source.value) profile.*source.flag = true;
    }
    return profile;
}

// Every field except UserId stays empty, and no table value is empty, so only the row on UserId
// can match.
bool IsDiagnosticUser(const std::string& userId) {
    TSessionContext session;
    session.UserId = userId;
    return SiteProfile::From(session).DiagnosticUser;
}

// "CASUAL_COID" gives companyMode "COID", casualMode "CASUAL" and no id. "COID" gives "COID" twice
// plus the group id. Any other argument, empty included, is copied to both fields with no id.
CompanyMode ReadCompanyMode(const std::string& argument) {
    if (argument == kCasualCompanyCodeMode) return {kCompanyCodeMode, kCasualMode, std::nullopt};
    if (argument == kCompanyCodeMode) return {argument, argument, kCompanyGroupId};
    return {argument, argument, std::nullopt};
}

// The comparison is exact, so any other returned text gives false.
bool EmployeeTableUsesAccessFilter(db::Connection& connection) {
    return connection.ReadCustomSetting("CUSTOMID1", "PELGRIN") == "PELGRIN";
}

}  // namespace host
