#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloud/CloudRules.h"
#include "platform/cloud/CloudStore.h"

struct sqlite3;

namespace platform {

// The cloud data store kept on the device, in one SQLite file of the
// player's data folder, so the ranking works with no server at all. It
// accepts what the rules accept, as a server would. The work is done inside
// the call: a local file of a few records answers in well under a frame, and
// doing it inline keeps the order of operations exactly the order of calls.
// The answer still waits for the next DeliverCallbacks, as a server's would.
// The file is opened at the first operation, or when the game says that one
// may come soon (Prepare), so that a session that never comes near the
// ranking leaves SQLite untouched (over a megabyte of its pages); a file
// that cannot be opened makes every operation fail as Unavailable.
class SqliteCloudStore final : public CloudStore {
 public:
  SqliteCloudStore(const std::filesystem::path& file, CloudRules rules);
  ~SqliteCloudStore() override;

  void Count(const CloudQuery& query, CountDone done) override;
  void Find(const CloudQuery& query, FindDone done) override;
  void Save(std::shared_ptr<CloudObject> object, SaveDone done) override;
  // Opens the file now, as the first operation would.
  void Prepare() override { Database(); }
  // Saves many objects in one transaction, as a bulk load does: all of them
  // or, when one is refused or fails, none. Done inside the call; the saved
  // objects get their ids.
  std::optional<CloudError> Import(const std::vector<std::shared_ptr<CloudObject>>& objects);

 private:
  class Statement;
  struct Saved;

  bool Open(const std::filesystem::path& file);
  // The open database, opened on the first call; null when it cannot be.
  sqlite3* Database();
  // The WHERE clause of a query and binds its values; false for a query
  // this store cannot answer.
  bool BuildWhere(const CloudQuery& query, std::string& sql, std::vector<CloudValue>& binds,
                  std::string& problem) const;
  // Why an object cannot be saved, found before anything is written: a
  // store that cannot be opened, the rules, an id of another form.
  std::optional<CloudError> Check(const CloudObject& object);
  // A write transaction on the opened database; End commits it, or rolls it
  // back when there is an error or the commit fails.
  bool Begin(std::optional<CloudError>& error);
  void End(std::optional<CloudError>& error);
  Saved SaveNow(const CloudObject& object);
  // Writes a checked object inside the transaction.
  Saved Write(const CloudObject& object);

  CloudRules rules_;
  std::filesystem::path file_;
  bool triedOpening_ = false;
  sqlite3* db_ = nullptr;
};

}  // namespace platform
