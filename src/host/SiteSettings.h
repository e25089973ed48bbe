#pragma once

#include <string>

#include "host/TSessionContext.h"

namespace db {
class Connection;
}

namespace host {

// Fails with the engine's error when `table` cannot be read, the way opening a
// table component fails.
void CheckTableOpens(db::Connection& connection, const std::string& table);

// The main window's creation step: checks that QUERYHD, QUERY and PAYPARA1
// open, then reads every CUSTOM row in stored order into the site-setting
// fields of `session` (the last row that sets a field wins). Returns whether
// the "Generate Payslip" button shows. A missing CUSTOM table throws the
// engine's error.
bool ScanSiteSettings(db::Connection& connection, TSessionContext& session);

}  // namespace host
