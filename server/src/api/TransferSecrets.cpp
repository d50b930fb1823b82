#include "api/TransferSecrets.h"

#include <sodium.h>

#include <array>
#include <new>
#include <stdexcept>

namespace rankserver::TransferSecrets {
namespace {

// Argon2id with 16 MiB and 3 passes: about 19 ms on one core of the
// development machine (docs/transfer-codes.md). A hash is made once per code
// and checked at most five times per code, and never more than the server
// has cores at once (TransferApi), so its memory stays bounded too.
constexpr unsigned long long kOpsLimit = 3;
constexpr std::size_t kMemLimit = std::size_t{16} << 20;

void EnsureSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string NewCode() {
  EnsureSodium();
  std::string code;
  for (std::size_t i = 0; i < kCodeLength; ++i) {
    if (i > 0 && i % kGroupLength == 0) code += '-';
    code += kAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kAlphabet.size()))];
  }
  return code;
}

std::optional<std::string> NormaliseCode(std::string_view typed) {
  std::string code;
  for (const char c : typed) {
    if (c == '-' || c == ' ') continue;
    const char upper = Upper(c);
    if (kAlphabet.find(upper) == std::string_view::npos || code.size() == kCodeLength)
      return std::nullopt;
    code += upper;
  }
  if (code.size() != kCodeLength) return std::nullopt;
  return code;
}

// A plain BLAKE2b, unkeyed and unsalted, on purpose: the code is 60 random
// bits, so there is no dictionary to try, and a lookup needs the same hash for
// the same code. Someone holding a copy of the table would still have to
// search 2^60 codes per entry, and then the password's slow hash, within the
// code's thirty days; a salted or slow hash here would make lookups
// impossible or every request slow, for no gain against that.
std::string HashCode(std::string_view code) {
  EnsureSodium();
  std::array<unsigned char, 32> digest{};
  crypto_generichash(digest.data(), digest.size(),
                     reinterpret_cast<const unsigned char*>(code.data()), code.size(), nullptr, 0);
  std::array<char, 65> hex{};
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  return std::string(hex.data(), 64);
}

std::string HashPassword(std::string_view password) {
  EnsureSodium();
  std::array<char, crypto_pwhash_STRBYTES> hash{};
  if (crypto_pwhash_str(hash.data(), password.data(), password.size(), kOpsLimit, kMemLimit) != 0)
    throw std::bad_alloc();
  return std::string(hash.data());
}

bool PasswordMatches(const std::string& hash, std::string_view password) {
  EnsureSodium();
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace rankserver::TransferSecrets
