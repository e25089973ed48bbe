#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "support/TestDatabase.h"

namespace injection {

// One hostile value. Every entry point of the suites gets the same table.
struct Payload {
    std::string name;  // names the case in failure messages
    std::string text;
};

const std::vector<Payload>& Payloads();

// What an engine can hold of a value. SQLite keeps any bytes in any text
// column; the server refuses a NUL byte, bytes that are not UTF-8, and text
// longer than a column's declared width (width 0: no limit).
bool ValidTextOn(const Payload& p, const testsupport::EngineCase& engine);
bool StorableOn(const Payload& p, const testsupport::EngineCase& engine, int columnWidth);

// "entry point / payload / engine", for failure messages.
std::string Label(const std::string& entryPoint, const Payload& p, const testsupport::EngineCase& engine);

// Row count of every table of the schema; -1 for a table that is gone.
using RowCounts = std::map<std::string, std::int64_t>;
RowCounts CountRows(db::Connection& c);

// Every table still exists and holds as many rows as before, except those in
// `written` (the tables the operation is meant to write), which must exist.
void ExpectTablesIntact(const RowCounts& before, const RowCounts& after, const std::vector<std::string>& written,
                        const std::string& label);

// The rows a query gives, each as its column texts joined by '|', in the
// order given (the query orders them).
std::vector<std::string> Rows(db::Connection& c, const std::string& sql, const db::Params& params = {});

// Runs an operation that must either treat the value as data (`storable`:
// it must succeed) or refuse it with a one-line error. Returns whether it
// succeeded.
bool DataOrRefusal(const std::string& label, bool storable, const std::function<void()>& operation);

}  // namespace injection
