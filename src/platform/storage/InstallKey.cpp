/*
 * Keeps one signing key in memory and mirrors it to a file. Load fills the key, from the file or
 * with fresh random bytes, so it comes before Store, Sign and Verify, which all work on the bytes
 * in memory.
 */
#include "platform/storage/InstallKey.h"

#include <stdexcept>

#include "platform/storage/AtomicFile.h"

namespace platform {

InstallKey::InstallKey(std::filesystem::path path) : path_(std::move(path)) {
  // Safe to call again; it only fails if the system cannot give random bytes,
  // and then no key may be made at all.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

InstallKey::~InstallKey() { sodium_memzero(key_.data(), key_.size()); }

InstallKey::State InstallKey::Load() {
  std::error_code ec;
  // symlink_status does not follow links, so a link to nothing counts as present and ends as
  // Damaged, not Missing.
  bool present = std::filesystem::exists(std::filesystem::symlink_status(path_, ec));
  // The limit is one byte above the key size: a 33-byte file is read and fails the size check
  // below, a longer one gives nothing, and both end as Damaged.
  auto bytes = present ? ReadWholeFile(path_, key_.size() + 1) : std::nullopt;
  if (bytes && bytes->size() == key_.size()) {
    std::copy(bytes->begin(), bytes->end(), key_.begin());
    sodium_memzero(bytes->data(), bytes->size());
    stored_ = true;
    return State::Loaded;
  }
  if (bytes) sodium_memzero(bytes->data(), bytes->size());
  randombytes_buf(key_.data(), key_.size());
  stored_ = false;
  return present ? State::Damaged : State::Missing;
}

bool InstallKey::Store(std::string* error) {
  // Checked each time: saves signed with a key that is no longer on disk could
  // never be verified again.
  std::error_code ec;
  if (stored_ && std::filesystem::exists(std::filesystem::symlink_status(path_, ec))) return true;
  FileResult result = WriteFileAtomic(
      path_, std::string_view(reinterpret_cast<const char*>(key_.data()), key_.size()));
  if (!result.ok) {
    if (error) *error = result.error;
    return false;
  }
  stored_ = true;
  return true;
}

std::string InstallKey::Sign(std::string_view bytes) const {
  unsigned char mac[crypto_auth_BYTES];
  crypto_auth(mac, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), key_.data());
  // 64 hex digits plus the closing zero that sodium_bin2hex writes; the returned string leaves the
  // zero out.
  char hex[SignatureHexSize + 1];
  sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
  return std::string(hex, SignatureHexSize);
}

bool InstallKey::Verify(std::string_view bytes, std::string_view signatureHex) const {
  if (signatureHex.size() != SignatureHexSize) return false;
  unsigned char mac[crypto_auth_BYTES];
  size_t macSize = 0;
  // With no end pointer given, sodium_hex2bin fails on any character that is not a hex digit, so
  // stray text cannot pass as a shorter signature.
  if (sodium_hex2bin(mac, sizeof mac, signatureHex.data(), signatureHex.size(), nullptr, &macSize,
                     nullptr) != 0 ||
      macSize != sizeof mac) {
    return false;
  }
  return crypto_auth_verify(mac, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                            key_.data()) == 0;
}

}  // namespace platform
