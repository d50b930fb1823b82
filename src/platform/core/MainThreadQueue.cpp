#include "platform/core/MainThreadQueue.h"

#include <algorithm>
#include <cmath>

namespace platform {

void MainThreadQueue::Post(std::function<void()> callback, float delaySeconds) {
  if (!callback) return;
  // A bad delay means "as soon as possible", never "never".
  const double delay = std::isfinite(delaySeconds) && delaySeconds > 0.0f ? delaySeconds : 0.0;
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    entries_.push_back({now_ + delay, nextOrder_++, std::move(callback)});
    wake = wake_;
  }
  if (wake) wake();
}

StepDue MainThreadQueue::NextDue() const {
  std::lock_guard lock(mutex_);
  StepDue due = DueOnEvent;
  for (const Entry& entry : entries_) due = std::min(due, std::max(0.0, entry.due - now_));
  return due;
}

void MainThreadQueue::Advance(double seconds) {
  std::lock_guard lock(mutex_);
  if (std::isfinite(seconds) && seconds > 0.0) now_ += seconds;
}

void MainThreadQueue::SetWake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void MainThreadQueue::Drain(float deltaTime) {
  std::vector<Entry> due;
  {
    std::lock_guard lock(mutex_);
    if (std::isfinite(deltaTime) && deltaTime > 0.0f) now_ += deltaTime;
    auto firstLater = std::stable_partition(entries_.begin(), entries_.end(),
                                            [this](const Entry& e) { return e.due <= now_; });
    due.assign(std::make_move_iterator(entries_.begin()), std::make_move_iterator(firstLater));
    entries_.erase(entries_.begin(), firstLater);
  }
  std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // Run without the lock, so that a callback may post again.
  for (Entry& entry : due) entry.callback();
}

std::size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace platform
