// The search the leak suite relies on: a spelling it misses would let every
// run pass, so each one is shown found here.
#include "SecretSearch.h"

#include <gtest/gtest.h>

namespace {

using secrets::Artifact;
using secrets::Secret;

// The '/' and '@' make the percent-encoded spelling differ from the value, so that case is really
// exercised.
const Secret kSecret{"the test secret", "test kind", "Sx7/pw@1"};

struct SearchCase {
    const char* name;
    std::string text;
    bool leaks;
    const char* why;
};

// The offset 1 and offset 2 texts are base64 of the value preceded by one and by two zero bytes.
// Each text is searched on its own, with no allowances.
TEST(SecretSearch, FindsEverySpellingAndNothingElse) {
    const std::vector<SearchCase> cases = {
        {"as typed", "connect failed: Sx7/pw@1", true, "the value itself"},
        {"percent-encoded", "postgresql://u:Sx7%2Fpw%401@h/db", true, "the way a URI carries it"},
        {"hex", "key=5378372f70774031", true, "bytes dumped as hex"},
        {"HEX", "KEY=5378372F70774031", true, "upper-case hex"},
        {"base64 at offset 0", "U3g3L3B3QDE=", true, "base64 of the value alone"},
        {"base64 at offset 1", "AFN4Ny9wd0Ax", true, "base64 of \"\\0\" + the value: another alignment"},
        {"base64 at offset 2", "AABTeDcvcHdAMQ==", true, "the third alignment"},
        {"a prefix only", "Sx7/pw@", false, "one character short is another value"},
        {"unrelated text", "connect failed: ***", false, "redacted"},
    };
    for (const SearchCase& c : cases) {
        // The aggregate sets only command, place and text, so the artifact allows nothing and is
        // not persistent.
        const auto leaks = secrets::FindLeaks({"cmd", "stderr", c.text}, {kSecret});
        EXPECT_EQ(!leaks.empty(), c.leaks) << c.name << ": " << c.why;
    }
}

TEST(SecretSearch, ReportNamesCommandSecretAndPlaceAndMasksTheValue) {
    // The text is shorter than the 60-byte margins, so the excerpt is the whole text with the
    // value replaced by the secret's name.
    const auto leaks = secrets::FindLeaks({"payslip session", "standard error", "DBPATH : bad Sx7/pw@1 here"}, {kSecret});
    ASSERT_EQ(leaks.size(), 1u);
    EXPECT_EQ(leaks[0].message,
              "`payslip session` leaks the test secret (as typed) in standard error: ...DBPATH : bad <the test secret> "
              "here...");
}

TEST(SecretSearch, DeliberateHomesAreNotLeaks) {
    // The kinds and values an artifact allows must match exactly. Allowing a different kind, as
    // otherKind does, still reports the value.
    Artifact byKind{"cmd", "EMPLOYEE.E_PASS", "Sx7/pw@1", {"test kind"}};
    EXPECT_TRUE(secrets::FindLeaks(byKind, {kSecret}).empty());
    Artifact byValue{"cmd", "page", "Sx7/pw@1", {}, {"Sx7/pw@1"}};
    EXPECT_TRUE(secrets::FindLeaks(byValue, {kSecret}).empty());
    Artifact otherKind{"cmd", "EMPLOYEE.E_PASS", "Sx7/pw@1", {"another kind"}};
    EXPECT_FALSE(secrets::FindLeaks(otherKind, {kSecret}).empty());
}

}  // namespace
