/*
 * Checks at creation that the payslip tables open and lets any failure propagate. It records
 * whether PAYPARA1 has a row for the session year. It also records whether MEDISAVE opens, without
 * letting that failure stop creation.
 */
#include "run/TDM_PaySlip.h"

#include <exception>
#include <string>

#include "db/Connection.h"
#include "host/TSessionContext.h"

namespace run {

TDM_PaySlip::TDM_PaySlip(db::Connection& connection, const host::TSessionContext& session) {
    // P_HTRX is opened twice by the host's forms; one proof covers both.
    for (const char* table : {"PAY_BANK", "CODE", "LEAVESET", "EMP_BNK", "P_HTRX", "EMP_LVTX"})
        connection.CheckTableOpens(table);
    db::Cursor year =
        connection.Query("SELECT \"YEAR\" FROM PAYPARA1 WHERE \"YEAR\"=:YEAR", {db::Param::Text("YEAR", session.Year)});
    // Only the first row is fetched; its presence alone sets the flag.
    hasYearRow_ = year.Next();
    try {
        connection.CheckTableOpens("MEDISAVE");
        medisaveOpen_ = true;
    } catch (const std::exception&) {
        medisaveOpen_ = false;
    }
}

}  // namespace run
