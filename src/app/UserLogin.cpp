/*
 * Creates and checks the salted PBKDF2-HMAC-SHA256 password hashes kept in the LOGIN section, and
 * runs one user's tries. HashLoginPassword draws a random salt, derives the hash and joins scheme,
 * iteration count, salt and hash with '$'. VerifyLoginPassword splits that text, rejects any
 * malformed field, and derives again with the stored salt and count. UserLogin reads its user's
 * stored text once, in the constructor, and Try counts down kTries wrong answers.
 */
#include "app/UserLogin.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "host/SettingsFile.h"
#include "host/SettingsFileEdit.h"

namespace app {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kMaxIterations = 10'000'000;

std::string Base64(const std::vector<unsigned char>& bytes) {
    // EVP_EncodeBlock writes 4 characters per started 3 bytes plus a terminating zero, hence the
    // +1; for 16 bytes of salt that is 4*6+1 = 25, and n comes back as 24 without the zero.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Only well-formed, padded Base64 of the expected length.
bool FromBase64(std::string_view text, std::size_t expected, std::vector<unsigned char>& bytes) {
    // The length is checked before decoding and the alphabet is checked here, so EVP_DecodeBlock
    // never sees blanks or foreign characters.
    if (text.empty() || text.size() % 4 != 0) return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=')) return false;
    std::vector<unsigned char> out(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    // EVP_DecodeBlock counts the '=' padding as decoded zero bytes: 24 characters of salt decode
    // to 18 bytes, and 2 pads give the expected 16; 44 characters of hash give 33 minus 1 = 32.
    if (n < 0) return false;
    std::size_t padding = 0;
    if (text.back() == '=') ++padding;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
    if (static_cast<std::size_t>(n) - padding != expected) return false;
    out.resize(expected);
    bytes = std::move(out);
    return true;
}

std::vector<unsigned char> Derive(const std::string& password, const std::vector<unsigned char>& salt,
                                  int iterations) {
    std::vector<unsigned char> hash(kHashBytes);
    // PBKDF2 reports success as 1; any other result throws, so a caller never gets an unfilled
    // hash.
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes, hash.data()) != 1)
        throw std::runtime_error("the password hash could not be computed");
    return hash;
}

// Empty parts are kept, so "a$$b" gives three parts and a trailing '$' adds an empty fifth part,
// which VerifyLoginPassword then rejects.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

std::string HashLoginPassword(const std::string& password, int iterations) {
    // The range is checked before any random bytes are drawn, so a bad count costs nothing and
    // never writes.
    if (iterations < 1 || iterations > kMaxIterations) throw std::invalid_argument("iterations out of range");
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), kSaltBytes) != 1) throw std::runtime_error("no random bytes for the password salt");
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + Base64(salt) + "$" +
           Base64(Derive(password, salt, iterations));
}

bool VerifyLoginPassword(const std::string& stored, const std::string& password) {
    const std::vector<std::string_view> parts = Split(stored, '$');
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    int iterations = 0;
    // from_chars takes no leading '+' or blank, and the end check rejects trailing text such as
    // "600000x"; a negative count parses but fails the range check below.
    const auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    if (error != std::errc() || end != parts[1].data() + parts[1].size()) return false;
    if (iterations < 1 || iterations > kMaxIterations) return false;
    std::vector<unsigned char> salt, expected;
    if (!FromBase64(parts[2], kSaltBytes, salt) || !FromBase64(parts[3], kHashBytes, expected)) return false;
    const std::vector<unsigned char> actual = Derive(password, salt, iterations);
    // Both buffers are kHashBytes long here: FromBase64 accepted only 32 decoded bytes, and Derive
    // always makes 32.
    return CRYPTO_memcmp(actual.data(), expected.data(), kHashBytes) == 0;
}

bool IsLoginUserId(const std::string& userId) {
    if (userId.empty()) return false;
    for (char c : userId)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

void SetLoginPassword(const std::string& hostDir, const std::string& userId, const std::string& password,
                      int iterations) {
    // Both checks run before hashing, so an unusable id or empty password never reaches the
    // settings file.
    if (!IsLoginUserId(userId))
        throw std::invalid_argument("not a usable user id: \"" + userId + "\" (letters, digits, _ - . only)");
    if (password.empty()) throw std::invalid_argument("the password is empty");
    host::WriteSettingValue(hostDir, kLoginSection, userId, HashLoginPassword(password, iterations));
}

UserLogin::UserLogin(const std::string& hostDir, std::string userId) : userId_(std::move(userId)) {
    // An id that fails IsLoginUserId is never looked up, so stored_ stays empty and every Try
    // declines.
    if (IsLoginUserId(userId_)) stored_ = host::ReadSettingValue(hostDir, kLoginSection, userId_);
}

UserLogin::Result UserLogin::Try(const std::string& password) {
    // An empty stored text costs no try. Once the tries are used up, the call returns before any
    // hash is derived.
    if (stored_.empty() || triesLeft_ <= 0) return Result::Declined;
    if (VerifyLoginPassword(stored_, password)) return Result::Confirmed;
    --triesLeft_;
    // With kTries 3: wrong, wrong, wrong gives Wrong (2 left), Wrong (1 left), then Declined (0
    // left).
    return triesLeft_ > 0 ? Result::Wrong : Result::Declined;
}

std::string UserLogin::NotSetUpMessage() const {
    return "No login is set up for user " + userId_ + ".";
}

std::string UserLogin::WrongPasswordMessage(int triesLeft) {
    // One try left reads "1 try left."; every other count takes "tries left.".
    return "Wrong password. " + std::to_string(triesLeft) + (triesLeft == 1 ? " try left." : " tries left.");
}

}  // namespace app
