#pragma once

#include <memory>
#include <vector>

#include "report/engine/RowView.h"

namespace report {

// The report rows, read one at a time so that the renderer never holds more
// than the row it lays out and the one before it.
class RowSource {
public:
    virtual ~RowSource() = default;

    // Fixed for the life of the source.
    virtual std::shared_ptr<const ColumnSet> Columns() const = 0;
    // Fills row (bound to Columns()) with the next row; false after the last.
    virtual bool Next(RowView& row) = 0;
    // Goes back before the first row, for layouts that print the page count
    // and so are laid out twice. The default cannot and throws
    // std::logic_error.
    virtual void Rewind();
};

// Rows held in memory: tests, small listings.
class MemoryRowSource : public RowSource {
public:
    MemoryRowSource(std::vector<std::string> columns, std::vector<std::vector<FieldValue>> rows);

    std::shared_ptr<const ColumnSet> Columns() const override { return columns_; }
    bool Next(RowView& row) override;
    void Rewind() override { next_ = 0; }

private:
    std::shared_ptr<const ColumnSet> columns_;
    std::vector<std::vector<FieldValue>> rows_;
    std::size_t next_ = 0;
};

}  // namespace report
