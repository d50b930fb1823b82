#include "verify/InstallCredentials.h"

#include <sodium.h>

#include <array>
#include <cstdint>

namespace rankserver {
namespace {

constexpr std::size_t kIdBytes = 16;
constexpr std::size_t kKeyBytes = 32;

std::string Hex(const std::uint8_t* bytes, std::size_t size) {
  std::string text(size * 2 + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), bytes, size);
  text.pop_back();
  return text;
}

template <std::size_t Size>
std::string RandomHex() {
  std::array<std::uint8_t, Size> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  std::string text = Hex(bytes.data(), bytes.size());
  sodium_memzero(bytes.data(), bytes.size());
  return text;
}

bool IsLowerHex(std::string_view text, std::size_t length) {
  if (text.size() != length) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

NewInstall MakeInstall() {
  return {RandomHex<kIdBytes>(), RandomHex<kKeyBytes>(), RandomHex<kKeyBytes>()};
}

std::string KeyHash(std::string_view installKey) {
  std::array<std::uint8_t, crypto_generichash_BYTES> hash{};
  crypto_generichash(hash.data(), hash.size(),
                     reinterpret_cast<const unsigned char*>(installKey.data()), installKey.size(),
                     nullptr, 0);
  return Hex(hash.data(), hash.size());
}

bool KeyMatches(std::string_view installKey, std::string_view keptHash) {
  const std::string hash = KeyHash(installKey);
  return hash.size() == keptHash.size() &&
         sodium_memcmp(hash.data(), keptHash.data(), hash.size()) == 0;
}

std::optional<InstallCredentials> ParseAuthorization(std::string_view header) {
  constexpr std::string_view kScheme = "Bearer ";
  if (!header.starts_with(kScheme)) return std::nullopt;
  header.remove_prefix(kScheme.size());
  const auto dot = header.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const auto id = header.substr(0, dot);
  const auto key = header.substr(dot + 1);
  if (!IsLowerHex(id, kIdBytes * 2) || !IsLowerHex(key, kKeyBytes * 2)) return std::nullopt;
  return InstallCredentials{std::string(id), std::string(key)};
}

}  // namespace rankserver
