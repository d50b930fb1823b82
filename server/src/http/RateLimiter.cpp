#include "http/RateLimiter.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>

namespace rankserver {

RateLimiter::RateLimiter(int perMinute, Clock clock, std::size_t maxClients)
    : perMinute_(perMinute),
      clock_(std::move(clock)),
      maxPerShard_(std::max<std::size_t>(1, maxClients / kShards)) {}

std::string RateLimiter::ClientKey(const std::string& address) {
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return address;
  const auto* bytes = v6.s6_addr;
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, bytes + 12, text, sizeof text);
    return text;
  }
  // The first 64 bits, in hex, name the client's network.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key = "v6:";
  for (int i = 0; i < 8; ++i) {
    key += kHex[bytes[i] >> 4];
    key += kHex[bytes[i] & 0xF];
  }
  return key;
}

void RateLimiter::Refill(Bucket& bucket, std::chrono::steady_clock::time_point now) const {
  const std::chrono::duration<double> elapsed = now - bucket.updated;
  bucket.tokens = std::min<double>(perMinute_, bucket.tokens + elapsed.count() * perMinute_ / 60.0);
  bucket.updated = now;
}

void RateLimiter::TrimLocked(Shard& shard, std::chrono::steady_clock::time_point now) {
  // A bucket idle for a minute is full again: forgetting it changes nothing.
  std::erase_if(shard.buckets, [&](const auto& entry) {
    return now - entry.second.updated >= std::chrono::minutes(1);
  });
  // Still too many clients at once: forget some rather than grow without
  // bound. A forgotten client starts again with a full bucket.
  while (shard.buckets.size() >= maxPerShard_) shard.buckets.erase(shard.buckets.begin());
}

RateLimiter::Decision RateLimiter::Admit(const std::string& clientAddress) {
  if (perMinute_ <= 0) return {};
  const auto key = ClientKey(clientAddress);
  auto& shard = shards_[std::hash<std::string>{}(key) % kShards];
  const auto now = clock_();
  std::lock_guard lock(shard.mutex);
  auto found = shard.buckets.find(key);
  if (found == shard.buckets.end()) {
    if (shard.buckets.size() >= maxPerShard_) TrimLocked(shard, now);
    found = shard.buckets.emplace(key, Bucket{static_cast<double>(perMinute_), now}).first;
  }
  auto& bucket = found->second;
  Refill(bucket, now);
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return {};
  }
  const double secondsToOne = (1 - bucket.tokens) * 60.0 / perMinute_;
  return {false, std::max(1, static_cast<int>(std::ceil(secondsToOne)))};
}

}  // namespace rankserver
