/*
 * Runs a background loop that copies changed hiscore rows from PostgreSQL into the Redis index,
 * page by page. Each pass goes through Step and, when this instance holds the advisory lock,
 * through CatchUp; an early return leaves the work to the next pass. The connection and the lock
 * flag are used by the loop's thread alone, while the mutex guards just the two flags that Wake
 * and the destructor set.
 */
#include "store/RankIndexKeeper.h"

#include <chrono>
#include <vector>

#include "core/Log.h"
#include "store/PostgresPool.h"
#include "store/RedisRankIndex.h"
#include "store/ScoreStore.h"

namespace rankserver {
namespace {

// Between catch-ups while nothing asks for one: also how long a save that
// committed but whose process died before indexing it (never answered) may
// be missing from the counts.
constexpr auto kPeriod = std::chrono::milliseconds(500);
constexpr int kBatch = 5000;
// Shared by every instance on the same tables: one lock per schema (the
// tables' creation holds 72150417 alone).
constexpr const char* kTryLock =
    "SELECT pg_try_advisory_lock(72150418, hashtext(current_schema()))";

}  // namespace

// The thread starts last, since thread_ is the last member declared, so Run finds the others
// already built.
RankIndexKeeper::RankIndexKeeper(std::string conninfo, RedisRankIndex& index)
    : conninfo_(std::move(conninfo)), index_(index), thread_([this] { Run(); }) {}

RankIndexKeeper::~RankIndexKeeper() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // A step under way finishes first, so this can wait on PostgreSQL or Redis.
  thread_.join();
}

void RankIndexKeeper::Wake() {
  {
    std::lock_guard lock(mutex_);
    if (woken_) return;
    woken_ = true;
  }
  wake_.notify_all();
}

void RankIndexKeeper::Run() {
  for (;;) {
    try {
      Step();
    } catch (const StoreError& error) {
      errorLog_.Log("error", std::string("rank index catch-up: ") + error.what());
      // The session lock ends with its connection, so the flag must go too; the next step connects
      // and tries the lock again.
      connection_.reset();
      holdsLock_ = false;
    } catch (const PgTimedOut&) {
      connection_.reset();
      holdsLock_ = false;
    }
    std::unique_lock lock(mutex_);
    // A wake that came during the step has already set woken_, so the wait ends at once and the
    // request is not lost.
    wake_.wait_for(lock, kPeriod, [&] { return woken_ || stopping_; });
    if (stopping_) return;
    woken_ = false;
  }
}

void RankIndexKeeper::Step() {
  if (connection_ && connection_->Broken()) {
    connection_.reset();
    holdsLock_ = false;
  }
  if (!connection_) {
    connection_ = std::make_unique<PgConnection>(conninfo_);
    connection_->Prepare("try_lock", kTryLock);
    connection_->Prepare("snapshot_xmin",
                         "SELECT pg_snapshot_xmin(pg_current_snapshot())::text::bigint");
    connection_->Prepare("changed_since",
                         "SELECT seq, score, version, change FROM hiscore WHERE (change, seq) > "
                         "($1, $2) ORDER BY change, seq LIMIT " +
                             std::to_string(kBatch));
  }
  // Comes before the lock test: an instance that does not hold the lock must still report its own
  // misses.
  if (!index_.InvalidateIfMissed()) return;
  if (!holdsLock_) holdsLock_ = connection_->Run("try_lock", {})->Text(0, 0) == "t";
  if (!holdsLock_) return;
  // Read before any row, as is the epoch in the state, so a miss or an invalidation during the
  // catch-up prevents the mark.
  const auto missesBefore = index_.Misses();
  const auto state = index_.ReadState();
  if (!state) return;
  const auto through = CatchUp(state->through.value_or(0));
  if (!through || index_.Misses() != missesBefore) return;
  const bool whole = index_.MarkWhole(*state, *through);
  if (whole && !whole_) LogLine("info", "rank index in Redis caught up; counts come from it");
  whole_ = whole;
}

std::optional<std::int64_t> RankIndexKeeper::CatchUp(std::int64_t from) {
  connection_->Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  try {
    // The first query fixes the transaction's snapshot, so this bound and the pages below all see
    // the same rows.
    const auto through = connection_->Run("snapshot_xmin", {})->Int(0, 0);
    std::string afterChange = std::to_string(from), afterSeq = "0";
    for (;;) {
      const auto rows = connection_->Run("changed_since", {afterChange, afterSeq});
      std::vector<IndexEntry> entries;
      for (int row = 0; row < rows->Rows(); ++row)
        entries.push_back({rows->Int(row, 0), rows->Double(row, 1), rows->Int(row, 2)});
      if (!index_.Apply(entries)) {
        connection_->Exec("ROLLBACK");
        return std::nullopt;
      }
      // A short page is the last one. With exactly 5000 rows, a second, empty page ends the loop.
      if (rows->Rows() < kBatch) break;
      afterSeq = rows->Text(rows->Rows() - 1, 0);
      afterChange = rows->Text(rows->Rows() - 1, 3);
    }
    connection_->Exec("COMMIT");
    return through;
  } catch (...) {
    if (!connection_->Broken()) connection_->Exec("ROLLBACK");
    throw;
  }
}

}  // namespace rankserver
