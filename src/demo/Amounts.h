#pragma once

#include <cstdint>

#include "util/Money.h"

// Integer money arithmetic for the generator: exact, so the same seed gives
// the same cents on every machine.
namespace demo {

using util::Money;

inline Money Cents(long long cents) { return Money::FromRaw(cents * 100); }
inline Money Dollars(long long dollars) { return Money::FromRaw(dollars * Money::kScale); }

// a * num / den, rounded half away from zero to cents.
inline Money Scale(Money a, long long num, long long den) {
    __int128 raw = static_cast<__int128>(a.Raw()) * num;
    __int128 unit = static_cast<__int128>(den) * 100;  // one cent, in raw units times den
    __int128 q = raw / unit;
    __int128 r = raw % unit;
    if (r < 0) r = -r;
    if (2 * r >= unit) q += (raw < 0 ? -1 : 1);
    return Money::FromRaw(static_cast<std::int64_t>(q * 100));
}

inline Money RoundToCents(Money a) { return Scale(a, 1, 1); }

// Basis points (1/100 of a percent) of an amount, rounded to cents.
inline Money BasisPoints(Money a, int bp) { return Scale(a, bp, 10000); }

inline Money FloorToDollar(Money a) {
    std::int64_t r = a.Raw();
    std::int64_t d = r / Money::kScale;
    if (r < 0 && r % Money::kScale != 0) --d;
    return Money::FromRaw(d * Money::kScale);
}

// Half a dollar and more rounds up (the CPF rule for the total contribution).
inline Money RoundToDollar(Money a) { return FloorToDollar(a + Cents(50)); }

inline Money Min(Money a, Money b) { return a < b ? a : b; }
inline Money Max(Money a, Money b) { return a < b ? b : a; }

// Days or hours with one decimal place, e.g. 2.5 days, as a Money-scaled number.
inline Money Tenths(long long tenths) { return Money::FromRaw(tenths * (Money::kScale / 10)); }

}  // namespace demo
