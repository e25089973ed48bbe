/*
 * Runs the main window's start-up steps on the shared session: creation scans the site settings,
 * then showing fills Year, the title and the company name.
 */
#include "host/TFormMain.h"

#include "db/Connection.h"
#include "host/SiteSettings.h"

namespace host {

TFormMain::TFormMain(db::Connection& connection, TSessionContext& session)
    : connection_(connection), session_(session) {}

void TFormMain::FormCreate() { btnGenerateVisible_ = ScanSiteSettings(connection_, session_); }

void TFormMain::FormShow() {
    // A Period of "202403" gives Year "2024"; a shorter Period is taken whole.
    session_.Year = session_.Period.substr(0, 4);
    db::Cursor row =
        connection_.Query("SELECT COMPANY FROM PAYPARA1 WHERE YEAR=:YEAR", {db::Param::Text("YEAR", session_.Year)});
    if (row.Next()) {
        const std::string company = row.Text("COMPANY");
        caption_ = "[Version : 9.7.6.1] " + company;
        session_.CompanyName = company;
    }
}

}  // namespace host
