/*
 * Streams report rows either from one statement or, in keyed mode, from a per-key statement run
 * once for each key of a key list read up front. OpenCursor opens the cursor for the next key and
 * Fetch moves across keys until none are left. Next hands out rows that Upcoming read ahead before
 * reading new ones. Upcoming either reads the key list directly or reads rows into ahead_ to find
 * the next employee codes. Describe fixes the column set and the money flags from the first
 * cursor's columns.
 */
#include "report/prepare/QueryRowSource.h"

#include <stdexcept>

#include "db/Schema.h"
#include "util/Text.h"

namespace report {

QueryRowSource::QueryRowSource(db::Connection& connection, std::string statement, db::Params params,
                               const std::vector<std::string>& moneyColumns)
    : connection_(connection), statement_(std::move(statement)), params_(std::move(params)) {
    // The cursor is opened before Describe because Describe reads the column names from it.
    OpenCursor();
    Describe(moneyColumns);
}

QueryRowSource::QueryRowSource(db::Connection& connection, const std::string& keysStatement,
                               std::string perKeyStatement, std::string keyParam, db::Params params,
                               const std::vector<std::string>& moneyColumns)
    : connection_(connection), statement_(std::move(perKeyStatement)), params_(std::move(params)),
      keyParam_(std::move(keyParam)) {
    // The whole key list is read before any per-key cursor opens, so only one cursor is ever open.
    for (auto keys = connection_.QueryStream(keysStatement, params_); keys.Next();) keys_.push_back(keys.Text(0));
    // The key parameter is appended last, and OpenCursor rewrites params_.back() on that
    // assumption.
    params_.push_back(db::Param::Text(keyParam_, ""));
    OpenCursor();
    Describe(moneyColumns);
}

void QueryRowSource::OpenCursor() {
    cursor_.reset();  // one open cursor at a time
    if (!keyParam_.empty()) {
        // nextKey_ advances even past the last key, so Fetch's check `nextKey_ >= keys_.size()`
        // stops once the cursor of the last key is exhausted.
        params_.back().text = nextKey_ < keys_.size() ? keys_[nextKey_] : std::string();
        ++nextKey_;
    }
    cursor_.emplace(connection_.QueryStream(statement_, params_));
}

void QueryRowSource::Describe(const std::vector<std::string>& moneyColumns) {
    std::vector<std::string> names;
    for (int i = 0; i < cursor_->ColumnCount(); ++i) {
        names.push_back(util::ToUpperAscii(cursor_->ColumnName(i)));
        bool money = false;
        for (const std::string& m : moneyColumns) money = money || util::EqualsIgnoreCase(m, names.back());
        money_.push_back(money);
    }
    columns_ = std::make_shared<ColumnSet>(std::move(names));
}

bool QueryRowSource::Fetch(std::vector<FieldValue>& values) {
    if (ended_) return false;
    // Keys whose statement returns no rows are skipped by opening the next key's cursor until one
    // yields a row.
    while (!cursor_->Next()) {
        if (keyParam_.empty() || nextKey_ >= keys_.size()) {
            ended_ = true;
            return false;
        }
        OpenCursor();
    }
    // money_ has one entry per column of the first cursor, and every key's cursor is read with
    // that layout.
    values.resize(money_.size());
    for (int i = 0; i < static_cast<int>(money_.size()); ++i) {
        FieldValue& value = values[static_cast<std::size_t>(i)];
        if (cursor_->IsNull(i)) {
            value = std::monostate();
        } else if (money_[static_cast<std::size_t>(i)]) {
            value = cursor_->Money(i);
        } else {
            value = cursor_->Text(i);
        }
    }
    return true;
}

bool QueryRowSource::Next(RowView& row) {
    // The row is rebound only when it holds a different column set, so its value storage is reused
    // from row to row.
    if (row.Columns() != columns_.get()) row.Bind(columns_);
    if (!ahead_.empty()) {
        row.Values() = std::move(ahead_.front());
        ahead_.pop_front();
    } else if (!Fetch(row.Values())) {
        return false;
    }
    // Rows served from ahead_ count too, so RowsRead equals the rows Next handed out.
    ++rowsRead_;
    return true;
}

std::vector<std::string> QueryRowSource::Upcoming(const std::string& key, std::size_t n) {
    std::vector<std::string> codes;
    if (!keyParam_.empty()) {
        // The open cursor belongs to the key before nextKey_.
        for (std::size_t i = nextKey_ > 0 ? nextKey_ - 1 : 0; i < keys_.size() && codes.size() < n; ++i)
            codes.push_back(keys_[i]);
        return codes;
    }
    const std::optional<std::size_t> found = columns_->Find(key);
    if (!found) throw std::out_of_range("no column " + key + " in the report rows");
    const std::size_t column = *found;
    auto add = [&](const std::vector<FieldValue>& values) {
        std::string code = RowView::ToText(values[column]);
        // Only consecutive repeats are dropped, which relies on each key's rows being adjacent.
        if (codes.empty() || codes.back() != code) codes.push_back(std::move(code));
    };
    for (const std::vector<FieldValue>& values : ahead_) add(values);
    // One row past the n-th key: the n-th key's rows may go on.
    while (codes.size() <= n) {
        std::vector<FieldValue> values;
        if (!Fetch(values)) break;
        add(values);
        ahead_.push_back(std::move(values));
    }
    if (codes.size() > n) codes.resize(n);
    return codes;
}

// In keyed mode nextKey_ is reset first, so OpenCursor reopens the first key's cursor.
void QueryRowSource::Rewind() {
    nextKey_ = 0;
    ahead_.clear();
    ended_ = false;
    OpenCursor();
    rowsRead_ = 0;
}

// A table the schema does not know yields no money columns, so every column is then read as text.
std::vector<std::string> MoneyColumnsOf(const std::string& table) {
    std::vector<std::string> columns;
    if (const db::TableDef* def = db::FindTable(table))
        for (const db::ColumnDef& column : def->columns)
            if (column.type == db::ColumnType::Currency) columns.push_back(column.name);
    return columns;
}

}  // namespace report
