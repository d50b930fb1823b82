/*
 * Decides by token buckets whether a client's request may pass. Admit turns the address into a
 * key, whose hash picks a shard; under that shard's mutex it finds or creates the bucket, refills
 * it for the time passed and takes a token or works out a wait.
 */
#include "http/RateLimiter.h"

#include "http/AddressKey.h"

#include <algorithm>
#include <cmath>

namespace rankserver {

RateLimiter::RateLimiter(int perPeriod, Clock clock, std::size_t maxClients,
                         std::chrono::seconds period, KeyOf keyOf)
    : perPeriod_(perPeriod),
      clock_(std::move(clock)),
      period_(period),
      keyOf_(keyOf),
      maxPerShard_(std::max<std::size_t>(1, maxClients / kShards)) {}

std::string RateLimiter::ClientKey(const std::string& address) { return AddressKey(address, 32); }

void RateLimiter::Refill(Bucket& bucket, std::chrono::steady_clock::time_point now) const {
  const std::chrono::duration<double> elapsed = now - bucket.updated;
  // With 60 per 60 s, 2.5 s add 2.5 tokens, never past 60 in all.
  bucket.tokens =
      std::min<double>(perPeriod_, bucket.tokens + elapsed.count() * perPeriod_ / Seconds());
  bucket.updated = now;
}

// The caller holds the shard's mutex. The last loop leaves room for one more bucket.
void RateLimiter::TrimLocked(Shard& shard, std::chrono::steady_clock::time_point now) {
  // A bucket idle for a period is full again: forgetting it changes nothing.
  std::erase_if(shard.buckets,
                [&](const auto& entry) { return now - entry.second.updated >= period_; });
  // Still too many clients at once: forget some rather than grow without
  // bound. A forgotten client starts again with a full bucket.
  while (shard.buckets.size() >= maxPerShard_) shard.buckets.erase(shard.buckets.begin());
}

RateLimiter::Decision RateLimiter::Admit(const std::string& clientAddress) {
  // This also keeps the wait below from dividing by zero.
  if (perPeriod_ <= 0) return {};
  const auto key = keyOf_(clientAddress);
  auto& shard = shards_[std::hash<std::string>{}(key) % kShards];
  const auto now = clock_();
  std::lock_guard lock(shard.mutex);
  auto found = shard.buckets.find(key);
  if (found == shard.buckets.end()) {
    if (shard.buckets.size() >= maxPerShard_) TrimLocked(shard, now);
    found = shard.buckets.emplace(key, Bucket{static_cast<double>(perPeriod_), now}).first;
  }
  auto& bucket = found->second;
  Refill(bucket, now);
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return {};
  }
  // With 30 per 60 s and 0.25 tokens left: 0.75 * 60 / 30 = 1.5 s, told as 2.
  const double secondsToOne = (1 - bucket.tokens) * Seconds() / perPeriod_;
  return {false, std::max(1, static_cast<int>(std::ceil(secondsToOne)))};
}

}  // namespace rankserver
