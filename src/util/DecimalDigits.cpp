/*
 * Keeps numbers as a sign plus two decimal digit strings, so rounding works digit by digit rather
 * than on binary fractions. Values enter from a double (FromDouble), an exact scaled integer
 * (FromScaled) or text (Parse). RoundHalfAway fixes the fraction length, and ToScaled or ToText
 * turns the digits back into an integer or text. Each entry point and the rounding strip leading
 * zeros from the integer part, so zero has an empty integer string and IsZero is the test for it.
 */
#include "util/DecimalDigits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>

namespace util {

namespace {

// Removes every leading '0', leaving an empty string when all are zero: "007" becomes "7" and
// "000" becomes "".
void StripLeadingZeros(std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    digits.erase(0, first == std::string::npos ? digits.size() : first);
}

}  // namespace

DecimalDigits DecimalDigits::FromDouble(double value) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument(fmt::format("Not a finite number: {}", value));
    }
    // "d.dddddddddddddde±x": 15 significant digits, correctly rounded by the C library.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    const std::string_view text(buffer);
    const std::size_t e = text.find('e');
    std::string digits;
    digits += text[0];
    digits += text.substr(2, e - 2);
    // The exponent plus one is how many digits stand before the point. 2.675 gives
    // "2.67500000000000e+00", digits "267500000000000" and integerDigits 1. 0.00125 gives e-03 and
    // integerDigits -2, so two zeros go in front of the fraction.
    const int integerDigits = std::atoi(buffer + e + 1) + 1;

    DecimalDigits out;
    if (integerDigits <= 0) {
        out.fraction = std::string(static_cast<std::size_t>(-integerDigits), '0') + digits;
    } else if (static_cast<std::size_t>(integerDigits) >= digits.size()) {
        // A value of 10^15 or more has more integer places than significant digits, so the integer
        // is padded with zeros: 1e20 gives a 1 followed by twenty zeros and no fraction.
        out.integer = digits + std::string(static_cast<std::size_t>(integerDigits) - digits.size(), '0');
    } else {
        out.integer = digits.substr(0, static_cast<std::size_t>(integerDigits));
        out.fraction = digits.substr(static_cast<std::size_t>(integerDigits));
    }
    StripLeadingZeros(out.integer);
    out.negative = std::signbit(value) && !out.IsZero();
    return out;
}

DecimalDigits DecimalDigits::FromScaled(std::int64_t raw, int decimals) {
    DecimalDigits out;
    out.negative = raw < 0;
    // Through unsigned so that the most negative value has a magnitude too.
    const std::uint64_t magnitude =
        raw < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    std::string digits = fmt::format("{}", magnitude);
    if (digits.size() <= static_cast<std::size_t>(decimals)) {
        // Pads so that at least one digit stands before the fraction. Raw -5 with 4 decimals
        // becomes "00005", then integer "" after stripping and fraction "0005", i.e. -0.0005.
        digits.insert(0, static_cast<std::size_t>(decimals) - digits.size() + 1, '0');
    }
    out.integer = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
    out.fraction = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    StripLeadingZeros(out.integer);
    return out;
}

bool DecimalDigits::Parse(std::string_view text, DecimalDigits& out) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);

    DecimalDigits result;
    if (text.front() == '-' || text.front() == '+') {
        result.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool seenPoint = false;
    for (char c : text) {
        if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            (seenPoint ? result.fraction : result.integer) += c;
        } else {
            return false;
        }
    }
    // A lone sign or point has no digit and is refused, and out is left untouched on every
    // failure.
    if (result.integer.empty() && result.fraction.empty()) return false;
    StripLeadingZeros(result.integer);
    if (result.IsZero()) result.negative = false;
    out = std::move(result);
    return true;
}

void DecimalDigits::RoundHalfAway(int decimals) {
    if (decimals < 0) decimals = 0;
    const auto keep = static_cast<std::size_t>(decimals);
    if (fraction.size() <= keep) {
        fraction.append(keep - fraction.size(), '0');
        return;
    }
    // Only the first dropped digit decides, and because the sign is held apart this rounds the
    // magnitude, i.e. halves away from zero. The sign is not cleared when the result becomes zero,
    // so -0.004 at two decimals stays negative with fraction "00".
    const bool roundUp = fraction[keep] >= '5';
    fraction.resize(keep);
    if (!roundUp) return;

    // Add one unit in the last kept place, carrying through the fraction into the integer.
    std::string all = integer + fraction;
    std::size_t i = all.size();
    // Carry: 9.996 at two decimals keeps "99", so all is "999". Every 9 turns to 0 and i reaches
    // 0, so a 1 goes in front, giving integer "10" and fraction "00".
    while (i > 0 && all[i - 1] == '9') {
        all[--i] = '0';
    }
    if (i == 0) {
        all.insert(all.begin(), '1');
    } else {
        ++all[i - 1];
    }
    integer = all.substr(0, all.size() - keep);
    fraction = all.substr(all.size() - keep);
    StripLeadingZeros(integer);
}

bool DecimalDigits::IsZero() const {
    return integer.find_first_not_of('0') == std::string::npos &&
           fraction.find_first_not_of('0') == std::string::npos;
}

bool DecimalDigits::ToScaled(int decimals, std::int64_t& out) const {
    std::string digits = integer + fraction.substr(0, static_cast<std::size_t>(decimals));
    if (fraction.size() < static_cast<std::size_t>(decimals)) {
        digits.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
    }
    StripLeadingZeros(digits);
    const std::string limit = negative ? "9223372036854775808" : "9223372036854775807";
    // Digit strings of equal length compare like the numbers they spell. The negative limit is one
    // larger because INT64_MIN has no positive counterpart.
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) return false;
    std::uint64_t magnitude = 0;
    for (char c : digits) magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    out = negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

std::string DecimalDigits::ToText() const {
    std::string text = negative ? "-" : "";
    // An empty integer part shows as "0"; fraction digits are shown as stored, trailing zeros
    // included.
    text += integer.empty() ? "0" : integer;
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

}  // namespace util
