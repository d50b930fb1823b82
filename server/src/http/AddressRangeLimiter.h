#pragma once

#include <chrono>
#include <string>

#include "http/RateLimiter.h"

namespace rankserver {

// A limit on what one network may make (new records; registrations may
// have one of their own): the addresses of one IPv4 /24 (IPv4-mapped IPv6
// counted as IPv4) or of one IPv6 /64 share a bucket of `perHour` that
// refills evenly over an hour. Beside the request rate, which counts each
// address: a flood from many addresses of one range is one client here.
// The address is the client's as the front knows it (behind a trusted
// proxy, the one the proxy names); per process, as the request rate is.
class AddressRangeLimiter final {
 public:
  // perHour 0 turns the limit off.
  explicit AddressRangeLimiter(int perHour,
                               RateLimiter::Clock clock = std::chrono::steady_clock::now);

  RateLimiter::Decision Admit(const std::string& clientAddress);

  // The range an address is counted in ("192.0.2.0/24", "v6:20010db8…").
  static std::string RangeKey(const std::string& address);

 private:
  RateLimiter buckets_;
};

}  // namespace rankserver
