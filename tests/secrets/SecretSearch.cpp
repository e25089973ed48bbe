/*
 * Finds planted secret values in the text a program left behind. SecretForms lists the spellings
 * of one value: as typed, percent-encoded, hex in both cases and base64 cores at three alignments.
 * FindLeaks tries these spellings in that order against an artifact's text and skips any secret
 * whose kind or value the artifact allows. For each secret it finds, it builds one dedup key and
 * one message. The message's excerpt is cut around the first match, every spelling of that secret
 * is replaced by the secret's name, and unprintable bytes are escaped, so the report holds no copy
 * of the value.
 */
#include "SecretSearch.h"

#include <cctype>

namespace secrets {
namespace {


// Each byte becomes two digits, high nibble first, so the result is twice the input's length.
std::string Hex(const std::string& value, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    for (unsigned char c : value) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The base64 characters that depend on the secret's bytes alone, when the
// secret starts `offset` bytes into a longer encoded text.
std::string Base64Core(const std::string& value, int offset) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Leading zero bytes shift the value to the wanted alignment, and two trailing zero bytes let
    // the last group of three be read whole.
    const std::string bytes = std::string(static_cast<size_t>(offset), '\0') + value + std::string(2, '\0');
    std::string all;
    // The loop stops before any group the padding cannot fill. At offset 0 with an 8-byte value
    // there are 10 bytes, so it reads three groups (9 bytes) into 12 characters.
    for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
        const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        for (int k = 3; k >= 0; --k) all += alphabet[(n >> (6 * k)) & 63];
    }
    // A character is kept only if all of its 6 bits come from the value. For 8 bytes at offset 0,
    // endBit is 64, so characters 0 to 9 are kept (6*9+6=60) and 10 characters remain. At offset
    // 2, characters 3 to 12 are kept, which is again 10.
    const size_t firstBit = 8 * static_cast<size_t>(offset), endBit = 8 * (offset + value.size());
    std::string core;
    for (size_t j = 0; j < all.size(); ++j)
        if (6 * j >= firstBit && 6 * j + 6 <= endBit) core += all[j];
    return core;
}

// Bytes that would garble a terminal or a test log shown as \xNN.
std::string Printable(const std::string& text) {
    // A newline becomes a two-character escape, control bytes and bytes from 0x7f up become
    // lower-case \xNN, and everything else is copied as is.
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c >= 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Text around a finding, with every spelling of the secret masked so that
// the failure report is no leak of its own.
std::string MaskedExcerpt(const Artifact& artifact, size_t at, size_t size, const Secret& secret) {
    // The excerpt starts up to 60 bytes before the match and ends 60 bytes after it. substr clamps
    // at the text's end. With at=100 and size=8 it covers bytes 40 to 167.
    const size_t from = at > 60 ? at - 60 : 0;
    std::string excerpt = artifact.text.substr(from, at + size + 60 - from);
    for (const auto& [form, spelled] : SecretForms(secret.value)) {
        if (spelled.empty()) continue;
        // After a replacement the search resumes one byte into the inserted name, so each copy of
        // the spelling in the excerpt is masked.
        for (size_t p = excerpt.find(spelled); p != std::string::npos; p = excerpt.find(spelled, p + 1))
            excerpt.replace(p, spelled.size(), "<" + secret.name + ">");
    }
    return Printable(excerpt);
}

}  // namespace

std::string PercentEncoded(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        // The bytes RFC 3986 leaves unreserved are copied; every other byte becomes %XX in upper
        // case, so "Sx7/pw@1" gives "Sx7%2Fpw%401".
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> SecretForms(const std::string& value) {
    std::vector<std::pair<std::string, std::string>> forms = {{"as typed", value}};
    // The percent-encoded form is added only when it differs, so a value with no reserved bytes is
    // not listed twice.
    if (const std::string url = PercentEncoded(value); url != value) forms.push_back({"percent-encoded", url});
    forms.push_back({"hex", Hex(value, false)});
    forms.push_back({"HEX", Hex(value, true)});
    // A base64 core shorter than 8 characters is dropped. A 5-byte value keeps only 6 characters
    // at offset 0, so it gets no base64 form at all.
    for (int offset = 0; offset < 3; ++offset)
        if (const std::string b = Base64Core(value, offset); b.size() >= 8)
            forms.push_back({"base64", b});
    return forms;
}

std::vector<Leak> FindLeaks(const Artifact& artifact, const std::vector<Secret>& secrets) {
    std::vector<Leak> leaks;
    for (const Secret& secret : secrets) {
        // An empty value is skipped, because find of an empty string matches at 0 in any text.
        if (secret.value.empty() || artifact.allowedKinds.count(secret.kind) ||
            artifact.allowedValues.count(secret.value))
            continue;
        for (const auto& [form, spelled] : SecretForms(secret.value)) {
            const size_t at = artifact.text.find(spelled);
            if (at == std::string::npos) continue;
            // Persistent artifacts leave the command out of the key, so the same table finding
            // seen after later runs collapses into one report. Other artifacts are keyed per
            // command.
            leaks.push_back({(artifact.persistent ? "" : artifact.command + "|") + artifact.where + "|" + secret.name +
                                 "|" + form,
                             "`" + artifact.command + "` leaks " + secret.name + " (" + form + ") in " +
                                 artifact.where + ": ..." + MaskedExcerpt(artifact, at, spelled.size(), secret) +
                                 "..."});
            // Only the first spelling found is reported, so each secret gives at most one leak per
            // artifact.
            break;
        }
    }
    return leaks;
}

}  // namespace secrets
