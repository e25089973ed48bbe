#pragma once

#include "host/HostArguments.h"
#include "host/Session.h"

namespace app {

// One call of the host, as the export makes it: the start-up, then the main
// window shown modally (owned by the host's window when HostWindow is a valid
// native window id, top-level otherwise) until the user closes it. A failed
// start-up shows its "DBPATH : " message and returns at once. A QApplication
// must exist; the caller runs on its thread.
//
// Returns 0 when the main window was shown and closed, 1 when start-up failed.
int RunDesktopSession(const host::HostArguments& arguments, const host::StartupOptions& startup);

}  // namespace app
