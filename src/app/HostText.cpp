/*
 * Converts host C strings to UTF-8. Codeset names that mean UTF-8 or ASCII, or an empty name, go
 * straight to a UTF-8 cleanup pass. Other codesets go through iconv, falling back to that same
 * cleanup when iconv cannot open them. Both paths replace each bad byte with U+FFFD.
 */
#include "app/HostText.h"

#include <iconv.h>
#include <langinfo.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace app {

namespace {

bool IsUtf8Name(std::string name) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The ASCII names are accepted because ASCII text is already valid UTF-8. The comparison
    // ignores case, so "utf-8" matches.
    return name == "UTF-8" || name == "UTF8" || name == "ANSI_X3.4-1968" || name == "ASCII" || name.empty();
}

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Copies valid UTF-8 through and replaces each byte of an invalid sequence.
std::string CleanUtf8(const char* text, std::size_t size) {
    std::string out;
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
        // 11110xxx is 4. A stray continuation byte or a byte from 0xF8 up gives 0 and is invalid.
        // For example, 0xC3 >> 5 is 6, so its length is 2.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool valid = length != 0 && i + length <= size;
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid && length > 1) {
            // Overlong forms, surrogates and code points past U+10FFFF.
            const auto c1 = static_cast<unsigned char>(text[i + 1]);
            // Lead bytes 0xC0 and 0xC1 could only encode ASCII in overlong form. E0 followed by a
            // byte below A0 is overlong, and ED followed by A0 or above is a surrogate. F0
            // followed by a byte below 90 is overlong, F4 followed by 90 or above passes U+10FFFF,
            // and leads F5 to F7 are refused outright.
            if (length == 2) valid = c >= 0xC2;
            if (length == 3) valid = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);
            if (length == 4) valid = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90) && c <= 0xF4;
        }
        if (valid) {
            out.append(text + i, length);
            i += length;
        } else {
            out += kReplacement;
            // Only the bad lead byte is replaced, and the next byte is examined as a new start.
            // For example, "\xC3A" becomes U+FFFD followed by "A".
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string HostText(const char* text) { return HostText(text, nl_langinfo(CODESET)); }

std::string HostText(const char* text, const std::string& codeset) {
    if (!text) return {};
    const std::size_t size = std::strlen(text);
    if (IsUtf8Name(codeset)) return CleanUtf8(text, size);

    iconv_t cd = iconv_open("UTF-8", codeset.c_str());
    // A codeset iconv does not know is read as UTF-8.
    if (cd == reinterpret_cast<iconv_t>(-1)) return CleanUtf8(text, size);
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(text);
    std::size_t inLeft = size;
    while (inLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t done = iconv(cd, &in, &inLeft, &to, &toLeft);
        // Converted output is kept on every pass. E2BIG only means the 256-byte buffer filled, and
        // the loop continues with it emptied.
        out.append(buffer, to);
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An invalid or incomplete sequence: mark the byte and go on.
            out += kReplacement;
            // On an invalid or incomplete sequence one byte is skipped and conversion resumes.
            // Trailing bytes of a truncated sequence are therefore retried one by one.
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace app
