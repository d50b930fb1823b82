#include "platform/cloud/SaveTransfer.h"

namespace platform {

void SaveTransfer::Post(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  ready_.push_back(std::move(callback));
}

bool SaveTransfer::AnswersWaiting() const {
  std::lock_guard lock(mutex_);
  return !ready_.empty();
}

void SaveTransfer::DeliverCallbacks() {
  std::vector<std::function<void()>> now;
  {
    std::lock_guard lock(mutex_);
    now.swap(ready_);
  }
  // Outside the lock: a callback may well make the next request.
  for (auto& callback : now) callback();
}

}  // namespace platform
