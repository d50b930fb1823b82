#include "http/AddressRangeLimiter.h"

#include "http/AddressKey.h"

namespace rankserver {

AddressRangeLimiter::AddressRangeLimiter(int perHour, RateLimiter::Clock clock)
    : buckets_(perHour, std::move(clock), 100000, std::chrono::hours(1), &RangeKey) {}

RateLimiter::Decision AddressRangeLimiter::Admit(const std::string& clientAddress) {
  return buckets_.Admit(clientAddress);
}

std::string AddressRangeLimiter::RangeKey(const std::string& address) {
  return AddressKey(address, 24);
}

}  // namespace rankserver
