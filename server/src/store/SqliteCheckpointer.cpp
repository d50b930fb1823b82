#include "store/SqliteCheckpointer.h"

#include <pthread.h>

#include <chrono>
#include <memory>

#include "store/ScoreStore.h"
#include "store/SqliteDb.h"
#include "store/SqliteFileWatch.h"

namespace rankserver {
namespace {

// Log size past which the log is started afresh, and past which the
// checkpointer waits with the writer held until no reader needs the log any
// more: the bound that always holds.
constexpr int kLogBytesBeforeRestart = 32 << 20;
constexpr int kLogBytesLimit = 4 * kLogBytesBeforeRestart;
// Unheld passes that run back to back before the writer is held: each
// copies what the writer added during the one before, so with a writer that
// the disk keeps up with they get short. A pass this quick leaves so little
// that the writer is held for about as long.
constexpr int kMaxUnheldPasses = 8;
constexpr auto kQuickPass = std::chrono::milliseconds(4);
constexpr auto kInterval = std::chrono::milliseconds(100);

}  // namespace

SqliteCheckpointer::SqliteCheckpointer(std::string path, std::mutex& writerMutex,
                                       SqliteFileWatch& files)
    : writerMutex_(writerMutex), files_(files) {
  try {
    db_ = std::make_unique<SqliteDb>(path);
    auto query = db_->Prepare("PRAGMA page_size");
    pageSize_ = query->Step() ? static_cast<int>(query->Int(0)) : 0;
  } catch (const StoreError&) {
    // The log is then copied back only when the store closes. The store
    // opened this file a moment ago, so this is not expected to happen.
    db_.reset();
  }
  thread_ = std::thread([this] { Loop(); });
}

SqliteCheckpointer::~SqliteCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SqliteCheckpointer::Loop() {
  pthread_setname_np(pthread_self(), "rank-checkpoint");
  if (!db_ || pageSize_ <= 0) return;
  const int pageSize = pageSize_;
  sqlite3* db = db_->Handle();
  const int restartFrames = kLogBytesBeforeRestart / pageSize;
  const int limitFrames = kLogBytesLimit / pageSize;
  int unheldPasses = 0;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (unheldPasses == 0 && wake_.wait_for(lock, kInterval, [&] { return stopping_; })) break;
    if (!files_.LastKnownIntact()) {
      unheldPasses = 0;
      continue;
    }
    lock.unlock();
    // A passive checkpoint copies what no reader still needs and takes no
    // lock that the writer or the readers wait for.
    int logFrames = 0;
    const auto start = std::chrono::steady_clock::now();
    {
      SqliteFileWatch::OwnWrite own(files_);
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, nullptr);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    if (logFrames <= restartFrames) {
      unheldPasses = 0;
    } else if (took > kQuickPass && ++unheldPasses < kMaxUnheldPasses && logFrames <= limitFrames) {
      // Copy again at once: the writer has added more meanwhile.
    } else {
      // With the writer held, the rest is copied and the next save starts
      // the log afresh (unless a reader still reads an older part of it).
      std::lock_guard writer(writerMutex_);
      SqliteFileWatch::OwnWrite own(files_);
      sqlite3_wal_checkpoint_v2(
          db, nullptr,
          logFrames > limitFrames ? SQLITE_CHECKPOINT_RESTART : SQLITE_CHECKPOINT_PASSIVE, nullptr,
          nullptr);
      unheldPasses = 0;
    }
    lock.lock();
  }
}

}  // namespace rankserver
