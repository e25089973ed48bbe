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

}  // namespace testsupport
