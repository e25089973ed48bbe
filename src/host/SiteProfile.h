#pragma once

#include <optional>
#include <string>

namespace db {
class Connection;
}

namespace host {

struct TSessionContext;

// Everything a site's settings switch in the module, as named facts. Start-up
// derives the profile once from the filled session context; the module reads
// the flags and never compares a session field with a site's value itself.
// SiteProfile.cpp holds the one table that says which field and which value
// turns each flag on. All comparisons there are exact and case-sensitive.
struct SiteProfile {
    // Pay advices also go to the publishing database; the report form owns a
    // publishing window.
    bool IsPublishingSite = false;
    // The run dialog's delete-resigned action purges the publishing database.
    bool PurgesResignedStaff = false;
    // The preview leaves the bank distribution as it is.
    bool SkipsBankDistribution = false;
    // Fixed bank amounts: a percent account's own amount, else the employee's
    // allowances; the remainder account takes the whole bank payment.
    bool BankPaymentSplit = false;
    // The fourth bank line shows the employee's second account (EMPMISC) with
    // the allowance sum.
    bool SecondAccountLine = false;
    // Leave figures come from the leave year's last month; the month column
    // shows the entitlement.
    bool LeaveFromYearEnd = false;
    // Leave is kept in hours and printed in days of eight hours.
    bool LeaveInHours = false;
    // Day-based service counts a year as 365 days, leap year or not.
    bool ServiceYearOf365Days = false;
    // Foreign allowances and deductions of P_DTRXF become payslip lines.
    bool ForeignEntries = false;
    // The payslip shows the home and host currency block.
    bool CurrencySplit = false;
    // Approved claims form a claim section; allowances paid from claims are left out.
    bool ClaimSection = false;
    // The basic line reads "Payable Allowance" and a "Non Payable Allowance" line follows.
    bool NonPayableAllowanceLine = false;
    // The payslip's headings name a school and an intern number, and pay instead
    // of earnings; the deductions heading is hidden.
    bool InternCaptions = false;
    // Overtime shows as one total line instead of one line per type.
    bool OneOvertimeTotalLine = false;
    // No-pay hour deductions read "Latesness/Undertime".
    bool LatenessLabel = false;
    // The run dialog shows the output-folder panel.
    bool OutputFolderPanel = false;
    // Pay advices are protected with the employee's password.
    bool ProtectsPayAdvices = false;
    // Generate also writes each advice as a document-load file with its list
    // into the run's output folder.
    bool DocumentLoadAdvices = false;
    // Generate only writes one document-load file per employee below the PDF
    // folder; nothing is stored.
    bool DocumentLoadFilesOnly = false;
    // Employees flagged in EMPMISC get no pay advice; an earlier one is removed.
    bool ExcludesFlaggedEmployees = false;
    // Generate asks for the user's password first.
    bool PasswordBeforeGenerate = false;
    // The claims block reads its second statement, with the period parameters.
    bool SecondMedicalClaimsStatement = false;
    // The sick-leave row shows a pay code's month and year-to-date amounts.
    bool SickRowFromPayCode = false;
    // The other payroll's history is merged in and the totals read OP_HTRX.
    bool OtherPayrollMerge = false;
    // Report rows are only those of employees with the site's HR mailbox.
    bool RowsOfSiteMailbox = false;
    // Casual workers: casual summary and one line per hourly rate.
    bool CasualWorkers = false;
    // Casual lines name the department and the summary groups by it.
    bool CasualDepartmentLines = false;
    // The run dialog's caption names the company version.
    bool CompanyDialogCaption = false;
    // The payslip's company line is the description of the employee's company code...
    bool CompanyLineFromCode = false;
    // ...except for the one company whose line keeps the host's company name.
    bool CompanyNameFromHost = false;
    // The user who sees the module's diagnostic messages and trace files.
    bool DiagnosticUser = false;

    static SiteProfile From(const TSessionContext& session);
};

// ---- the host's arguments, read at start-up before the context holds them --

bool IsDiagnosticUser(const std::string& userId);

// How start-up stores the host's company-mode argument.
struct CompanyMode {
    std::string companyMode;
    std::string casualMode;
    // Replaces the host's company id; the logo path is then the bare host folder.
    std::optional<std::string> companyId;
};
CompanyMode ReadCompanyMode(const std::string& argument);

// ---- keyed site settings, read when their reader opens ---------------------

// Whether the selection's employee table leaves out rows without a number and
// applies the session's access filter.
bool EmployeeTableUsesAccessFilter(db::Connection& connection);

}  // namespace host
