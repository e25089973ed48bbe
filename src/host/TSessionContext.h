#pragma once

#include <cstdint>
#include <string>

#include "host/SiteProfile.h"

namespace host {

// The session of one call: the host's arguments and the site settings, read by
// every part of the module. Comparisons on the texts are exact and
// case-sensitive. Holds no secret, so it may be printed as a whole.
struct TSessionContext {
    // The host's window, opaque to the module (a native window id).
    std::uintptr_t HostWindow = 0;

    std::string UserId;
    std::string Period;  // decimal text of the host's period number, "YYYYMM" when valid
    std::string Year;    // first 4 characters of Period, set by the main window's show step
    std::string Cycle;   // "M" or "E"
    std::string QueryCode;
    // SQL condition fragments, appended verbatim to employee selections.
    std::string QueryWhere;
    std::string AccessFilter;
    std::string ExtraFilter;
    std::string QueryDescription;
    bool HideOvertime = false;
    std::string CompanyMode;
    std::string CasualMode;
    std::string HostSiteKey;
    std::string CompanyId;
    std::string CompanyName;
    std::string LogoPath;
    std::string WatermarkPath;
    std::int16_t PrinterIndex = 0;

    // Site settings from CUSTOM.
    std::string ReportFolder;
    std::string CustomId1;
    std::string CustomId2;
    std::string CustomId3;
    std::string CustomId5;
    std::string SiteKey;
    std::string PayCode1;
    std::string CompanyCode;

    // What the fields above switch, derived once at start-up.
    SiteProfile Site;
};

}  // namespace host
