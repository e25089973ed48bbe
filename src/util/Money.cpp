/*
 * Implements checked fixed-point amounts on a 64-bit count of ten-thousandths, doing intermediate
 * work in 128-bit integers so results can be range-checked before narrowing. Conversions from
 * doubles and text go through DecimalDigits and are rounded half away from zero at four decimals.
 * Double factors and divisors become an exact decimal mantissa and power of ten via
 * ToDecimalFactor, and DivideRounded is the shared rounding for quotients. Operations that could
 * leave the 64-bit range throw std::overflow_error rather than wrap.
 */
#include "util/Money.h"

#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "util/DecimalDigits.h"

namespace util {

namespace {

using Wide = __int128;

constexpr Wide kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr Wide kInt64Min = std::numeric_limits<std::int64_t>::min();

[[noreturn]] void ThrowOutOfRange(const std::string& what) {
    throw std::overflow_error("Amount out of range: " + what);
}

Wide Magnitude(Wide v) { return v < 0 ? -v : v; }

Wide PowerOfTen(int exponent) {
    Wide p = 1;
    for (int i = 0; i < exponent; ++i) p *= 10;
    return p;
}

// n / d rounded half away from zero; d is not 0.
Wide DivideRounded(Wide n, Wide d) {
    Wide q = n / d;
    // Division truncates toward zero and the remainder keeps n's sign, so the quotient is bumped
    // away from zero when the remainder is at least half the divisor: 7/2 gives 4, -7/2 gives -4,
    // and 5/3 gives 2.
    const Wide r = Magnitude(n % d);
    // r >= d - r rather than 2r >= d: 2r may not fit.
    if (r >= Magnitude(d) - r) q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

// A factor as mantissa x 10^exponent with at most 15 significant digits, the
// way DecimalDigits reads doubles.
struct DecimalFactor {
    Wide mantissa = 0;
    int exponent = 0;
};

DecimalFactor ToDecimalFactor(double value) {
    const DecimalDigits digits = DecimalDigits::FromDouble(value);
    std::string all = digits.integer + digits.fraction;
    int exponent = -static_cast<int>(digits.fraction.size());
    const std::size_t last = all.find_last_not_of('0');
    // Zero gives mantissa 0, which operator/ treats as division by zero.
    if (last == std::string::npos) return {};
    // Trailing zeros move into the exponent. 2.5 reads as "2" and "50000000000000", fourteen
    // fraction digits and exponent -14; dropping thirteen zeros leaves mantissa 25 with exponent
    // -1.
    exponent += static_cast<int>(all.size() - 1 - last);
    all.resize(last + 1);
    DecimalFactor factor;
    for (char c : all) factor.mantissa = factor.mantissa * 10 + (c - '0');
    if (digits.negative) factor.mantissa = -factor.mantissa;
    factor.exponent = exponent;
    return factor;
}

}  // namespace

Money Money::FromInteger(std::int64_t units) {
    std::int64_t raw = 0;
    if (__builtin_mul_overflow(units, kScale, &raw)) ThrowOutOfRange(fmt::format("{}", units));
    return Money(raw);
}

Money Money::FromDouble(double value) {
    DecimalDigits digits = DecimalDigits::FromDouble(value);
    digits.RoundHalfAway(kDecimals);
    std::int64_t raw = 0;
    if (!digits.ToScaled(kDecimals, raw)) ThrowOutOfRange(fmt::format("{}", value));
    return Money(raw);
}

Money Money::Parse(std::string_view text) {
    // Empty or all-space text is zero; this check runs before DecimalDigits::Parse, which would
    // refuse such text.
    if (text.find_first_not_of(' ') == std::string_view::npos) return Money();
    DecimalDigits digits;
    if (!DecimalDigits::Parse(text, digits)) {
        throw std::invalid_argument(fmt::format("Not an amount: \"{}\"", text));
    }
    digits.RoundHalfAway(kDecimals);
    std::int64_t raw = 0;
    if (!digits.ToScaled(kDecimals, raw)) ThrowOutOfRange(std::string(text));
    return Money(raw);
}

void Money::ThrowFactorOutOfRange(std::uint64_t value) {
    ThrowOutOfRange(fmt::format("factor {}", value));
}

double Money::ToDouble() const {
    return static_cast<double>(raw_) / static_cast<double>(kScale);
}

std::string Money::ToString() const {
    return DecimalDigits::FromScaled(raw_, kDecimals).ToText();
}

Money Money::operator-() const {
    // INT64_MIN has no positive counterpart in 64 bits.
    if (raw_ == std::numeric_limits<std::int64_t>::min()) ThrowOutOfRange("-(" + ToString() + ")");
    return Money(-raw_);
}

Money Money::operator+(Money other) const {
    std::int64_t raw = 0;
    if (__builtin_add_overflow(raw_, other.raw_, &raw)) ThrowOutOfRange(ToString() + " + " + other.ToString());
    return Money(raw);
}

Money Money::operator-(Money other) const {
    std::int64_t raw = 0;
    if (__builtin_sub_overflow(raw_, other.raw_, &raw)) ThrowOutOfRange(ToString() + " - " + other.ToString());
    return Money(raw);
}

Money Money::Times(std::int64_t factor) const {
    std::int64_t raw = 0;
    if (__builtin_mul_overflow(raw_, factor, &raw)) ThrowOutOfRange(fmt::format("{} * {}", ToString(), factor));
    return Money(raw);
}

Money Money::operator*(double factor) const {
    const DecimalFactor f = ToDecimalFactor(factor);
    // |raw| < 2^63 and |mantissa| < 10^15, so the product fits in 128 bits.
    Wide product = Wide{raw_} * f.mantissa;
    if (f.exponent >= 0) {
        // Stops multiplying once the product is past the 64-bit range, so a large exponent cannot
        // overflow 128 bits, and the range check below then throws. A zero product ends the loop
        // at once.
        for (int i = 0; i < f.exponent && product != 0; ++i) {
            product *= 10;
            if (Magnitude(product) > kInt64Max + 1) break;
        }
    } else if (f.exponent < -34) {
        product = 0;  // |product| < 10^34: far below half a unit
    } else {
        // For example, raw 12345 (1.2345) times 0.5 has mantissa 5 and exponent -1. The product is
        // 61725, and dividing by 10 with rounding gives 6173, i.e. 0.6173.
        product = DivideRounded(product, PowerOfTen(-f.exponent));
    }
    if (product > kInt64Max || product < kInt64Min) ThrowOutOfRange(fmt::format("{} * {}", ToString(), factor));
    return Money(static_cast<std::int64_t>(product));
}

Money Money::DividedBy(std::int64_t divisor) const {
    if (divisor == 0) throw std::domain_error("Amount divided by zero: " + ToString() + " / 0");
    // Only INT64_MIN / -1 leaves the range, and the 128-bit quotient lets the check below catch
    // it. Raw 10000 / 3 gives 3333.
    const Wide quotient = DivideRounded(raw_, divisor);
    if (quotient > kInt64Max || quotient < kInt64Min) ThrowOutOfRange(fmt::format("{} / {}", ToString(), divisor));
    return Money(static_cast<std::int64_t>(quotient));
}

Money Money::operator/(double divisor) const {
    const DecimalFactor f = ToDecimalFactor(divisor);
    if (f.mantissa == 0) throw std::domain_error(fmt::format("Amount divided by zero: {} / {}", ToString(), divisor));
    Wide quotient = 0;
    if (f.exponent > 23) {
        quotient = 0;  // the divisor exceeds 10^24, more than twice any amount
    } else if (f.exponent >= 0) {
        // A mantissa below 10^15 times at most 10^23 stays below 10^38, which fits in 128 bits.
        quotient = DivideRounded(raw_, f.mantissa * PowerOfTen(f.exponent));
    } else {
        // raw x 10^-exponent / mantissa. When the scaled numerator leaves 128
        // bits the quotient is above 2^127 / 10^15, far outside 64 bits.
        Wide numerator = raw_;
        bool fits = true;
        for (int i = 0; i < -f.exponent && numerator != 0; ++i) {
            if (__builtin_mul_overflow(numerator, Wide{10}, &numerator)) {
                fits = false;
                break;
            }
        }
        // For example, raw 10000 / 0.5 has mantissa 5 and exponent -1, giving numerator 100000 and
        // quotient 20000, i.e. 2.0000. An overflowed numerator gets a value just past the range,
        // so the check throws.
        quotient = fits ? DivideRounded(numerator, f.mantissa) : kInt64Max + 1;
    }
    if (quotient > kInt64Max || quotient < kInt64Min) ThrowOutOfRange(fmt::format("{} / {}", ToString(), divisor));
    return Money(static_cast<std::int64_t>(quotient));
}

}  // namespace util
