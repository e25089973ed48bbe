#include "util/Rounding.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "util/Format.h"

namespace util {

double RoundHalfAway(int decimals, double value) {
    const double factor = std::pow(10.0, decimals);
    const double shifted = value >= 0 ? value * factor + 0.5 : value * factor - 0.5;
    const std::string text = FormatNumber("0.00", shifted);
    const double result = std::trunc(std::strtod(text.c_str(), nullptr)) / factor;
    return std::fabs(result) < 1e-8 ? 0.0 : result;
}

Money RoundHalfAway(int decimals, Money value) {
    if (decimals < 0) throw std::invalid_argument("Amounts round to 0 or more decimals");
    if (decimals >= Money::kDecimals) return value;
    // In units of 1/10000 of t: t = raw * 10^decimals / 10000 +/- 0.5.
    __int128 t = value.Raw();
    for (int i = 0; i < decimals; ++i) t *= 10;
    t += value.Raw() >= 0 ? 5000 : -5000;
    // "0.00": round t half away at units of 100 (its second decimal).
    const __int128 remainder = t % 100;
    t -= remainder;
    if (remainder >= 50) t += 100;
    if (remainder <= -50) t -= 100;
    // Truncate toward zero to a whole t, then shift back to ten-thousandths.
    __int128 whole = t / 10000;
    for (int i = decimals; i < Money::kDecimals; ++i) whole *= 10;
    if (whole > INT64_MAX || whole < INT64_MIN) {
        throw std::overflow_error("Amount out of range: " + value.ToString() + " rounded to " +
                                  std::to_string(decimals) + " decimals");
    }
    return Money::FromRaw(static_cast<std::int64_t>(whole));
}

}  // namespace util
