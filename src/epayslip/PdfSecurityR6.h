#pragma once

#include <string>
#include <string_view>

namespace epayslip {

// The standard security handler of a PDF at AES-256, revision 6: the values
// of its encryption dictionary and the file key they guard. Computed here
// with the processor's AES and SHA instructions rather than by the PDF
// library, whose own derivation costs several times more per document.
struct R6Security {
    std::string fileKey;  // 32 bytes; secret
    std::string U, UE;    // 48 and 32 bytes
    std::string O, OE;    // 48 and 32 bytes
    std::string Perms;    // 16 bytes
    int P = -4;           // everything allowed
};

// The bytes a password takes part with: its UTF-8 form cut to 127 bytes, as
// every reader does. Passwords here are typed ASCII or UTF-8 already; no
// further normalisation is applied, so a password that differs from its
// normalised form would need the same bytes typed.
std::string R6Password(std::string_view password);

// The password hash of the revision 6 handler: 64 or more rounds of
// AES-128-CBC over 64 copies of password, previous hash and (for the owner)
// the 48 bytes of U, each followed by SHA-256, -384 or -512 as the
// encrypted bytes decide. `password` is prepared already; returns 32 bytes.
std::string R6Hash(std::string_view password, std::string_view salt, std::string_view userKey);

// New random file key and salts, and the dictionary values for the two
// passwords; `permissions` is the P value. EncryptMetadata is true.
R6Security MakeR6Security(std::string_view userPassword, std::string_view ownerPassword, int permissions = -4);

// Whether the password opens a document whose dictionary holds this U
// (user) or, given O as well, this O (owner): the reader's password test,
// one derivation each.
bool IsR6UserPassword(std::string_view password, std::string_view U);
bool IsR6OwnerPassword(std::string_view password, std::string_view O, std::string_view U);

// The file key UE (or OE) holds for a password that passed its test.
std::string R6UserFileKey(std::string_view password, std::string_view U, std::string_view UE);
std::string R6OwnerFileKey(std::string_view password, std::string_view O, std::string_view U, std::string_view OE);

// Whether Perms decrypts under the file key to the given P and
// EncryptMetadata true: shows a key that belongs to the dictionary.
bool R6PermsMatch(std::string_view fileKey, std::string_view Perms, int P);

}  // namespace epayslip
