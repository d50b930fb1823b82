#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// What a service whose answers come on other threads shares: any thread
// posts a callback, the main thread runs those that have arrived once a
// frame, so game code never needs a lock, whichever thread did the work.
// Each post wakes a resting host, so a host need not step while it waits.
class MainThreadAnswers {
 public:
  // Runs the callbacks whose answers have arrived. Main thread, once a frame;
  // answers that arrive meanwhile wait for the next call.
  void DeliverCallbacks() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(mutex_);
      now.swap(ready_);
    }
    // Outside the lock: a callback may well issue the next request.
    for (auto& callback : now) callback();
  }
  // Whether answers have arrived that the next DeliverCallbacks will run.
  bool AnswersWaiting() const {
    std::lock_guard lock(mutex_);
    return !ready_.empty();
  }
  // Called on every post, from the posting thread: a resting host wakes.
  void SetWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
  }

 protected:
  ~MainThreadAnswers() = default;
  // Queues a callback for the main thread; any thread may call it.
  void Post(std::function<void()> callback) {
    std::function<void()> wake;
    {
      std::lock_guard lock(mutex_);
      ready_.push_back(std::move(callback));
      wake = wake_;
    }
    if (wake) wake();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> ready_;
  std::function<void()> wake_;
};

}  // namespace platform
