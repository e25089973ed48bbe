#pragma once

#include <string>

#include "db/Connection.h"
#include "util/Text.h"

namespace testsupport {

// Makes every `op` (INSERT, UPDATE or DELETE) on `table` fail with "injected
// fault", for any connection to that database.
class InjectedFault {
public:
    InjectedFault(db::Connection& c, const std::string& table, const std::string& op) : c_(c), table_(table) {
        if (c.engine() == db::Engine::PostgreSQL) {
            c.ExecuteRaw(
                "CREATE OR REPLACE FUNCTION injected_fault() RETURNS trigger LANGUAGE plpgsql AS "
                "$$BEGIN RAISE EXCEPTION 'injected fault'; END$$");
            c.ExecuteRaw("CREATE TRIGGER injected_fault BEFORE " + op + " ON " + util::ToLowerAscii(table) +
                         " FOR EACH ROW EXECUTE FUNCTION injected_fault()");
            return;
        }
        // A trigger lives beside its table: the encrypted tables of a folder
        // are in the attached database.
        schema_ = "main";
        if (c.pathKind() == db::PathKind::FreeTableFolder &&
            c.Query("SELECT name FROM enc.sqlite_master WHERE type='table' AND upper(name)=:T",
                    {db::Param::Text("T", table)})
                .Next())
            schema_ = "enc";
        c.ExecuteRaw("CREATE TRIGGER " + schema_ + ".injected_fault BEFORE " + op + " ON " + table +
                     " BEGIN SELECT RAISE(ABORT, 'injected fault'); END");
    }
    ~InjectedFault() {
        if (c_.engine() == db::Engine::PostgreSQL)
            c_.ExecuteRaw("DROP TRIGGER injected_fault ON " + util::ToLowerAscii(table_));
        else
            c_.ExecuteRaw("DROP TRIGGER " + schema_ + ".injected_fault");
    }

private:
    db::Connection& c_;
    std::string table_;
    std::string schema_;
};

}  // namespace testsupport
