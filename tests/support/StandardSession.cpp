#include "support/StandardSession.h"

namespace testsupport {

host::TSessionContext StandardSession(const std::string& user) {
    host::TSessionContext session;
    session.UserId = user;
    session.Period = "202405";
    session.Year = "2024";
    session.Cycle = "E";
    session.Site = host::SiteProfile::From(session);
    return session;
}

}  // namespace testsupport
