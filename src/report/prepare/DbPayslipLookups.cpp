/*
 * Serves the payslip look-ups from the database with lazy caching per object. The code list
 * becomes a map keyed by (category, code). The PAYPARA1 row is read for the year taken from the
 * session's period, and PGRP_TRX rows are read per pay group for that period. Each cache also
 * keeps a not-found result, so a missing row is queried only once.
 */
#include "report/prepare/DbPayslipLookups.h"

#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "util/Text.h"

namespace report {

DbPayslipLookups::DbPayslipLookups(db::Connection& connection, const host::TSessionContext& session)
    : connection_(connection), session_(session) {}

void DbPayslipLookups::OpenCodeList() {
    // The map is built apart and moved in at the end, so a repeated call replaces the whole list.
    // A duplicate (category, code) row keeps the last description read.
    std::map<std::pair<std::string, std::string>, std::string> codes;
    db::Cursor rows = connection_.Query(
        "SELECT \"CODE\",CATEGORY,\"DESC\" FROM CODE WHERE CATEGORY in ('DEP','COM','OCU','DIV','MED','CST','CAT')");
    while (rows.Next()) codes[{rows.Text(1), rows.Text(0)}] = rows.Text(2);
    codes_ = std::move(codes);
}

std::optional<std::string> DbPayslipLookups::CodeDescription(const std::string& category, const std::string& code) {
    if (!codes_) OpenCodeList();
    auto found = codes_->find({category, code});
    if (found == codes_->end()) return std::nullopt;
    return found->second;
}

const CompanySetup& DbPayslipLookups::Company() {
    if (company_) return *company_;
    CompanySetup setup;
    db::Cursor row = connection_.Query(
        "SELECT COMPANY,CADDR1,CADDR2,CADDR3,CPOSTAL_CODE,CO_REG,CTEL_NO,CFAX_NO,CHOMEPAGE_URL,"
        "PAY_MESSAGE1,PAY_MESSAGE2 FROM PAYPARA1 WHERE \"YEAR\"=:YEAR",
        {db::Param::Text("YEAR", util::SubText(session_.Period, 1, 4))});
    // Without a row, the empty setup is cached, so the messages and address lines stay empty and
    // the query is not repeated.
    if (row.Next()) {
        setup = CompanySetup{row.Text(0), row.Text(1), row.Text(2), row.Text(3), row.Text(4), row.Text(5),
                             row.Text(6), row.Text(7), row.Text(8), row.Text(9), row.Text(10)};
    }
    company_ = std::move(setup);
    return *company_;
}

std::optional<PayslipLookups::PayGroupDates> DbPayslipLookups::PayGroupPeriod(const std::string& payGroup) {
    auto known = payGroups_.find(payGroup);
    // Returns the cached result, including a cached nullopt for a group without a calendar row.
    if (known != payGroups_.end()) return known->second;
    std::optional<PayGroupDates> dates;
    db::Cursor row = connection_.Query(
        "SELECT START_DATE,MID_DATE,END_DATE FROM PGRP_TRX WHERE PAY_GROUP=:PAY_GROUP AND PERIOD=:PERIOD",
        {db::Param::Text("PAY_GROUP", payGroup), db::Param::Text("PERIOD", session_.Period)});
    // Only the first matching row is used; each date that does not parse becomes nullopt, like a
    // missing one.
    if (row.Next()) {
        dates = PayGroupDates{util::ParseIsoDate(row.Text(0)), util::ParseIsoDate(row.Text(1)),
                              util::ParseIsoDate(row.Text(2))};
    }
    payGroups_.emplace(payGroup, dates);
    return dates;
}

}  // namespace report
