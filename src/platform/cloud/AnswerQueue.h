#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// Answers of outside services waiting for the main thread: any thread posts
// a callback, the main thread runs those that have arrived once a frame.
class AnswerQueue final {
 public:
  void Post(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(callback));
  }
  bool Waiting() const {
    std::lock_guard lock(mutex_);
    return !ready_.empty();
  }
  // Runs what has arrived; answers that arrive meanwhile wait for the next call.
  void Deliver() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(mutex_);
      now.swap(ready_);
    }
    // Outside the lock: a callback may well issue the next request.
    for (auto& callback : now) callback();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> ready_;
};

}  // namespace platform
