#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/cloud/CloudRules.h"
#include "platform/cloud/CloudStore.h"

namespace platform {

// The cloud data store kept on the device in one JSON file of the player's
// data folder, for the page: the same answers as SqliteCloudStore (what the
// rules accept, ties in creation order) without SQLite's code, 0.28 MB with
// brotli, to download before the game's first frame. The ranking holds a
// few records, so they are all kept in memory, read at the first operation
// and written whole (atomically) at each save. The answer still waits for
// the next DeliverCallbacks, as a server's would. A file that cannot be read
// as this store's is set aside and the store starts empty; one that cannot
// be written fails the save as Unavailable, changing nothing.
class FileCloudStore final : public CloudStore {
 public:
  FileCloudStore(std::filesystem::path file, CloudRules rules);

  void Count(const CloudQuery& query, CountDone done) override;
  void Find(const CloudQuery& query, FindDone done) override;
  void Save(std::shared_ptr<CloudObject> object, SaveDone done) override;

 private:
  // The records in creation order, read from the file on the first call.
  std::vector<CloudObject>& Records();
  // The records the query's class and conditions take, in creation order;
  // none and the reason for a query this store cannot answer.
  std::optional<std::vector<const CloudObject*>> Matching(const CloudQuery& query,
                                                          std::string& problem);
  std::optional<CloudError> SaveNow(CloudObject& object);

  CloudRules rules_;
  std::filesystem::path file_;
  std::optional<std::vector<CloudObject>> records_;
};

}  // namespace platform
