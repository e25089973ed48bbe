#include "host/SiteSettings.h"

#include "db/Connection.h"

namespace host {
namespace {

// "Stored order" is the order rows were added. SQLite keeps it as rowid. A
// PostgreSQL heap has no such order (ctid moves when a row is updated), so
// there the host's row number ID decides, which the host assigns increasingly;
// ctid only breaks ties between rows without a distinct ID.
std::string CustomRowsStatement(db::Engine engine) {
    return engine == db::Engine::SQLite ? "SELECT * FROM CUSTOM ORDER BY rowid"
                                        : "SELECT * FROM CUSTOM ORDER BY ID, ctid";
}

}  // namespace

bool ScanSiteSettings(db::Connection& connection, TSessionContext& session) {
    for (const char* table : {"QUERYHD", "QUERY", "PAYPARA1"}) connection.CheckTableOpens(table);

    bool generateVisible = false;
    db::Cursor rows = connection.Query(CustomRowsStatement(connection.engine()));
    while (rows.Next()) {
        const std::string program = rows.Text("PROGRAM");
        const std::string parameter = rows.Text("PARAMETER");

        if (program == "RP_FOLDER") session.ReportFolder = rows.Text("PARAMETER_VALUE");

        // Only the first test that holds applies, so a COMPCODE row with
        // PARAMETER "PAYCODE1" sets PayCode1 and not CompanyCode.
        if (program == "CUSTOMID3") {
            session.CustomId3 = parameter;
        } else if (program == "CUSTOMID1") {
            session.CustomId1 = parameter;
        } else if (program == "CUSTOMID2") {
            session.CustomId2 = parameter;
        } else if (program == "CUSTOMID5") {
            session.CustomId5 = parameter;
        } else if (program == "CUSTOMID") {
            session.SiteKey = parameter;
        } else if (parameter == "PAYCODE1") {
            session.PayCode1 = rows.Text("PARAMETER_VALUE");
        } else if (program == "COMPCODE") {
            session.CompanyCode = parameter;
        } else if (program == "BATCH_PAYSLIP") {
            generateVisible = parameter == "YES";
        }
    }
    return generateVisible;
}

}  // namespace host
