/*
 * Starts a host session: opens the payroll database, creates and fills the main window, and copies
 * the host's arguments into the session context in a fixed order. StartSession builds the Session,
 * then runs RunStartup on its connection and window slots. Any failure comes out as StartupError
 * and no session is returned. DescribeSession renders the window's visible state and the context
 * fields as escaped "name: value" lines.
 */
#include "host/Session.h"

#include <exception>
#include <utility>

#include "db/Connection.h"
#include "host/HostDir.h"
#include "ui/UserInterface.h"

namespace host {
namespace {

// Escapes backslash, newline and carriage return so each value stays on one line and can be read
// back. For example, a value holding a newline becomes the two characters "\n", and a backslash
// becomes "\\".
void AppendLine(std::string& out, const std::string& name, const std::string& value) {
    out += name;
    out += ": ";
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    out += '\n';
}

// Start-up steps 2 to 17 of one call, in their order: the main window's
// creation runs before any argument is stored.
void RunStartup(Session& session, std::unique_ptr<db::Connection>& connection,
                std::unique_ptr<TFormMain>& mainWindow, const HostArguments& args, ui::UserInterface& ui) {
    const Settings& settings = session.settings();
    const std::string& hostDir = session.hostDir();
    TSessionContext& ctx = session.context();

    // The connection is opened first. If it fails, no window is created.
    connection = db::Connection::Open(ConnectOptionsFor(settings, args.ConnectPath));

    mainWindow = std::make_unique<TFormMain>(*connection, ctx);
    mainWindow->FormCreate();

    // A company id from the company mode replaces the argument, and the logo path is then left as
    // the host folder itself. Without one, a non-empty id resolves "IMAGE\\<id>.JPG", and an empty
    // id gives no logo path.
    const CompanyMode mode = ReadCompanyMode(args.CompanyMode);
    const bool diagnostic = IsDiagnosticUser(args.UserId);
    std::string companyId = args.CompanyId;
    std::string logoPath = hostDir;
    if (mode.companyId) {
        companyId = *mode.companyId;
    } else if (!companyId.empty()) {
        logoPath = HostFilePath(hostDir, "IMAGE\\" + companyId + ".JPG");
    } else {
        logoPath.clear();
    }
    ctx.LogoPath = logoPath;
    if (diagnostic) ui.ShowMessage("PATH " + ctx.LogoPath);
    // Always resolved, even for an empty id. That gives "IMAGE\\_WATERMARK.PNG".
    ctx.WatermarkPath = HostFilePath(hostDir, "IMAGE\\" + companyId + "_WATERMARK.PNG");

    ctx.HideOvertime = args.HideOvertime == "HIDEOT";
    ctx.ExtraFilter = args.ExtraFilter;
    ctx.AccessFilter = args.AccessFilter;
    ctx.QueryWhere = args.QueryWhere;
    ctx.UserId = args.UserId;
    // The number is stored as its decimal text: 202406 becomes "202406", and 0 becomes "0".
    ctx.Period = std::to_string(args.Period);
    mainWindow->SetEditUserid(ctx.UserId);
    mainWindow->SetEditPeriod(ctx.Period);

    // An empty query code defaults to "ALL", both on the status panel and in the context.
    const std::string queryCode = args.QueryCode.empty() ? "ALL" : args.QueryCode;
    // Any nonzero cycle becomes "M", and zero becomes "E".
    ctx.Cycle = args.Cycle != 0 ? "M" : "E";
    mainWindow->SetEditCycle(ctx.Cycle);

    mainWindow->SetStatusText(0, "Userid : " + ctx.UserId);
    mainWindow->SetStatusText(1, "Period : " + ctx.Period);
    mainWindow->SetStatusText(2, "Query : " + queryCode);

    ctx.HostSiteKey = args.HostSiteKey;
    ctx.CompanyName = args.CompanyName;
    ctx.QueryCode = queryCode;
    ctx.QueryDescription = args.ExtraFilter;
    ctx.CompanyId = companyId;

    if (diagnostic) ui.ShowMessage("DLL QUERY : " + args.QueryWhere);

    ctx.CompanyMode = mode.companyMode;
    ctx.CasualMode = mode.casualMode;
    // SiteProfile::From reads the context, so it runs after every context field above is set.
    ctx.Site = SiteProfile::From(ctx);

    mainWindow->FormShow();
}

}  // namespace

// Stores only the folder, settings and progress argument. The connection, window and context are
// filled in by StartSession.
Session::Session(std::string hostDir, Settings settings, std::int32_t progressArgument)
    : hostDir_(std::move(hostDir)), settings_(std::move(settings)), progressArgument_(progressArgument) {}

Session::~Session() = default;

std::unique_ptr<Session> StartSession(const HostArguments& arguments, const StartupOptions& options,
                                      ui::UserInterface& ui) {
    try {
        auto session = std::make_unique<Session>(options.hostDir, options.settings, arguments.ProgressArgument);
        // The host window is stored before RunStartup, so it is already set while the window is
        // created and shown.
        session->context_.HostWindow = arguments.HostWindow;
        RunStartup(*session, session->connection_, session->mainWindow_, arguments, ui);
        return session;
    } catch (const StartupError&) {
        throw;
    } catch (const std::exception& failure) {
        throw StartupError(failure.what());
    }
}

std::string DescribeSession(const Session& session) {
    const TFormMain& window = session.mainWindow();
    const TSessionContext& c = session.context();
    std::string out;
    AppendLine(out, "Title", window.Caption());
    // Panels are numbered from 1 in the output, for example "Status panel 1: Userid : U1".
    for (int panel = 0; panel < TFormMain::kStatusPanels; ++panel)
        AppendLine(out, "Status panel " + std::to_string(panel + 1), window.StatusText(panel));
    AppendLine(out, "Generate Payslip", window.IsGenerateVisible() ? "shown" : "hidden");

    AppendLine(out, "HostWindow", std::to_string(c.HostWindow));
    AppendLine(out, "UserId", c.UserId);
    AppendLine(out, "Period", c.Period);
    AppendLine(out, "Year", c.Year);
    AppendLine(out, "Cycle", c.Cycle);
    AppendLine(out, "QueryCode", c.QueryCode);
    AppendLine(out, "QueryWhere", c.QueryWhere);
    AppendLine(out, "AccessFilter", c.AccessFilter);
    AppendLine(out, "ExtraFilter", c.ExtraFilter);
    AppendLine(out, "QueryDescription", c.QueryDescription);
    AppendLine(out, "HideOvertime", c.HideOvertime ? "true" : "false");
    AppendLine(out, "CompanyMode", c.CompanyMode);
    AppendLine(out, "CasualMode", c.CasualMode);
    AppendLine(out, "HostSiteKey", c.HostSiteKey);
    AppendLine(out, "CompanyId", c.CompanyId);
    AppendLine(out, "CompanyName", c.CompanyName);
    AppendLine(out, "LogoPath", c.LogoPath);
    AppendLine(out, "WatermarkPath", c.WatermarkPath);
    AppendLine(out, "PrinterIndex", std::to_string(c.PrinterIndex));
    AppendLine(out, "ReportFolder", c.ReportFolder);
    AppendLine(out, "CustomId1", c.CustomId1);
    AppendLine(out, "CustomId2", c.CustomId2);
    AppendLine(out, "CustomId3", c.CustomId3);
    AppendLine(out, "CustomId5", c.CustomId5);
    AppendLine(out, "SiteKey", c.SiteKey);
    AppendLine(out, "PayCode1", c.PayCode1);
    AppendLine(out, "CompanyCode", c.CompanyCode);
    return out;
}

}  // namespace host
