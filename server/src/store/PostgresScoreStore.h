#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store/ScoreStore.h"

namespace rankserver {

// The records in PostgreSQL, for when one machine is not enough: any number
// of server instances may share the database, since every save is one
// transaction that keeps records and rank counts together, and the server
// holds nothing of its own. Connections come from a small pool; each has the
// statements prepared once.
class PostgresScoreStore final : public ScoreStore {
 public:
  // Connects (libpq URL or key=value text) and creates the tables when missing.
  explicit PostgresScoreStore(std::string conninfo, int maxConnections = 32);
  ~PostgresScoreStore() override;

  std::string Create(const std::string& name, double score) override;
  bool Update(const std::string& objectId, const std::string& name, double score) override;
  std::optional<ScoreRecord> Find(const std::string& objectId) override;
  std::vector<BoardRow> Top(BoardOrder order, int limit) override;
  std::int64_t CountAbove(double x) override;
  void Import(const std::vector<NewScore>& scores) override;
  // The last save's failure, until a save succeeds.
  std::optional<std::string> SaveRefusal() override;

  // A libpq message with the password of conninfo blotted out, should
  // libpq ever repeat it.
  static std::string Scrub(std::string message, const std::string& conninfo);

 private:
  class Connection;
  class Lease;

  std::unique_ptr<Connection> Take();
  void Give(std::unique_ptr<Connection> connection);

  std::string conninfo_;
  int maxConnections_;
  std::mutex mutex_;
  std::condition_variable idleChanged_;
  std::vector<std::unique_ptr<Connection>> idle_;
  int open_ = 0;
  std::atomic<bool> lastSaveFailed_{false};
};

}  // namespace rankserver
