#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {

class Connection;

enum class ColumnType {
    Text,      // size = maximum characters
    Memo,      // long text
    Blob,      // bytes (stored PDF files)
    Date,
    Time,
    DateTime,
    Int16,
    Int32,
    AutoInc,   // integer the engine assigns on insert
    Double,
    Currency,  // money amount, 4 decimals
    Logical,
};

struct ColumnDef {
    std::string name;  // upper case as the host names it (EmployeeCPF keeps its case)
    ColumnType type;
    int size = 0;      // for Text
};

struct IndexDef {
    std::string name;
    std::vector<std::string> columns;
    bool unique = false;
};

struct TableDef {
    std::string name;                 // upper case, no .ADT
    std::vector<ColumnDef> columns;   // declared layout first, then columns read beyond it
    std::vector<std::string> primaryKey;  // empty when the table has no unique key
    std::vector<IndexDef> indexes;    // further indexes
    bool encrypted = false;           // on the table-password list
};

// Every table the module reads or writes, with the declared layouts, the
// columns the module reads beyond them, keys and indexes.
const std::vector<TableDef>& AllTables();
const TableDef* FindTable(std::string_view name);  // any case, with or without .ADT
bool IsEncryptedTable(std::string_view name);

// Creates every table (and its indexes) that does not exist yet. On a free-table
// folder the encrypted tables go into encrypted.db. Returns how many tables
// were new.
int CreateSchema(Connection& connection);

// The engine's CREATE TABLE / CREATE INDEX statements for one table.
std::vector<std::string> CreateStatements(const TableDef& table, const Connection& connection);

}  // namespace db
