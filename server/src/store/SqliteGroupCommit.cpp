#include "store/SqliteGroupCommit.h"

#include <pthread.h>

#include <algorithm>

namespace rankserver {

SqliteGroupCommit::SqliteGroupCommit(RunGroup runGroup, std::size_t maxGroup)
    : runGroup_(std::move(runGroup)), maxGroup_(maxGroup) {
  thread_ = std::thread([this] { Loop(); });
}

SqliteGroupCommit::~SqliteGroupCommit() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void SqliteGroupCommit::Submit(PendingSave& save) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(&save);
  }
  wake_.notify_one();
  save.done.acquire();
}

void SqliteGroupCommit::Loop() {
  pthread_setname_np(pthread_self(), "rank-writer");  // shows in top -H and perf
  std::vector<PendingSave*> group;
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left to save
    const auto take = std::min(queue_.size(), maxGroup_);
    group.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(take));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(take));
    lock.unlock();
    try {
      runGroup_(group);
    } catch (...) {
      // Nothing of the group was kept: every member hears of the failure.
      for (auto* save : group) save->error = std::current_exception();
    }
    // A member may return and free itself as soon as it is released.
    for (auto* save : group) save->done.release();
    lock.lock();
  }
}

}  // namespace rankserver
