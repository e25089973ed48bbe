#include "DbCommands.h"

#include "db/Connection.h"
#include "db/Schema.h"
#include "host/HostDir.h"
#include "host/SettingsFile.h"

namespace tool {

int RunDbInit(const DbInitJob& job) {
    host::Settings settings = host::ReadSettingsFile(host::ResolveHostDir(job.hostDir));
    db::ConnectOptions o;
    o.connectPath = job.db;
    o.user = settings.dbUser;
    o.password = settings.dbPassword;
    o.tablePassword = settings.tablePassword;
    o.tcpip = settings.tcpip;
    o.create = true;
    auto connection = db::Connection::Open(o);
    db::CreateSchema(*connection);
    return static_cast<int>(db::AllTables().size());
}

}  // namespace tool
