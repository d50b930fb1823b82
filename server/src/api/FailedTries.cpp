#include "api/FailedTries.h"

#include <algorithm>

#include "http/RateLimiter.h"

namespace rankserver {

FailedTries::FailedTries(int limit, std::chrono::seconds window, Clock clock,
                         std::size_t maxClients)
    : limit_(limit), window_(window), clock_(std::move(clock)), maxClients_(maxClients) {}

int FailedTries::BlockedFor(const std::string& clientAddress) {
  if (limit_ <= 0) return 0;
  const auto now = clock_();
  std::lock_guard lock(mutex_);
  const auto found = windows_.find(RateLimiter::ClientKey(clientAddress));
  if (found == windows_.end() || found->second.failures < limit_) return 0;
  const auto left = found->second.started + window_ - now;
  if (left <= std::chrono::seconds::zero()) return 0;
  return static_cast<int>(
      std::max<std::int64_t>(1, std::chrono::ceil<std::chrono::seconds>(left).count()));
}

void FailedTries::Note(const std::string& clientAddress) {
  if (limit_ <= 0) return;
  const auto now = clock_();
  std::lock_guard lock(mutex_);
  if (windows_.size() >= maxClients_) {
    std::erase_if(windows_,
                  [&](const auto& entry) { return entry.second.started + window_ <= now; });
    if (windows_.size() >= maxClients_) windows_.clear();
  }
  auto& window = windows_[RateLimiter::ClientKey(clientAddress)];
  if (window.failures == 0 || window.started + window_ <= now) window = {0, now};
  ++window.failures;
}

}  // namespace rankserver
