#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rankserver {

// What a new install is given: its id (128 random bits), its key and its
// seed secret (256 random bits each), all in lowercase hexadecimal.
struct NewInstall {
  std::string installId;
  std::string installKey;
  std::string seedSecret;
};
NewInstall MakeInstall();

// The hash the server keeps of an install key: BLAKE2b-256, in hexadecimal.
std::string KeyHash(std::string_view installKey);
// Whether the key hashes to the kept hash, compared in constant time.
bool KeyMatches(std::string_view installKey, std::string_view keptHash);

// The install a request names: "Authorization: Bearer ID.KEY".
struct InstallCredentials {
  std::string installId;
  std::string installKey;
};
std::optional<InstallCredentials> ParseAuthorization(std::string_view header);

}  // namespace rankserver
