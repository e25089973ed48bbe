#include "ToolRunner.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/TestDatabase.h"

namespace testsupport {

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

RunResult RunTool(const std::vector<std::string>& args, const std::string& env) {
    std::string errFile = MakeTempDir("tool-err") + "/stderr";
    std::string cmd = env + " " + Quote(PAYSLIP_TOOL);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>" + Quote(errFile) + " </dev/null";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream e(errFile);
    std::stringstream ss;
    ss << e.rdbuf();
    r.err = ss.str();
    return r;
}

ToolHost::ToolHost(const std::string& password) : dir(MakeTempDir("tool-host")), tablePassword(password) {
    std::ofstream(dir + "/koral.ini") << "[SETTING]\nTablePassword=" << tablePassword << "\n";
}

std::unique_ptr<db::Connection> ToolHost::Open(const std::string& path) const {
    db::ConnectOptions o;
    o.connectPath = path;
    o.tablePassword = tablePassword;
    return db::Connection::Open(o);
}

std::vector<EnginePath> NewDatabasePaths(const std::string& name) {
    const std::string dir = MakeTempDir(name + "-dbs");
    std::vector<EnginePath> paths{{"sqlite-file", dir + "/" + name + ".db"}, {"sqlite-folder", dir + "/" + name}};
    for (const auto& engine : AvailableEngines())
        if (engine.name == "postgresql") {
            engine.Create(false);
            paths.push_back({"postgresql", engine.ConnectPath()});
        }
    return paths;
}

}  // namespace testsupport
