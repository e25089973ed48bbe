#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "db/Connection.h"
#include "report/engine/RowSource.h"

namespace report {

// Report rows streamed from one SELECT: only the current row is held, so a
// report of any length costs the memory of one row. Columns named in
// moneyColumns (any case) come as Money, all others as text (dates as
// "YYYY-MM-DD"), NULL as null.
//
// Opening runs the statement, so a failing statement throws db::DbError from
// the constructor. Rewind runs it again. The connection must outlive the source.
class QueryRowSource : public RowSource {
public:
    QueryRowSource(db::Connection& connection, std::string statement, db::Params params,
                   const std::vector<std::string>& moneyColumns = {});

    // The rows of perKeyStatement run once per key, with the key as parameter
    // keyParam, for the keys keysStatement returns (first column, in its
    // order). Only the keys and one key's cursor are held.
    QueryRowSource(db::Connection& connection, const std::string& keysStatement, std::string perKeyStatement,
                   std::string keyParam, db::Params params, const std::vector<std::string>& moneyColumns = {});

    std::shared_ptr<const ColumnSet> Columns() const override { return columns_; }
    bool Next(RowView& row) override;
    void Rewind() override;

    long long RowsRead() const { return rowsRead_; }

    // The values of column `key` (rows of one key next to each other) from
    // the next row to be read on, each once, at most n. A single statement
    // reads rows ahead for this; keyed mode answers from its keys. Throws
    // std::out_of_range for a column the rows do not have.
    std::vector<std::string> Upcoming(const std::string& key, std::size_t n);

private:
    void Describe(const std::vector<std::string>& moneyColumns);
    // Opens the statement, for the key at nextKey_ in keyed mode.
    void OpenCursor();
    // The next row from the cursors, past the rows read ahead; false at the end.
    bool Fetch(std::vector<FieldValue>& values);

    db::Connection& connection_;
    std::string statement_;
    db::Params params_;
    std::optional<db::Cursor> cursor_;
    std::shared_ptr<const ColumnSet> columns_;
    std::vector<bool> money_;  // per column
    long long rowsRead_ = 0;
    std::string keyParam_;           // keyed mode when not empty
    std::vector<std::string> keys_;
    std::size_t nextKey_ = 0;
    std::deque<std::vector<FieldValue>> ahead_;  // read by Upcoming, not yet by Next
    bool ended_ = false;
};

// The Currency columns of a table as the schema declares them.
std::vector<std::string> MoneyColumnsOf(const std::string& table);

}  // namespace report
