// The C entry points of libpayslip.so. Nothing may escape them: a C++
// exception or a Qt fatal error inside the host's process would take the
// host down with it.
#include <QApplication>
#include <QMessageBox>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/DesktopSession.h"
#include "app/HostText.h"
#include "app/PayslipRunSession.h"
#include "app/payslip.h"

#define PAYSLIP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The module's windows and connection are single instances; a second call
// while one is open (from another thread, or from the host's own event loop
// under the modal window) is refused rather than sharing them.
std::atomic<bool> sessionOpen{false};

bool HasDisplay() {
    return std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void ShowFailure(const std::string& text) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMessageBox box(QMessageBox::Critical, QString(), QString::fromStdString(text), QMessageBox::Ok);
        box.exec();
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

host::HostArguments ReadArguments(uintptr_t hostWindow, int32_t progressArgument, const char* queryWhere,
                                  const char* accessFilter, const char* queryCode, const char* hideOvertime,
                                  const char* extraFilter, const char* userId, const char* companyMode,
                                  const char* hostSiteKey, const char* companyId, int32_t period, int32_t cycle,
                                  const char* companyName, const char* connectPath) {
    host::HostArguments a;
    a.HostWindow = hostWindow;
    a.ProgressArgument = progressArgument;
    a.QueryWhere = app::HostText(queryWhere);
    a.AccessFilter = app::HostText(accessFilter);
    a.QueryCode = app::HostText(queryCode);
    a.HideOvertime = app::HostText(hideOvertime);
    a.ExtraFilter = app::HostText(extraFilter);
    a.UserId = app::HostText(userId);
    a.CompanyMode = app::HostText(companyMode);
    a.HostSiteKey = app::HostText(hostSiteKey);
    a.CompanyId = app::HostText(companyId);
    a.Period = period;
    a.Cycle = cycle;
    a.CompanyName = app::HostText(companyName);
    a.ConnectPath = app::HostText(connectPath);
    return a;
}

}  // namespace

PAYSLIP_EXPORT void DLLInitProc(int32_t, int32_t) {}

PAYSLIP_EXPORT void DLLFmPayForm(uintptr_t hostWindow, int32_t progressArgument, int32_t, int32_t, int32_t,
                                 const char* queryWhere, const char* accessFilter, const char* queryCode,
                                 const char* hideOvertime, const char* extraFilter, const char* userId, int32_t,
                                 int32_t, int32_t, const char* companyMode, const char* hostSiteKey,
                                 const char* companyId, int32_t period, int32_t cycle, const char* companyName,
                                 const char* connectPath) {
    if (sessionOpen.exchange(true)) {
        std::fprintf(stderr, "payslip: the module is already open in this process\n");
        return;
    }
    struct Release {
        ~Release() { sessionOpen = false; }
    } release;

    try {
        // A host without Qt gets an application for the call; one that has
        // its own keeps it, and the module's windows run in its event loop.
        std::unique_ptr<QApplication> ownApplication;
        if (!QCoreApplication::instance()) {
            // Without a display Qt would abort the host's process.
            if (!HasDisplay()) {
                std::fprintf(stderr, "payslip: no display to show the payslip module on\n");
                return;
            }
            static int argc = 1;
            static char name[] = "payslip";
            static char* argv[] = {name, nullptr};
            ownApplication = std::make_unique<QApplication>(argc, argv);
        } else if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            std::fprintf(stderr, "payslip: the host's Qt application cannot show windows\n");
            return;
        }
        try {
            const host::HostArguments arguments =
                ReadArguments(hostWindow, progressArgument, queryWhere, accessFilter, queryCode, hideOvertime,
                              extraFilter, userId, companyMode, hostSiteKey, companyId, period, cycle,
                              companyName, connectPath);
            app::RunDesktopSession(arguments, app::ReadStartupOptions(std::nullopt));
        } catch (const std::exception& e) {
            ShowFailure(std::string("DBPATH : ") + e.what());
        } catch (...) {
            ShowFailure("DBPATH : unknown failure");
        }
    } catch (...) {
        // Even the failure could not be shown (no memory): return to the host.
    }
}
