#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/HostArguments.h"
#include "host/SettingsFile.h"
#include "host/TFormMain.h"
#include "host/TSessionContext.h"

namespace db {
class Connection;
}

namespace ui {
class UserInterface;
}

namespace host {

struct StartupOptions {
    std::string hostDir;  // ends with "/", see ResolveHostDir
    Settings settings;
};

// A failure of start-up; what() is the text the host shows: "DBPATH : "
// followed by the failure's own message.
class StartupError : public std::runtime_error {
public:
    explicit StartupError(const std::string& failure) : std::runtime_error("DBPATH : " + failure) {}
};

// One call of the host: the connection, the session context and the main
// window. Members are released in reverse order, main window first and the
// connection last.
class Session {
public:
    Session(std::string hostDir, Settings settings, std::int32_t progressArgument);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    const std::string& hostDir() const { return hostDir_; }
    const Settings& settings() const { return settings_; }
    // The host's argument 2, for the progress window.
    std::int32_t progressArgument() const { return progressArgument_; }

    db::Connection& connection() { return *connection_; }
    TSessionContext& context() { return context_; }
    const TSessionContext& context() const { return context_; }
    TFormMain& mainWindow() { return *mainWindow_; }
    const TFormMain& mainWindow() const { return *mainWindow_; }

private:
    friend std::unique_ptr<Session> StartSession(const HostArguments&, const StartupOptions&, ui::UserInterface&);

    std::string hostDir_;
    Settings settings_;
    std::int32_t progressArgument_;
    std::unique_ptr<db::Connection> connection_;
    TSessionContext context_;
    std::unique_ptr<TFormMain> mainWindow_;
};

// The host's start-up up to the main window's show step: connects, creates the
// main window (site settings), stores the arguments in the session context and
// runs the show step (year and company title). The diagnostic user (see
// SiteProfile) gets two information messages through `ui`. Every failure on the way is
// thrown as StartupError.
std::unique_ptr<Session> StartSession(const HostArguments& arguments, const StartupOptions& options,
                                      ui::UserInterface& ui);

// What `payslip session` prints: the main window's title, status panels and
// Generate Payslip button, then every session field, one "Name: value" per
// line. A backslash, carriage return or line feed inside a value is written
// as two characters (backslash, then itself, r or n) so that each field stays
// on one line. Holds no secret and no connect path.
std::string DescribeSession(const Session& session);

}  // namespace host
