#pragma once

#include <string>

namespace app {

// The user-login check before Generate at password sites. Each user's
// password is kept only as a salted slow hash in section "LOGIN" of the
// installation's settings file, key = user id:
//
//   pbkdf2-sha256$ITERATIONS$SALT_BASE64$HASH_BASE64
//
// (PBKDF2-HMAC-SHA256, 16 bytes of salt, 32 bytes of hash). `payslip login
// set USER` writes it. A user without one is never confirmed.

constexpr const char* kLoginSection = "LOGIN";
constexpr int kLoginIterations = 600000;

// A new hash of password with a random salt. Throws std::runtime_error when
// no random bytes are to be had.
std::string HashLoginPassword(const std::string& password, int iterations = kLoginIterations);
// Whether password gives stored; false for any stored text that is not such
// a hash (and for an iteration count out of 1..10,000,000, so that a damaged
// file cannot stall the check). The comparison takes the same time wherever
// the hashes differ.
bool VerifyLoginPassword(const std::string& stored, const std::string& password);

// A user id that fits as a key of the settings file.
bool IsLoginUserId(const std::string& userId);
// Stores a new hash of password for userId in the settings file of hostDir
// (host::WriteSettingValue). Throws std::invalid_argument for an unusable
// user id or an empty password; the messages never show the password.
void SetLoginPassword(const std::string& hostDir, const std::string& userId, const std::string& password,
                      int iterations = kLoginIterations);

// One confirmation for one user: up to kTries passwords.
class UserLogin {
public:
    static constexpr int kTries = 3;
    enum class Result {
        Confirmed,
        Wrong,     // try again
        Declined,  // the last try was wrong, or nothing to check against
    };

    UserLogin(const std::string& hostDir, std::string userId);

    // A hash is stored for the user; without one, Try always declines.
    bool SetUp() const { return !stored_.empty(); }
    const std::string& UserId() const { return userId_; }
    int TriesLeft() const { return triesLeft_; }
    Result Try(const std::string& password);

    // The texts the check shows.
    std::string NotSetUpMessage() const;
    static std::string WrongPasswordMessage(int triesLeft);
    static constexpr const char* kDeclinedMessage = "Wrong password. The login is declined.";

private:
    std::string userId_;
    std::string stored_;
    int triesLeft_ = kTries;
};

}  // namespace app
