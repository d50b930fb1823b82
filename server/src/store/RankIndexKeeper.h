#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/SummarisedLog.h"

namespace rankserver {

class PgConnection;
class RedisRankIndex;

// Keeps the Redis rank index whole from the PostgreSQL record, on a thread
// of its own: at start and then every moment (sooner when woken), it passes
// on any miss of this process (RedisRankIndex::InvalidateIfMissed) and, if
// it holds the catch-up lock, reads every row changed since the index's
// `through` in one snapshot, applies them and marks the index whole through
// that snapshot. The lock is a PostgreSQL session lock: one instance of all
// those sharing the database catches up, and when it ends another takes over.
//
// Every row carries `change`, the PostgreSQL transaction that last wrote
// it. Transactions commit out of order, so the index is marked whole only
// through the oldest transaction still running at the snapshot
// (pg_snapshot_xmin): any row written by one that was still running has a
// change at least that high and is read again by the next catch-up. Rows
// read twice do no harm, since the index keeps each member's latest version.
class RankIndexKeeper final {
 public:
  RankIndexKeeper(std::string conninfo, RedisRankIndex& index);
  ~RankIndexKeeper();
  RankIndexKeeper(const RankIndexKeeper&) = delete;
  RankIndexKeeper& operator=(const RankIndexKeeper&) = delete;

  // Asks for a catch-up now (a count found the index not whole).
  void Wake();

 private:
  void Run();
  void Step();
  // Applies every row with change >= from; the new `through`, or nullopt
  // when Redis failed on the way.
  std::optional<std::int64_t> CatchUp(std::int64_t from);

  std::string conninfo_;
  RedisRankIndex& index_;
  std::unique_ptr<PgConnection> connection_;
  bool holdsLock_ = false;
  bool whole_ = false;  // as this keeper last marked it, for the log
  // PostgreSQL away fails every step: one line a minute.
  SummarisedLog errorLog_{std::chrono::minutes(1)};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace rankserver
