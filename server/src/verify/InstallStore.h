#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

  // The board records each install made or was handed: a record is written
  // only by its owner. A record made before owners were kept has none.
  virtual std::optional<std::string> OwnerOf(const std::string& objectId) = 0;
  virtual void Own(const std::string& objectId, const std::string& installId) = 0;
  virtual std::vector<std::string> RecordsOf(const std::string& installId) = 0;
};

}  // namespace rankserver
