#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rankserver {

// The two secrets of a save transfer: the code the server makes and the
// password the player chose, and the only forms in which they are kept.
namespace TransferSecrets {

// Symbols that cannot be taken for one another when written by hand: no 0,
// O, 1 or I. Thirty-two of them carry five bits each.
inline constexpr std::string_view kAlphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
// Twelve symbols: 60 bits from libsodium's randombytes.
inline constexpr std::size_t kCodeLength = 12;
// Shown in groups of four, "7KQM-XH3P-2WZA", as a player writes it down.
inline constexpr std::size_t kGroupLength = 4;

// A new random code, grouped.
std::string NewCode();
// The code a player typed, as the symbols alone (any case, any spaces or
// hyphens between them), or none when it cannot be a code.
std::optional<std::string> NormaliseCode(std::string_view typed);
// What the store keeps for a normalised code.
std::string HashCode(std::string_view code);

// The slow hash of a password (crypto_pwhash_str). Throws std::bad_alloc
// when the memory it needs cannot be had.
std::string HashPassword(std::string_view password);
bool PasswordMatches(const std::string& hash, std::string_view password);

}  // namespace TransferSecrets

}  // namespace rankserver
