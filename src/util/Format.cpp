/*
 * Turns numbers and dates into text from small patterns. A number first becomes DecimalDigits,
 * read from a double to 15 significant digits or exactly from a Money's raw amount. Format then
 * picks a path: an empty pattern gives the shortest plain decimal, any '%' selects printf-style
 * conversion, and anything else is a picture pattern. Each path rounds its own copy half away from
 * zero at the pattern's decimals, then Digits lays out the integer and the fraction. Dates are
 * filled in token by token.
 */
#include "util/Format.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "util/DecimalDigits.h"

namespace util {

namespace {

bool IsPlaceholder(char c) { return c == '0' || c == '#'; }
bool IsPictureChar(char c) { return IsPlaceholder(c) || c == ',' || c == '.'; }

std::string Grouped(const std::string& digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: "1234567"
        // becomes "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Integer part (padded to `minimumIntegerDigits`) and fraction of an already
// rounded value, fraction trimmed of trailing zeros down to `minimumDecimals`.
std::string Digits(const DecimalDigits& value, std::size_t minimumIntegerDigits, std::size_t minimumDecimals,
                   bool grouping) {
    std::string integer = value.integer;
    // Zero has an empty integer string, so with a minimum of 0, as in "#.##", 0.5 prints as ".5"
    // and 0 as an empty string.
    if (integer.size() < minimumIntegerDigits) integer.insert(0, minimumIntegerDigits - integer.size(), '0');
    std::string fraction = value.fraction;
    while (fraction.size() > minimumDecimals && fraction.back() == '0') fraction.pop_back();
    std::string out = grouping ? Grouped(integer) : integer;
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

std::string FormatGeneral(DecimalDigits value) {
    std::string text = Digits(value, 1, 0, false);
    return value.negative && !value.IsZero() ? "-" + text : text;
}

std::string FormatPicture(std::string_view pattern, DecimalDigits value) {
    std::size_t start = 0;
    while (start < pattern.size() && !IsPlaceholder(pattern[start])) ++start;
    if (start == pattern.size()) return std::string(pattern);
    while (start > 0 && IsPictureChar(pattern[start - 1])) --start;
    std::size_t end = start;
    while (end < pattern.size() && IsPictureChar(pattern[end])) ++end;

    const std::string_view section = pattern.substr(start, end - start);
    const std::size_t point = section.find('.');
    const std::string_view integerPart = section.substr(0, point);
    const std::string_view fractionPart = point == std::string_view::npos ? std::string_view() : section.substr(point + 1);

    std::size_t requiredIntegerDigits = 0;
    bool seenRequired = false;
    for (char c : integerPart) {
        if (c == '0') seenRequired = true;
        // Once a '0' appears, every later placeholder counts as required: "#,##0" needs 1 digit
        // and "00#" needs 3.
        if (seenRequired && IsPlaceholder(c)) ++requiredIntegerDigits;
    }
    std::size_t decimals = 0;
    std::size_t requiredDecimals = 0;
    for (char c : fractionPart) {
        if (!IsPlaceholder(c)) continue;
        ++decimals;
        // decimals counts every fraction placeholder, and requiredDecimals is the position of the
        // last '0'. So "0.0#" rounds to 2 decimals but trims to no fewer than 1: 1.5 gives "1.5"
        // and 1.25 gives "1.25".
        if (c == '0') requiredDecimals = decimals;
    }
    const bool grouping = integerPart.find(',') != std::string_view::npos;

    value.RoundHalfAway(static_cast<int>(decimals));
    std::string text = std::string(pattern.substr(0, start)) +
                       Digits(value, requiredIntegerDigits, requiredDecimals, grouping) +
                       std::string(pattern.substr(end));
    // Worked through "( #,##0.00 )" with -1234.5: the section is "#,##0.00", the digits are
    // "1,234.50", the text is "( 1,234.50 )" and the result is "-( 1,234.50 )".
    return value.negative && !value.IsZero() ? "-" + text : text;
}

[[noreturn]] void ThrowBadPattern(std::string_view pattern) {
    throw std::invalid_argument(fmt::format("Unsupported number pattern: \"{}\"", pattern));
}

std::string FormatPrintf(std::string_view pattern, const DecimalDigits& value) {
    std::string out;
    bool converted = false;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const char c = pattern[pos++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (pos < pattern.size() && pattern[pos] == '%') {
            out += '%';
            ++pos;
            continue;
        }
        // Only one conversion is allowed per pattern; a second one throws, as does a pattern with
        // none.
        if (converted) ThrowBadPattern(pattern);
        bool leftAlign = false, zeroPad = false, plus = false, space = false;
        for (; pos < pattern.size(); ++pos) {
            const char flag = pattern[pos];
            if (flag == '-') leftAlign = true;
            else if (flag == '0') zeroPad = true;
            else if (flag == '+') plus = true;
            else if (flag == ' ') space = true;
            else break;
        }
        // Counts above the limit are refused below; stopping at it keeps a
        // long run of digits from overflowing (or wrapping under the limit).
        const auto readCount = [&](int count) {
            while (pos < pattern.size() && pattern[pos] >= '0' && pattern[pos] <= '9')
                count = std::min(count * 10 + (pattern[pos++] - '0'), 256);
            return count;
        };
        const std::size_t width = static_cast<std::size_t>(readCount(0));
        int precision = 6;
        if (pos < pattern.size() && pattern[pos] == '.') {
            ++pos;
            precision = readCount(0);
        }
        // Only 'f' is accepted. Precision defaults to 6, and "%.f" reads precision 0.
        if (pos >= pattern.size() || pattern[pos] != 'f' || width > 255 || precision > 255) ThrowBadPattern(pattern);
        ++pos;
        converted = true;

        DecimalDigits rounded = value;
        rounded.RoundHalfAway(precision);
        // With minimumDecimals equal to the precision nothing is trimmed, so "%.2f" of 1.5 gives
        // "1.50".
        const std::string digits = Digits(rounded, 1, static_cast<std::size_t>(precision), false);
        std::string sign;
        // A '+' flag wins over ' ', and a value that rounds to zero gets no '-'.
        if (rounded.negative && !rounded.IsZero()) sign = "-";
        else if (plus) sign = "+";
        else if (space) sign = " ";
        const std::size_t length = sign.size() + digits.size();
        const std::size_t fill = width > length ? width - length : 0;
        // '-' wins over '0', and zero padding goes between the sign and the digits: "%08.2f" of
        // -3.14159 gives "-0003.14".
        if (leftAlign) out += sign + digits + std::string(fill, ' ');
        else if (zeroPad) out += sign + std::string(fill, '0') + digits;
        else out += std::string(fill, ' ') + sign + digits;
    }
    if (!converted) ThrowBadPattern(pattern);
    return out;
}

std::string Format(std::string_view pattern, const DecimalDigits& value) {
    if (pattern.empty()) return FormatGeneral(value);
    // Any '%' chooses the printf path, so a picture with a percent sign such as "0.00%" is read as
    // a printf pattern and throws.
    if (pattern.find('%') != std::string_view::npos) return FormatPrintf(pattern, value);
    return FormatPicture(pattern, value);
}

bool TokenAt(std::string_view pattern, std::size_t pos, std::string_view token) {
    if (pattern.size() - pos < token.size()) return false;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char c = pattern[pos + i];
        // Matches a token letter in either case, since token[i] - 'A' + 'a' is its lowercase form;
        // tokens must therefore be written in capitals.
        if (c != token[i] && c != token[i] - 'A' + 'a') return false;
    }
    return true;
}

}  // namespace

std::string FormatNumber(std::string_view pattern, double value) {
    return Format(pattern, DecimalDigits::FromDouble(value));
}

std::string FormatNumber(std::string_view pattern, Money value) {
    // Money goes through its raw ten-thousandths, so the digits are exact: raw 15000 reads as
    // integer "1" and fraction "5000".
    return Format(pattern, DecimalDigits::FromScaled(value.Raw(), Money::kDecimals));
}

std::string FormatDate(std::string_view pattern, const Date& date) {
    std::string out;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        // YYYY is tried before YY, so a four-letter year is not read as two two-digit years.
        if (TokenAt(pattern, pos, "YYYY")) {
            out += fmt::format("{:04}", date.year);
            pos += 4;
        } else if (TokenAt(pattern, pos, "YY")) {
            out += fmt::format("{:02}", date.year % 100);
            pos += 2;
        } else if (TokenAt(pattern, pos, "MM")) {
            out += fmt::format("{:02}", date.month);
            pos += 2;
        } else if (TokenAt(pattern, pos, "DD")) {
            out += fmt::format("{:02}", date.day);
            pos += 2;
        } else {
            out += pattern[pos++];
        }
    }
    return out;
}

}  // namespace util
