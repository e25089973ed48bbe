/*
 * Checks the row width and keeps the row count and the finished flag around an engine inserter
 * that the connection supplies; an unfinished inserter aborts when destroyed.
 */
#include "db/BulkInserter.h"

#include "db/Connection.h"

namespace db {

// columnCount_ is read in the initializer list, before the body moves columns away.
BulkInserter::BulkInserter(Connection& connection, std::string_view table, std::vector<std::string> columns)
    : columnCount_(columns.size()) {
    impl_ = connection.NewBulkInserter(table, std::move(columns));
}

BulkInserter::~BulkInserter() {
    if (!finished_) impl_->Abort();
}

void BulkInserter::Add(const std::vector<std::optional<std::string>>& values) {
    if (values.size() != columnCount_) throw DbError("Bulk insert: wrong number of values");
    impl_->Add(values);
    // A row counts only after the engine accepted it.
    ++rows_;
}

void BulkInserter::Finish() {
    impl_->Finish();
    // The flag is set only after Finish returns, so a throwing Finish still leaves the destructor
    // to Abort.
    finished_ = true;
}

}  // namespace db
