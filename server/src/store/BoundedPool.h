#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace rankserver {

// At most `size` connections (of PostgreSQL, of Redis), made when first
// needed and kept idle between uses; a caller waits while all are lent out.
template <class Item>
class BoundedPool final {
 public:
  explicit BoundedPool(int size) : size_(size) {}

  // An idle item, or a new one from make() (which may throw: the place it
  // would have taken is freed).
  template <class Make>
  std::unique_ptr<Item> Take(Make make) {
    {
      std::unique_lock lock(mutex_);
      idleChanged_.wait(lock, [&] { return !idle_.empty() || open_ < size_; });
      if (!idle_.empty()) {
        auto item = std::move(idle_.back());
        idle_.pop_back();
        return item;
      }
      ++open_;
    }
    try {
      return make();
    } catch (...) {
      Forget();
      throw;
    }
  }

  // Back for the next caller, or dropped when broken.
  void Give(std::unique_ptr<Item> item, bool broken) {
    if (broken) return Forget();
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(item));
    idleChanged_.notify_one();
  }

  // Drops every idle item (their server went away).
  void DropIdle() {
    std::lock_guard lock(mutex_);
    open_ -= static_cast<int>(idle_.size());
    idle_.clear();
    idleChanged_.notify_all();
  }

 private:
  void Forget() {
    std::lock_guard lock(mutex_);
    --open_;
    idleChanged_.notify_one();
  }

  int size_;
  std::mutex mutex_;
  std::condition_variable idleChanged_;
  std::vector<std::unique_ptr<Item>> idle_;
  int open_ = 0;
};

}  // namespace rankserver
