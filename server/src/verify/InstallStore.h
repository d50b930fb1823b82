#pragma once

#include <functional>
#include <optional>
#include <string>

namespace rankserver {

// An install as the server keeps it: the hash of its key (never the key),
// its seed secret, and its progress as replayed from its journal (the JSON
// of rules::Progress).
struct InstallRecord {
  // Each 32 bytes as 64 lowercase hexadecimal characters.
  std::string keyHash;
  std::string seedSecret;
  std::string progress;
};

// Where the installs of --verified-scores live, beside the records. May be
// called from many threads; throws StoreError when the store fails.
class InstallStore {
 public:
  virtual ~InstallStore() = default;
  virtual void Add(const std::string& installId, const InstallRecord& install) = 0;
  // Runs `change` on the install while no other request of it runs, and
  // stores the progress it returns, if any. False for an unknown install.
  using Changer = std::function<std::optional<std::string>(const InstallRecord& install)>;
  virtual bool Change(const std::string& installId, const Changer& change) = 0;
};

}  // namespace rankserver
