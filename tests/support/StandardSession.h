#pragma once

#include <string>

#include "host/Session.h"
#include "host/TSessionContext.h"
#include "support/TestDatabase.h"

namespace testsupport {

// The session most suites start from: user ADMIN (or `user`), end of May 2024,
// no site settings, and the profile derived from it. A test that switches a
// site variant sets the profile's flag, or fills the field and derives the
// profile again with host::SiteProfile::From.
host::TSessionContext StandardSession(const std::string& user = "ADMIN");

// The start-up options that open the engine's last database again from the
// host folder hostDir: its login and table password in the settings.
host::StartupOptions StartupFor(const EngineCase& engine, const std::string& hostDir);

}  // namespace testsupport
