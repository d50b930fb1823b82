#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "store/SqliteDb.h"
#include "store/TransferStore.h"

namespace rankserver {

// The transfer codes in the ranking's SQLite file, through a connection of
// their own. Transfers are rare beside scores, so one connection under a
// mutex serves them; SQLite's busy time-out lets it wait for the ranking's
// writer, and the ranking's checkpointer copies its log frames back too.
class SqliteTransferStore final : public TransferStore {
 public:
  explicit SqliteTransferStore(const std::string& path);
  ~SqliteTransferStore() override;

  bool Put(const TransferEntry& entry) override;
  std::optional<std::string> BeginTry(const std::string& codeHash, std::int64_t now,
                                      int maxTries) override;
  std::optional<SpentTransfer> Spend(const std::string& codeHash, std::int64_t now) override;
  std::int64_t RemoveExpired(std::int64_t now) override;

 private:
  std::mutex mutex_;
  SqliteDb db_;
  std::unique_ptr<SqliteStatement> put_, beginTry_, spend_, removeExpired_;
};

}  // namespace rankserver
