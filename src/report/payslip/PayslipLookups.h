#pragma once

#include <optional>
#include <string>

#include "util/Date.h"

namespace report {

// The company's set-up of the payslip's year (PAYPARA1): the footer's address
// block and the global payslip messages. All empty without a row.
struct CompanySetup {
    std::string company, address1, address2, address3, postalCode;
    std::string registration, telephone, fax, homePage;
    std::string message1, message2;
};

// Everything the payslip form reads from the database, so that the form
// itself sends no statement. The preparation supplies the database-backed
// implementation; the computed blocks of the group footer (bank lines, leave
// balances, claims, currency split) add their reads here as they come.
// Implementations read each table at most once per form.
class PayslipLookups {
public:
    virtual ~PayslipLookups() = default;

    // The code list (descriptions of the organisation categories), read once;
    // CodeDescription reads it on first use when nobody opened it before.
    virtual void OpenCodeList() = 0;
    // DESC of (category, code), or nullopt when the list has no such row.
    virtual std::optional<std::string> CodeDescription(const std::string& category, const std::string& code) = 0;

    virtual const CompanySetup& Company() = 0;

    // The pay calendar's dates (PGRP_TRX) of a pay group in the session's
    // period; nullopt when the calendar has no row. Each missing date is nullopt.
    struct PayGroupDates {
        std::optional<util::Date> start, mid, end;
    };
    virtual std::optional<PayGroupDates> PayGroupPeriod(const std::string& payGroup) = 0;
};

}  // namespace report
