#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace epayslip {

// The characters a portal password is drawn from: no 0, I or O, which read
// alike on paper.
inline constexpr std::string_view kPasswordAlphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr std::size_t kPasswordLength = 8;

// True when the text holds at least one ASCII character of the class.
bool HasDigit(std::string_view text);
bool HasUpperCase(std::string_view text);
bool HasLowerCase(std::string_view text);

// A password is accepted when it holds a digit, an upper-case and a
// lower-case letter.
bool IsAcceptedPassword(std::string_view password);

// Picks a whole number uniformly from 0 to n-1.
using UniformPick = std::function<std::size_t(std::size_t n)>;

// The operating system's cryptographic random source, without modulo bias.
std::size_t SystemUniformPick(std::size_t n);

// Eight characters of the alphabet, each an independent uniform pick.
std::string RandomPassword(const UniformPick& pick = SystemUniformPick);

// Draws until a password is accepted. The result is a secret: it goes only
// to the tables that hold it, never to a message or log.
std::string GenerateEmployeePassword(const UniformPick& pick = SystemUniformPick);

}  // namespace epayslip
