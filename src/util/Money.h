#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace util {

// A currency amount in ten-thousandths (four decimals), compared at that
// precision. Arithmetic is checked: a result outside 64 bits throws
// std::overflow_error instead of wrapping. Conversions from decimal text and
// doubles round halves away from zero at the fourth decimal.
class Money {
public:
    static constexpr std::int64_t kScale = 10000;
    static constexpr int kDecimals = 4;

    constexpr Money() = default;

    static constexpr Money FromRaw(std::int64_t raw) { return Money(raw); }
    static Money FromInteger(std::int64_t units);

    // The double is read to 15 significant digits first, so 0.1 + 0.2 gives
    // 0.3000 and 1.00005 gives 1.0001. Throws std::invalid_argument for NaN and
    // infinities, std::overflow_error when out of range.
    static Money FromDouble(double value);

    // Plain decimal text: optional blanks, optional sign, digits with an
    // optional '.', optional blanks ("1234.5", "-0.125", ".5"). Decimals beyond
    // four are rounded. Empty or blank text is 0. Anything else (grouping
    // commas, exponents, letters) throws std::invalid_argument.
    static Money Parse(std::string_view text);

    constexpr std::int64_t Raw() const { return raw_; }
    double ToDouble() const;
    bool IsZero() const { return raw_ == 0; }

    // "1234.5000": four decimals, no grouping; the form bound to SQL.
    std::string ToString() const;

    Money operator-() const;
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    template <std::integral I>
    Money operator*(I factor) const { return Times(ToInt64(factor)); }
    // The factor is taken as its 15-significant-digit decimal value and the
    // product rounded half away from zero to four decimals.
    Money operator*(double factor) const;
    // Quotients round half away from zero to four decimals; dividing by zero
    // throws std::domain_error.
    template <std::integral I>
    Money operator/(I divisor) const { return DividedBy(ToInt64(divisor)); }
    Money operator/(double divisor) const;

    Money& operator+=(Money other) { return *this = *this + other; }
    Money& operator-=(Money other) { return *this = *this - other; }

    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(std::int64_t raw) : raw_(raw) {}

    template <std::integral I>
    static std::int64_t ToInt64(I value) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(std::int64_t)) {
            if (value > static_cast<I>(std::numeric_limits<std::int64_t>::max())) ThrowFactorOutOfRange(value);
        }
        return static_cast<std::int64_t>(value);
    }
    [[noreturn]] static void ThrowFactorOutOfRange(std::uint64_t value);
    Money Times(std::int64_t factor) const;
    Money DividedBy(std::int64_t divisor) const;

    std::int64_t raw_ = 0;
};

}  // namespace util
