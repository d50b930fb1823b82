#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rankserver {

// Per-client request limits: each client address has a bucket of
// `perPeriod` requests that refills evenly over a minute, so a client may
// burst up to the limit and then goes at the limit's pace. IPv6 clients are
// counted per /64 network, the block one subscriber usually holds. The
// period and the key of an address may be chosen (AddressRangeLimiter). Only
// these counters live in the server; they are per process by design (each
// instance limits what reaches it). Memory stays bounded: idle buckets are
// dropped first, and past the cap any bucket is.
class RateLimiter final {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using KeyOf = std::string (*)(const std::string& address);

  struct Decision {
    bool allowed = true;
    int retryAfterSeconds = 0;  // set when refused
  };

  // perPeriod 0 turns the limit off; the period is a minute unless given,
  // and the addresses of one key share a bucket.
  explicit RateLimiter(int perPeriod, Clock clock = std::chrono::steady_clock::now,
                       std::size_t maxClients = 100000,
                       std::chrono::seconds period = std::chrono::minutes(1),
                       KeyOf keyOf = &ClientKey);

  Decision Admit(const std::string& clientAddress);

  // The key under which an address is counted.
  static std::string ClientKey(const std::string& address);

 private:
  struct Bucket {
    double tokens = 0;
    std::chrono::steady_clock::time_point updated;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
  };
  static constexpr std::size_t kShards = 16;

  double Seconds() const { return static_cast<double>(period_.count()); }
  void Refill(Bucket& bucket, std::chrono::steady_clock::time_point now) const;
  void TrimLocked(Shard& shard, std::chrono::steady_clock::time_point now);

  int perPeriod_;
  Clock clock_;
  std::chrono::seconds period_;
  KeyOf keyOf_;
  std::size_t maxPerShard_;
  std::array<Shard, kShards> shards_;
};

}  // namespace rankserver
