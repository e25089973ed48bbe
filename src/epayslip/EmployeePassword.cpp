/*
 * Generates portal passwords from the operating system's random source. SystemRandom64 fills a
 * 64-bit word through getrandom. SystemUniformPick turns that word into an unbiased index by
 * drawing again when the value is too high. RandomPassword makes eight such picks from the
 * 59-character alphabet, and GenerateEmployeePassword repeats that until the character-class
 * checks accept the result.
 */
#include "epayslip/EmployeePassword.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <system_error>

namespace epayslip {
namespace {

bool Any(std::string_view text, char low, char high) {
    return std::any_of(text.begin(), text.end(), [&](char c) { return c >= low && c <= high; });
}

// getrandom may return fewer bytes than asked, so the loop keeps filling from the first unfilled
// byte. A call interrupted by a signal is retried, and any other error ends the draw with a
// system_error.
std::uint64_t SystemRandom64() {
    std::uint64_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    std::size_t filled = 0;
    while (filled < sizeof value) {
        const ssize_t got = getrandom(bytes + filled, sizeof value - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "cannot read the system's random source");
        }
        filled += static_cast<std::size_t>(got);
    }
    return value;
}

}  // namespace

bool HasDigit(std::string_view text) { return Any(text, '0', '9'); }
bool HasUpperCase(std::string_view text) { return Any(text, 'A', 'Z'); }
bool HasLowerCase(std::string_view text) { return Any(text, 'a', 'z'); }

bool IsAcceptedPassword(std::string_view password) {
    return HasDigit(password) && HasUpperCase(password) && HasLowerCase(password);
}

std::size_t SystemUniformPick(std::size_t n) {
    // Values at or above the largest multiple of n are drawn again, so every
    // residue is equally likely.
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % n;
    for (;;) {
        const std::uint64_t value = SystemRandom64();
        if (value < limit) return static_cast<std::size_t>(value % n);
    }
}

std::string RandomPassword(const UniformPick& pick) {
    std::string password;
    password.reserve(kPasswordLength);
    // Each pick is an index from 0 to 58, one for each character of the alphabet.
    for (std::size_t i = 0; i < kPasswordLength; ++i) password += kPasswordAlphabet[pick(kPasswordAlphabet.size())];
    return password;
}

// Rejection sampling: a draw with no digit, no upper-case or no lower-case letter is thrown away
// whole. This keeps every accepted password equally likely instead of patching single characters.
std::string GenerateEmployeePassword(const UniformPick& pick) {
    for (;;) {
        std::string password = RandomPassword(pick);
        if (IsAcceptedPassword(password)) return password;
    }
}

}  // namespace epayslip
