#pragma once

#include <string>

#include "host/TSessionContext.h"

namespace db {
class Connection;
}

namespace host {

// The main window's creation step: checks that QUERYHD, QUERY and PAYPARA1
// open, then reads every CUSTOM row in stored order into the site-setting
// fields of `session` (the last row that sets a field wins). Returns whether
// the "Generate Payslip" button shows. A missing CUSTOM table throws the
// engine's error.
bool ScanSiteSettings(db::Connection& connection, TSessionContext& session);

}  // namespace host
