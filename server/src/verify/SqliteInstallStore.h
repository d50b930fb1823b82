#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "store/SqliteDb.h"
#include "verify/InstallStore.h"

namespace rankserver {

// The installs in a SQLite file of their own (the records' file has one
// writer that watches it as its own). One connection: a change of an
// install reads, replays and writes under one lock, in WAL mode with
// synchronous=NORMAL like the records.
class SqliteInstallStore final : public InstallStore {
 public:
  explicit SqliteInstallStore(const std::string& path);

  void Add(const std::string& installId, const InstallRecord& install) override;
  bool Change(const std::string& installId, const InstallStore::Changer& change) override;
  std::optional<std::string> OwnerOf(const std::string& objectId) override;
  void Own(const std::string& objectId, const std::string& installId) override;
  std::vector<std::string> RecordsOf(const std::string& installId) override;

 private:
  std::mutex mutex_;
  SqliteDb db_;
  std::unique_ptr<SqliteStatement> insert_;
  std::unique_ptr<SqliteStatement> select_;
  std::unique_ptr<SqliteStatement> update_;
  std::unique_ptr<SqliteStatement> ownerOf_;
  std::unique_ptr<SqliteStatement> own_;
  std::unique_ptr<SqliteStatement> recordsOf_;
};

}  // namespace rankserver
