/*
 * Checks app::HostText, which reads a C string in a named host character set and returns UTF-8.
 * Each Case pairs input bytes and a codeset with the expected text, and its name is streamed into
 * any failure. In these cases a null pointer gives an empty string, the ASCII set and an unknown
 * set both pass UTF-8 through, and each byte that fails to decode becomes one replacement
 * sequence.
 */
#include "app/HostText.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* bytes;
    const char* codeset;
    std::string expected;
};

TEST(HostText, ConvertsFromTheHostCharacterSet) {
    const std::string replacement = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"null reads as empty", nullptr, "UTF-8", ""},
        {"ASCII", "ADMIN", "UTF-8", "ADMIN"},
        {"UTF-8 kept", "Caf\xC3\xA9 \xE2\x82\xAC", "UTF-8", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"C locale reads UTF-8", "Caf\xC3\xA9", "ANSI_X3.4-1968", "Caf\xC3\xA9"},
        {"Latin-1", "Caf\xE9", "ISO-8859-1", "Caf\xC3\xA9"},
        {"Windows-1252 euro", "\x80 5", "CP1252", "\xE2\x82\xAC 5"},
        {"invalid byte in UTF-8", "A\xFF" "B", "UTF-8", "A" + replacement + "B"},
        {"overlong slash", "\xC0\xAF", "UTF-8", replacement + replacement},
        {"surrogate", "\xED\xA0\x80", "UTF-8", replacement + replacement + replacement},
        {"cut sequence at the end", "A\xE2\x82", "UTF-8", "A" + replacement + replacement},
        {"byte Windows-1252 leaves undefined", "A\x81" "B", "CP1252", "A" + replacement + "B"},
        {"unknown character set reads UTF-8", "Caf\xC3\xA9", "NO-SUCH-SET", "Caf\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::HostText(c.bytes, c.codeset), c.expected) << c.name;
}

}  // namespace
