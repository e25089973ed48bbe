#pragma once

#include <string>
#include <vector>

#include "db/Connection.h"

// Invariants a payroll database must meet, each a query that returns the
// rows violating it (none when it holds). Written in the module's dialect,
// so they run on every engine.
namespace demotest {

struct Invariant {
    std::string name;
    std::string sql;
    db::Params params = {};
};

// How the totals of a payroll row relate to each other and to its details;
// any payroll database, the fixture's too, must meet these.
std::vector<Invariant> ResultInvariants();

// What the demo database promises beyond that: service dates, statutory
// figures, bank splits, leave ledgers, claims, users and the set-up.
struct DemoScope {
    std::string firstUser;
    std::string firstPeriod;  // YYYY01
    std::string lastPeriod;   // the demo's period
    std::string wageCeiling;  // monthly ordinary-wage ceiling of the year
};
std::vector<Invariant> DemoInvariants(const DemoScope& scope);

struct Violations {
    long long count = 0;
    std::vector<std::string> examples;  // the first few rows, columns joined by " | "
};
Violations Check(db::Connection& connection, const Invariant& invariant);

}  // namespace demotest
