/*
 * Derives and checks the values of a PDF AES-256 revision 6 encryption dictionary with OpenSSL.
 * MakeR6Security draws a random 32-byte file key, builds U and UE from the user password, then O
 * and OE from the owner password with U mixed into its hash, and finally Perms under the file key;
 * the owner step needs the finished U, so that order is fixed. Every password value goes through
 * R6Hash, which uses the algorithms Algo fetches once. The checks retrace these steps: a password
 * test against U or O, the file key from UE or OE, then R6PermsMatch.
 */
#include "epayslip/PdfSecurityR6.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace epayslip {
namespace {

// Also sizes R6Hash's buffer, whose 64 copies of the longest sequence must fit.
constexpr std::size_t kMaxPassword = 127;
// Length of a whole U value: 32 hash bytes, an 8-byte validation salt and an 8-byte key salt.
constexpr std::size_t kUserKeyBytes = 48;

[[noreturn]] void Fail(const char* what) { throw std::runtime_error(std::string("encryption failed: ") + what); }

// Fetched once: an implicit fetch on every call costs a lock and a lookup.
struct Algorithms {
    EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
    EVP_MD* sha384 = EVP_MD_fetch(nullptr, "SHA2-384", nullptr);
    EVP_MD* sha512 = EVP_MD_fetch(nullptr, "SHA2-512", nullptr);
    EVP_CIPHER* aes128cbc = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    EVP_CIPHER* aes256cbc = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    EVP_CIPHER* aes256ecb = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
    Algorithms() {
        if (!sha256 || !sha384 || !sha512 || !aes128cbc || !aes256cbc || !aes256ecb) Fail("no AES or SHA-2");
    }
};

const Algorithms& Algo() {
    // A function-local static is built once even when several threads call; if a fetch fails the
    // constructor throws and the next call tries again.
    static const Algorithms algorithms;
    return algorithms;
}

struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

MdCtx NewMd() {
    MdCtx c(EVP_MD_CTX_new());
    if (!c) Fail("out of memory");
    return c;
}
CipherCtx NewCipher() {
    CipherCtx c(EVP_CIPHER_CTX_new());
    if (!c) Fail("out of memory");
    return c;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string Random(std::size_t n) {
    std::string bytes(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(n)) != 1) Fail("no random bytes");
    return bytes;
}

// AES-256 without padding over whole blocks: CBC with a zero IV for the
// wrapped file keys, ECB for Perms.
std::string Aes256(const EVP_CIPHER* cipher, bool encrypt, std::string_view key, std::string_view data) {
    static const unsigned char zeroIv[16] = {};
    CipherCtx c = NewCipher();
    std::string out(data.size(), '\0');
    int n = 0, tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // Key length and whole blocks are checked before OpenSSL sees the data; with padding off the
    // final call adds nothing, and the total output must equal the input length.
    if (key.size() != 32 || data.size() % 16 != 0 ||
        EVP_CipherInit_ex2(c.get(), cipher, Bytes(key), zeroIv, encrypt ? 1 : 0, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(c.get(), 0) != 1 ||
        EVP_CipherUpdate(c.get(), o, &n, Bytes(data), static_cast<int>(data.size())) != 1 ||
        EVP_CipherFinal_ex(c.get(), o + n, &tail) != 1 || static_cast<std::size_t>(n + tail) != data.size())
        Fail("AES-256");
    return out;
}

bool SameBytes(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// One password's part: sets its 48-byte entry (hash, validation salt, key
// salt: U or O) and returns the key that wraps the file key (for UE or OE).
std::string KeyEntry(std::string_view password, std::string_view userKey, std::string& hashEntry) {
    // Fresh salts on every call, so the same password gives a different U or O in each document.
    const std::string validationSalt = Random(8), keySalt = Random(8);
    hashEntry = R6Hash(password, validationSalt, userKey) + validationSalt + keySalt;
    return R6Hash(password, keySalt, userKey);
}

}  // namespace

std::string R6Password(std::string_view password) {
    return std::string(password.substr(0, std::min(password.size(), kMaxPassword)));
}

std::string R6Hash(std::string_view password, std::string_view salt, std::string_view userKey) {
    // An empty userKey is allowed (the user password's hash); any other length but 48 is refused
    // before hashing.
    if (password.size() > kMaxPassword || (!userKey.empty() && userKey.size() != kUserKeyBytes))
        throw std::invalid_argument("password hash: input of the wrong size");
    const Algorithms& a = Algo();
    MdCtx md = NewMd();
    CipherCtx aes = NewCipher();
    unsigned char k[64];
    unsigned kLength = 0;
    // The first k is SHA-256 of password, salt and userKey, 32 bytes; later rounds replace it with
    // 32, 48 or 64 bytes, which changes each round's sequence length.
    if (EVP_DigestInit_ex2(md.get(), a.sha256, nullptr) != 1 ||
        EVP_DigestUpdate(md.get(), password.data(), password.size()) != 1 ||
        EVP_DigestUpdate(md.get(), salt.data(), salt.size()) != 1 ||
        EVP_DigestUpdate(md.get(), userKey.data(), userKey.size()) != 1 ||
        EVP_DigestFinal_ex(md.get(), k, &kLength) != 1)
        Fail("SHA-256");

    // 64 copies of the longest sequence: password, SHA-512 hash, U.
    std::array<unsigned char, 64 * (kMaxPassword + 64 + kUserKeyBytes)> data;
    // Rounds 0 to 63 always; after that another round while the last byte of
    // the encrypted data exceeds the number of the next round minus 32.
    for (unsigned round = 0;; ++round) {
        // An empty password or user key may have no storage at all, which
        // memcpy must not be handed even for no bytes.
        std::size_t length = 0;
        auto append = [&](const void* bytes, std::size_t size) {
            if (size == 0) return;
            std::memcpy(data.data() + length, bytes, size);
            length += size;
        };
        append(password.data(), password.size());
        append(k, kLength);
        append(userKey.data(), userKey.size());
        // Example: a 10-byte password with a 32-byte k and no user key gives a 42-byte sequence,
        // so 2688 bytes are filled and encrypted.
        for (std::size_t copy = 1; copy < 64; ++copy) std::memcpy(data.data() + copy * length, data.data(), length);
        const int total = static_cast<int>(64 * length);  // a multiple of 16: 64 copies

        int n = 0;
        // The first 16 bytes of k are the AES-128 key and the next 16 the IV; the data is
        // encrypted in place, and with padding off the output must be exactly total bytes.
        if (EVP_EncryptInit_ex2(aes.get(), a.aes128cbc, k, k + 16, nullptr) != 1 ||
            EVP_CIPHER_CTX_set_padding(aes.get(), 0) != 1 ||
            EVP_EncryptUpdate(aes.get(), data.data(), &n, data.data(), total) != 1 || n != total)
            Fail("AES-128");
        // The first 16 bytes as a big-endian number, modulo 3: as 256 leaves
        // 1 modulo 3, the sum of the bytes leaves the same remainder.
        unsigned sum = 0;
        for (int i = 0; i < 16; ++i) sum += data[i];
        const EVP_MD* next = sum % 3 == 0 ? a.sha256 : sum % 3 == 1 ? a.sha384 : a.sha512;
        if (EVP_DigestInit_ex2(md.get(), next, nullptr) != 1 || EVP_DigestUpdate(md.get(), data.data(), total) != 1 ||
            EVP_DigestFinal_ex(md.get(), k, &kLength) != 1)
            Fail("SHA-2");
        // Example: at round 63 the loop stops when the last byte is at most 32; at round 70, only
        // when it is at most 39. The subtraction runs only once round is 63 or more, so it cannot
        // wrap.
        if (round >= 63 && data[total - 1] <= round + 1 - 32) break;
    }
    // Only the first 32 bytes of the last digest are the result, whichever SHA-2 made it; both
    // buffers held password material and are wiped.
    std::string hash(reinterpret_cast<const char*>(k), 32);
    OPENSSL_cleanse(k, sizeof k);
    OPENSSL_cleanse(data.data(), data.size());
    return hash;
}

R6Security MakeR6Security(std::string_view userPassword, std::string_view ownerPassword, int permissions) {
    const std::string user = R6Password(userPassword), owner = R6Password(ownerPassword);
    R6Security s;
    s.P = permissions;
    s.fileKey = Random(32);
    std::string userWrap = KeyEntry(user, {}, s.U);
    s.UE = Aes256(Algo().aes256cbc, true, userWrap, s.fileKey);
    std::string ownerWrap = KeyEntry(owner, s.U, s.O);
    s.OE = Aes256(Algo().aes256cbc, true, ownerWrap, s.fileKey);
    // The wrapping keys are erased once UE and OE hold the encrypted file key.
    OPENSSL_cleanse(userWrap.data(), userWrap.size());
    OPENSSL_cleanse(ownerWrap.data(), ownerWrap.size());

    // P (low byte first), four bytes 0xFF, 'T' for encrypted metadata,
    // "adb", four random bytes.
    std::string perms(16, '\xff');
    const auto p = static_cast<std::uint32_t>(permissions);
    // Example: P = -4 is 0xFFFFFFFC, so bytes 0 to 3 become FC FF FF FF; bytes 4 to 7 keep their
    // FF fill.
    for (int i = 0; i < 4; ++i) perms[i] = static_cast<char>((p >> (8 * i)) & 0xff);
    perms.replace(8, 4, "Tadb");
    perms.replace(12, 4, Random(4));
    // A single 16-byte block, so ECB with no IV encrypts it under the file key itself.
    s.Perms = Aes256(Algo().aes256ecb, true, s.fileKey, perms);
    return s;
}

bool IsR6UserPassword(std::string_view password, std::string_view U) {
    if (U.size() < 48) return false;
    // Bytes 32 to 39 of U are the validation salt; the hash is compared with the stored one in U's
    // first 32 bytes.
    return SameBytes(R6Hash(R6Password(password), U.substr(32, 8), {}), U.substr(0, 32));
}

bool IsR6OwnerPassword(std::string_view password, std::string_view O, std::string_view U) {
    if (O.size() < 48 || U.size() < 48) return false;
    // The same test for O, with the first 48 bytes of U as user key, as when O was made.
    return SameBytes(R6Hash(R6Password(password), O.substr(32, 8), U.substr(0, 48)), O.substr(0, 32));
}

std::string R6UserFileKey(std::string_view password, std::string_view U, std::string_view UE) {
    if (U.size() < 48 || UE.size() < 32) throw std::invalid_argument("U or UE too short");
    // Bytes 40 to 47 of U, the key salt, give the wrapping key; decrypting UE with it and a zero
    // IV returns the file key.
    std::string wrap = R6Hash(R6Password(password), U.substr(40, 8), {});
    std::string key = Aes256(Algo().aes256cbc, false, wrap, UE.substr(0, 32));
    OPENSSL_cleanse(wrap.data(), wrap.size());
    return key;
}

std::string R6OwnerFileKey(std::string_view password, std::string_view O, std::string_view U, std::string_view OE) {
    if (O.size() < 48 || U.size() < 48 || OE.size() < 32) throw std::invalid_argument("O, U or OE too short");
    std::string wrap = R6Hash(R6Password(password), O.substr(40, 8), U.substr(0, 48));
    std::string key = Aes256(Algo().aes256cbc, false, wrap, OE.substr(0, 32));
    OPENSSL_cleanse(wrap.data(), wrap.size());
    return key;
}

bool R6PermsMatch(std::string_view fileKey, std::string_view Perms, int P) {
    if (fileKey.size() != 32 || Perms.size() < 16) return false;
    // Only the first block is decrypted; bytes 0 to 3 must equal P low byte first and bytes 8 to
    // 11 "Tadb", while the FF bytes and the random tail are not compared.
    const std::string plain = Aes256(Algo().aes256ecb, false, fileKey, Perms.substr(0, 16));
    const auto p = static_cast<std::uint32_t>(P);
    for (int i = 0; i < 4; ++i)
        if (static_cast<unsigned char>(plain[i]) != ((p >> (8 * i)) & 0xff)) return false;
    return plain.compare(8, 4, "Tadb") == 0;
}

}  // namespace epayslip
