#pragma once

#include <cstdint>
#include <string>

namespace host {

// The 21 arguments of the host's export, in declaration order. A null text
// pointer arrives here as the empty text. Nothing is validated: an empty user,
// a zero period or an empty connect path go into the session unchanged.
struct HostArguments {
    std::uintptr_t HostWindow = 0;     // 1
    std::int32_t ProgressArgument = 0; // 2: kept for the progress window only
    std::int32_t Unused3 = 0;          // 3
    std::int32_t Unused4 = 0;          // 4
    std::int32_t Unused5 = 0;          // 5
    std::string QueryWhere;            // 6
    std::string AccessFilter;          // 7
    std::string QueryCode;             // 8: empty means "ALL"
    std::string HideOvertime;          // 9: "HIDEOT" hides overtime
    std::string ExtraFilter;           // 10: also the initial query description
    std::string UserId;                // 11
    std::int32_t Unused12 = 0;         // 12
    std::int32_t Unused13 = 0;         // 13
    std::int32_t Unused14 = 0;         // 14
    std::string CompanyMode;           // 15: read by ReadCompanyMode
    std::string HostSiteKey;           // 16
    std::string CompanyId;             // 17: also the base name of the images
    std::int32_t Period = 0;           // 18: 100 * year + month
    std::int32_t Cycle = 0;            // 19: nonzero for mid month
    std::string CompanyName;           // 20
    std::string ConnectPath;           // 21: may carry credentials, never printed
};

}  // namespace host
