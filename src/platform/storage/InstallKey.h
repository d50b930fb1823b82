#pragma once

#include <sodium.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The secret that makes saves tamper-evident: 32 random bytes made once per
// install and kept in their own file (mode 0600) beside the saves. A save signed
// with it cannot be hand-edited or copied in from another install without the
// signature failing. The bytes never leave this class except as signatures, are
// never logged, and are wiped from memory when it goes away.
class InstallKey {
 public:
  enum class State { Loaded, Missing, Damaged };

  explicit InstallKey(std::filesystem::path path);
  ~InstallKey();
  InstallKey(const InstallKey&) = delete;
  InstallKey& operator=(const InstallKey&) = delete;

  // Reads the key file. Anything but Loaded leaves a fresh random key in memory,
  // to be written by Store before the first save signed with it.
  State Load();
  const std::filesystem::path& Path() const { return path_; }

  // Writes the key file unless it already holds this key. Gives the reason on failure.
  bool Store(std::string* error);

  // The signature of `bytes` as lowercase hex, and its constant-time check.
  std::string Sign(std::string_view bytes) const;
  bool Verify(std::string_view bytes, std::string_view signatureHex) const;

  static constexpr std::size_t SignatureHexSize = crypto_auth_BYTES * 2;

 private:
  std::filesystem::path path_;
  std::array<unsigned char, crypto_auth_KEYBYTES> key_{};
  bool stored_ = false;
};

}  // namespace platform
