/*
 * Checks the employee password rules. A password is accepted only if it has a lower-case letter,
 * an upper-case letter and a digit. The generator draws again until a draw passes. The system pick
 * reaches every alphabet symbol and every index in range.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "epayslip/EmployeePassword.h"

namespace epayslip {
namespace {

// Replays fixed alphabet positions, one per pick.
UniformPick Replay(std::vector<std::size_t> positions) {
    // The lambda is not mutable, so the cursor sits behind a shared pointer. Copies of the
    // returned pick advance one count, wrapping to the first position after the last.
    auto next = std::make_shared<std::size_t>(0);
    return [positions = std::move(positions), next](std::size_t n) {
        // Each pick must be asked over the whole alphabet.
        EXPECT_EQ(n, kPasswordAlphabet.size());
        return positions.at((*next)++ % positions.size());
    };
}

TEST(EmployeePasswordTest, AcceptsOnlyDrawsWithEveryClass) {
    struct Case {
        const char* password;
        bool accepted;
    } cases[] = {
        {"abcdefgh", false}, {"ABCDEFGH", false}, {"12345678", false}, {"abcdEFGH", false},
        {"abcd1234", false}, {"ABCD1234", false}, {"aB3zzzzz", true},  {"zzzzz1Qz", true},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAcceptedPassword(c.password), c.accepted) << c.password;
}

TEST(EmployeePasswordTest, RedrawsUntilTheDrawHoldsEveryClass) {
    // Positions: 0 = '1', 9 = 'A', 33 = 'a'. The first draw has no digit.
    const std::string password =
        GenerateEmployeePassword(Replay({9, 33, 33, 33, 33, 33, 33, 33, 0, 9, 33, 33, 33, 33, 33, 33}));
    // Of the sixteen positions, the first eight give 'A' and seven 'a' with no digit, so the
    // second eight are used.
    EXPECT_EQ(password, "1Aaaaaaa");
}

TEST(EmployeePasswordTest, SystemPasswordsUseTheAlphabetEvenly) {
    std::map<char, int> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string password = GenerateEmployeePassword();
        ASSERT_EQ(password.size(), kPasswordLength);
        ASSERT_TRUE(IsAcceptedPassword(password)) << password;
        for (char c : password) {
            ASSERT_NE(kPasswordAlphabet.find(c), std::string_view::npos) << password;
            ++seen[c];
        }
    }
    // 16,000 characters over 59 symbols: about 270 each. A skewed or truncated
    // pick leaves some symbols far below that.
    EXPECT_EQ(seen.size(), kPasswordAlphabet.size());
    for (const auto& [c, count] : seen) EXPECT_GT(count, 150) << c;
}

TEST(EmployeePasswordTest, SystemPickCoversTheRange) {
    std::set<std::size_t> seen;
    for (int i = 0; i < 500; ++i) {
        const std::size_t pick = SystemUniformPick(7);
        ASSERT_LT(pick, 7u);
        seen.insert(pick);
    }
    EXPECT_EQ(seen.size(), 7u);
}

}  // namespace
}  // namespace epayslip
