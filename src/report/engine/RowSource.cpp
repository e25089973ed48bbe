/*
 * Row sources read by the renderer. By default a source cannot rewind. MemoryRowSource checks each
 * row's width once, then copies rows in order into the caller's RowView and can restart from the
 * first.
 */
#include "report/engine/RowSource.h"

#include <stdexcept>

namespace report {

void RowSource::Rewind() { throw std::logic_error("this row source cannot be read twice"); }

MemoryRowSource::MemoryRowSource(std::vector<std::string> columns, std::vector<std::vector<FieldValue>> rows)
    : columns_(std::make_shared<ColumnSet>(std::move(columns))), rows_(std::move(rows)) {
    for (const auto& row : rows_) {
        if (row.size() != columns_->Names().size()) {
            throw std::invalid_argument("a memory row has " + std::to_string(row.size()) + " values for " +
                                        std::to_string(columns_->Names().size()) + " columns");
        }
    }
}

bool MemoryRowSource::Next(RowView& row) {
    if (next_ >= rows_.size()) return false;
    // Binding resets every value, so it happens only when the view holds other columns.
    if (row.Columns() != columns_.get()) row.Bind(columns_);
    const auto& values = rows_[next_++];
    auto& target = row.Values();
    for (std::size_t i = 0; i < values.size(); ++i) target[i] = values[i];
    return true;
}

}  // namespace report
