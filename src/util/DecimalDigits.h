#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Internal to util: a number as decimal digit strings, so that Money, the
// number patterns and rounding all round the same way, on decimal digits
// rather than on binary fractions.
namespace util {

struct DecimalDigits {
    bool negative = false;
    std::string integer;   // without leading zeros; empty when the integer part is 0
    std::string fraction;  // digits after the point, any length

    // A double read to 15 significant digits, which absorbs binary noise such
    // as 2.675 being stored as 2.67499999999999982. Throws std::invalid_argument
    // for NaN and infinities.
    static DecimalDigits FromDouble(double value);

    // raw / 10^decimals, exactly.
    static DecimalDigits FromScaled(std::int64_t raw, int decimals);

    // Optional blanks, optional sign, digits with an optional '.', optional
    // blanks; at least one digit. Returns false for anything else.
    static bool Parse(std::string_view text, DecimalDigits& out);

    // Leaves exactly `decimals` fraction digits, rounding halves away from zero.
    void RoundHalfAway(int decimals);

    bool IsZero() const;

    // The value times 10^decimals, with fraction digits beyond `decimals`
    // dropped (round first); false when it does not fit in 64 bits.
    bool ToScaled(int decimals, std::int64_t& out) const;

    // "-12.5" style, for messages.
    std::string ToText() const;
};

}  // namespace util
