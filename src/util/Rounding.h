#pragma once

#include "util/Money.h"

namespace util {

// value rounded to `decimals` places, halves away from zero, by shifting:
// t = value * 10^decimals +/- 0.5, t formatted "0.00" and read back (which
// absorbs binary noise such as 267.99999999999997), truncated toward zero, and
// shifted back; results within 1e-8 of zero become 0. The text step rounds t
// at two decimals, so a shifted value within 0.005 below a half also rounds
// away (1.234996 gives 1.24 at two decimals); with four-decimal amounts and
// two or three decimals this never arises. NaN and infinities throw
// std::invalid_argument.
double RoundHalfAway(int decimals, double value);

// The same steps on an amount, in exact decimal arithmetic. Decimals of 4 or
// more leave it unchanged; negative decimals throw std::invalid_argument; a
// result outside the range throws std::overflow_error.
Money RoundHalfAway(int decimals, Money value);

}  // namespace util
