/*
 * Gives a report row access to its fields by name, and converts each stored FieldValue to text,
 * money, a double or a date. ColumnSet maps names to positions ignoring the case of ASCII letters,
 * because both its hash and its equality fold case. RowView holds one value per column after Bind
 * and looks fields up through that map. An unknown name throws, except on a row with no columns,
 * where every field reads as null.
 */
#include "report/engine/RowView.h"

#include <charconv>
#include <stdexcept>

#include "util/Format.h"

namespace report {
namespace {

// Folds only ASCII letters, whatever the locale, so any other bytes must match exactly.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// One shared null for rows without columns, so Value can still return a reference.
const FieldValue& NullValue() {
    static const FieldValue null;
    return null;
}

}  // namespace

std::size_t ColumnSet::Hash::operator()(std::string_view text) const {
    std::size_t h = 1469598103934665603ull;
    // Hashes the upper-cased bytes, so "emp_no" and "EMP_NO" land together. Hash and Equal must
    // fold case the same way or lookups miss.
    for (char c : text) h = (h ^ static_cast<unsigned char>(Upper(c))) * 1099511628211ull;
    return h;
}

bool ColumnSet::Equal::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

ColumnSet::ColumnSet(std::vector<std::string> names) : names_(std::move(names)) {
    // The first of two equal names wins, as a SELECT with a repeated column does.
    for (std::size_t i = 0; i < names_.size(); ++i) index_.emplace(names_[i], i);
}

std::optional<std::size_t> ColumnSet::Find(std::string_view name) const {
    auto it = index_.find(name);
    if (it == index_.end()) return std::nullopt;
    return it->second;
}

void RowView::Bind(std::shared_ptr<const ColumnSet> columns) {
    columns_ = std::move(columns);
    // Every value resets to null and the count follows the columns. MemoryRowSource::Next relies
    // on this when it writes by index.
    values_.assign(columns_ ? columns_->Names().size() : 0, FieldValue{});
}

bool RowView::Has(std::string_view field) const { return columns_ && columns_->Find(field).has_value(); }

const FieldValue& RowView::Value(std::string_view field) const {
    // Checked before Find, so the empty report reads any name, known or not, as null.
    if (!columns_ || columns_->Names().empty()) return NullValue();
    auto index = columns_->Find(field);
    if (!index) throw std::out_of_range("no field " + std::string(field) + " in the report rows");
    return values_[*index];
}

bool RowView::IsNull(std::string_view field) const {
    return std::holds_alternative<std::monostate>(Value(field));
}

std::string RowView::ToText(const FieldValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(double number) const { return util::FormatNumber("", number); }
        std::string operator()(util::Money money) const { return util::FormatNumber("", money); }
        std::string operator()(const util::Date& date) const { return util::ToIso(date); }
    };
    return std::visit(Visitor{}, value);
}

std::string RowView::Text(std::string_view field) const { return ToText(Value(field)); }

util::Money RowView::ToMoney(const FieldValue& value, std::string_view field) {
    // Null becomes a default Money. Each branch returns, so the throw is reached only for a date.
    if (std::holds_alternative<std::monostate>(value)) return {};
    if (auto* money = std::get_if<util::Money>(&value)) return *money;
    if (auto* number = std::get_if<double>(&value)) return util::Money::FromDouble(*number);
    if (auto* text = std::get_if<std::string>(&value)) return util::Money::Parse(*text);
    throw std::invalid_argument("field " + std::string(field) + " is a date, not a number");
}

util::Money RowView::Money(std::string_view field) const { return ToMoney(Value(field), field); }

double RowView::Double(std::string_view field) const {
    const FieldValue& value = Value(field);
    if (auto* number = std::get_if<double>(&value)) return *number;
    if (auto* text = std::get_if<std::string>(&value)) {
        std::string_view digits = *text;
        while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
        while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
        if (digits.empty()) return 0;
        // from_chars accepts a leading '-' but not '+', so the plus is dropped first.
        if (digits.front() == '+') digits.remove_prefix(1);
        double result = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), result,
                                         std::chars_format::fixed);
        // The whole trimmed text must be consumed: " 12.50 " gives 12.5, while "1,234" or "1e3"
        // stop early and throw.
        if (ec != std::errc() || ptr != digits.data() + digits.size()) {
            throw std::invalid_argument("field " + std::string(field) + " is not a number: \"" + *text + "\"");
        }
        return result;
    }
    // Null, Money and date fall through to ToMoney: null gives 0 and a date throws.
    return ToMoney(value, field).ToDouble();
}

std::optional<util::Date> RowView::Date(std::string_view field) const {
    const FieldValue& value = Value(field);
    if (auto* date = std::get_if<util::Date>(&value)) return *date;
    // Text is handed to ParseIsoDate; null, numbers and Money give nullopt.
    if (auto* text = std::get_if<std::string>(&value)) return util::ParseIsoDate(*text);
    return std::nullopt;
}

}  // namespace report
