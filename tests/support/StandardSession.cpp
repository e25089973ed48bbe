/*
 * Builds the session and startup settings tests share: period 202405, year 2024 and cycle E for
 * the given user, and startup options from an engine's connect options.
 */
#include "support/StandardSession.h"

namespace testsupport {

host::TSessionContext StandardSession(const std::string& user) {
    host::TSessionContext session;
    session.UserId = user;
    session.Period = "202405";
    session.Year = "2024";
    session.Cycle = "E";
    // Set last, so SiteProfile::From sees the user, period, year and cycle already filled in.
    session.Site = host::SiteProfile::From(session);
    return session;
}

host::StartupOptions StartupFor(const EngineCase& engine, const std::string& hostDir) {
    const db::ConnectOptions o = engine.Options();
    host::StartupOptions startup;
    // Appends a slash only when missing, so "h" and "h/" both give "h/".
    startup.hostDir = hostDir.ends_with('/') ? hostDir : hostDir + "/";
    startup.settings.dbUser = o.user;
    startup.settings.dbPassword = o.password;
    startup.settings.tablePassword = o.tablePassword;
    return startup;
}

}  // namespace testsupport
