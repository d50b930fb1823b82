#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/SummarisedLog.h"
#include "store/BoundedPool.h"
#include "store/RedisConnection.h"

namespace rankserver {

// One record as the index holds it: the member is the record's seq (never
// its id, the write key), with the record's per-row version so that an
// older save arriving late never overwrites a newer one.
struct IndexEntry {
  std::int64_t seq = 0;
  double score = 0;
  std::int64_t version = 0;
};

// The rank index in Redis: a sorted set of every record's score, made again
// from PostgreSQL whenever it is not known to be whole. Three keys, in one
// hash slot:
// - PREFIX scores: the sorted set (member seq, score);
// - PREFIX versions: a hash of each member's version;
// - PREFIX meta: `through` (every PostgreSQL transaction below it is in the
//   index), `runid` (the Redis process the index was last made whole on;
//   absent while it is not whole) and `epoch` (raised by every invalidation,
//   so a catch-up that began before one cannot mark the index whole).
// A count is answered from the index only when `runid` is the run id of the
// Redis that answers: a Redis restarted from its append-only file (which may
// have lost its last second) or emptied is never trusted until caught up.
class RedisRankIndex final {
 public:
  RedisRankIndex(const RedisEndpoint& endpoint, std::string keyPrefix, int maxConnections = 64);
  ~RedisRankIndex();

  // The prefix for the records of one PostgreSQL database and schema.
  static std::string KeyPrefix(const std::string& database, const std::string& schema);

  // Sets the members' scores unless the index holds a later version. False
  // when Redis could not take them: the index then misses a record, and
  // this process's counts stop coming from it until it is invalidated and
  // caught up (Invalidate, by the keeper).
  bool Apply(const std::vector<IndexEntry>& entries);
  // The count of scores above x; nullopt when the index is not whole or
  // Redis cannot be reached.
  std::optional<std::int64_t> CountAbove(double x);

  struct State {
    std::string runId;  // of the Redis that answered
    std::string epoch;
    std::optional<std::int64_t> through;
  };
  std::optional<State> ReadState();
  // Marks the index whole through `through` on the Redis run `runId`,
  // unless it was invalidated since `epoch` was read.
  bool MarkWhole(const State& seen, std::int64_t through);
  // Tells every instance the index misses records, when this process
  // missed one; true when nothing is pending any more.
  bool InvalidateIfMissed();
  // Misses so far (Apply failures), to see whether any came during a catch-up.
  std::uint64_t Misses() const { return misses_.load(); }

 private:
  struct Link;
  class Lease;

  std::unique_ptr<Link> Take();
  void Give(std::unique_ptr<Link> link);
  void MarkDown();

  RedisEndpoint endpoint_;
  std::string scoresKey_, versionsKey_, metaKey_;
  BoundedPool<Link> links_;
  // After a failure, Redis is not tried again for a moment: requests would
  // otherwise each wait for a connect that fails.
  std::mutex downMutex_;
  std::chrono::steady_clock::time_point downUntil_{};
  SummarisedLog downLog_{std::chrono::minutes(1)};
  std::atomic<std::uint64_t> misses_{0};
  std::atomic<std::uint64_t> invalidatedMisses_{0};
};

}  // namespace rankserver
