#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "util/Date.h"
#include "util/Money.h"

namespace report {

// One field of a report row as the data source delivers it.
using FieldValue = std::variant<std::monostate, std::string, double, util::Money, util::Date>;

// The column names of a row source, found in any letter case.
class ColumnSet {
public:
    explicit ColumnSet(std::vector<std::string> names);

    const std::vector<std::string>& Names() const { return names_; }
    std::optional<std::size_t> Find(std::string_view name) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const;
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::size_t, Hash, Equal> index_;
};

// The current report row, as text routines and band events see it. The
// renderer owns it and the row source refills it on every step, so a
// reference stays valid only during the call it was passed to.
//
// Reading a field that the columns do not hold throws std::out_of_range
// ("no field NAME in the report rows"); a row without columns (the empty
// report) reads every field as null instead.
class RowView {
public:
    RowView() = default;

    // Binds the row to its columns and makes room for one value per column.
    void Bind(std::shared_ptr<const ColumnSet> columns);
    const ColumnSet* Columns() const { return columns_.get(); }
    std::vector<FieldValue>& Values() { return values_; }
    const std::vector<FieldValue>& Values() const { return values_; }

    bool Has(std::string_view field) const;
    const FieldValue& Value(std::string_view field) const;
    bool IsNull(std::string_view field) const;

    // Null is empty, numbers print as their plain shortest decimal, dates as
    // "YYYY-MM-DD".
    std::string Text(std::string_view field) const;
    // Null and blank text are 0; other text is read as a plain decimal and
    // throws std::invalid_argument when it is not one; a date throws too.
    double Double(std::string_view field) const;
    util::Money Money(std::string_view field) const;
    // A date, or text in the form "YYYY-MM-DD"; anything else gives nullopt.
    std::optional<util::Date> Date(std::string_view field) const;

    static std::string ToText(const FieldValue& value);
    static util::Money ToMoney(const FieldValue& value, std::string_view field);

private:
    std::shared_ptr<const ColumnSet> columns_;
    std::vector<FieldValue> values_;
};

}  // namespace report
