#include "platform/cloud/CloudStore.h"

namespace platform {

CloudStore::~CloudStore() = default;

void CloudStore::Post(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  ready_.push_back(std::move(callback));
}

bool CloudStore::AnswersWaiting() const {
  std::lock_guard lock(mutex_);
  return !ready_.empty();
}

void CloudStore::DeliverCallbacks() {
  std::vector<std::function<void()>> now;
  {
    std::lock_guard lock(mutex_);
    now.swap(ready_);
  }
  // Outside the lock: a callback may well issue the next operation.
  for (auto& callback : now) callback();
}

}  // namespace platform
