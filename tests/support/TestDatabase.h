#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "db/Connection.h"

namespace testsupport {

// One database engine the suites run on. Each Create() makes a fresh, empty
// database (a new SQLite file or folder, or a new PostgreSQL schema), removed
// when the test process ends.
struct EngineCase {
    std::string name;  // "sqlite-file", "sqlite-folder", "postgresql"

    std::unique_ptr<db::Connection> Create(bool withSchema = true) const;
    // Connect path of the database the last Create() made.
    std::string ConnectPath() const;
    // Options that open the last database again (table password included).
    db::ConnectOptions Options() const;

    struct State {
        std::string lastPath;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

// Lets GoogleTest name the engine in parameterized failures.
inline void PrintTo(const EngineCase& e, std::ostream* os) { *os << e.name; }

// Test-name suffix for INSTANTIATE_TEST_SUITE_P over AvailableEngines().
struct EngineName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        std::string n = info.param.name;
        for (char& c : n)
            if (c == '-') c = '_';
        return n;
    }
};

// SQLite always; PostgreSQL when PAYSLIP_TEST_PG names a server. Prints the
// engines once per process, so a log shows which ran.
std::vector<EngineCase> AvailableEngines();

// Table password the test databases of a folder are keyed with.
const std::string& TestTablePassword();

// A fresh temporary folder for one test's files, removed at process exit.
std::string MakeTempDir(const std::string& prefix);

}  // namespace testsupport
