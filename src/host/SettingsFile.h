#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "db/Connection.h"
#include "db/ServerTimeouts.h"

namespace host {

// Settings of the host installation. The secrets are deliberately not
// printable: there is no stream operator and no describing helper, and no
// caller may log them.
struct Settings {
    bool tcpip = false;            // CommunicationType is exactly "TCPIP"
    std::string dbUser;            // database user
    std::string dbPassword;        // database password; secret
    std::string tablePassword;     // key of the encrypted tables; secret
    std::string pdfOwnerPassword;  // owner password of protected pay advices; secret
    std::string siteMailbox;       // the one HR mailbox some sites restrict pay advices to
    db::ServerTimeouts serverTimeouts;  // how long to wait on a database server that stops answering
};

// Reads an environment variable; nullopt when unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// "KORAL.Ini" in hostDir, its name matched ignoring letter case.
std::optional<std::filesystem::path> FindSettingsFile(const std::string& hostDir);

// Reads the settings file of hostDir. Section "SETTING" (section and key names
// in any letter case, values raw as typed; the first occurrence of a key wins):
//
//   CommunicationType  "TCPIP" selects TCP/IP; any other value, the engine's default
//   DbUser             database user              (env PAYSLIP_DB_USER)
//   DbPassword         database password          (env PAYSLIP_DB_PASSWORD)
//   TablePassword      encrypted tables' password (env PAYSLIP_TABLE_PASSWORD)
//   PdfOwnerPassword   pay advices' owner password (env PAYSLIP_PDF_OWNER_PASSWORD)
//   SiteMailbox        the site's HR mailbox (no default: it is site data)
//   ConnectTimeout     seconds to wait for a database server to answer a connect (15)
//   KeepaliveIdle      idle seconds before the first keepalive probe (60)
//   KeepaliveInterval  seconds between keepalive probes (10)
//   KeepaliveCount     unanswered probes before the server counts as gone (5)
//
// Each value comes from the environment variable when set and not empty, else
// from the file when the key has a non-empty value, else the built-in default.
// A missing file, section or key is not an error; a wait that is not a whole
// number from 0 up is, naming the key and the value.
Settings ReadSettingsFile(const std::string& hostDir);
Settings ReadSettingsFile(const std::string& hostDir, const EnvLookup& env);

// One value of the settings file of hostDir, raw as typed; section and key
// in any letter case, the first occurrence of the key wins. Empty when the
// file, the section or the key is missing.
std::string ReadSettingValue(const std::string& hostDir, const std::string& section, const std::string& key);

// How the module connects to the database a connect path names: the fixed
// login, the table password, the transport and the server waits of settings.
db::ConnectOptions ConnectOptionsFor(const Settings& settings, const std::string& connectPath);

}  // namespace host
