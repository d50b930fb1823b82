#include "http/AddressRangeLimiter.h"

#include <gtest/gtest.h>

#include "http/ClientAddress.h"

namespace rankserver {
namespace {

using namespace std::chrono_literals;

TEST(AddressRangeLimiter, AddressesAreCountedByTheirRange) {
  struct Case {
    const char* address;
    const char* range;
  };
  const Case cases[] = {
      {"192.0.2.1", "192.0.2.0/24"},
      {"192.0.2.254", "192.0.2.0/24"},
      {"::ffff:192.0.2.7", "192.0.2.0/24"},  // IPv4-mapped IPv6 is IPv4
      {"::FFFF:192.0.2.8", "192.0.2.0/24"},
      {"192.0.3.1", "192.0.3.0/24"},
      {"2001:db8:1:2:3:4:5:6", "v6:20010db800010002"},
      {"2001:db8:1:2::ffff", "v6:20010db800010002"},
      {"2001:db8:1:3::1", "v6:20010db800010003"},
      {"not an address", "not an address"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AddressRangeLimiter::RangeKey(c.address), c.range) << c.address;
}

// The flood of the report: a thousand addresses of one network, each
// within its own request rate, make no more records than one address may.
TEST(AddressRangeLimiter, AThousandAddressesOfOneRangeShareOneLimit) {
  std::chrono::steady_clock::time_point now{};
  AddressRangeLimiter limiter(60, [&] { return now; });
  int admitted = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::string address = "2001:db8:0:7:" + std::to_string(i) + "::1";
    admitted += limiter.Admit(address).allowed ? 1 : 0;
  }
  EXPECT_EQ(admitted, 60);
  const auto refused = limiter.Admit("2001:db8:0:7::1234");
  EXPECT_FALSE(refused.allowed);
  EXPECT_EQ(refused.retryAfterSeconds, 60);  // 60 an hour: one a minute

  // Another range is not held back, nor this one once its hour has refilled.
  EXPECT_TRUE(limiter.Admit("2001:db8:0:8::1").allowed);
  EXPECT_TRUE(limiter.Admit("198.51.100.1").allowed);
  now += 1min;
  EXPECT_TRUE(limiter.Admit("2001:db8:0:7::99").allowed);
  EXPECT_FALSE(limiter.Admit("2001:db8:0:7::98").allowed);
  now += 1h;
  int refilled = 0;
  for (int i = 0; i < 100; ++i) refilled += limiter.Admit("2001:db8:0:7::5").allowed ? 1 : 0;
  EXPECT_EQ(refilled, 60);
}

TEST(AddressRangeLimiter, ZeroMeansNoLimit) {
  AddressRangeLimiter limiter(0);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limiter.Admit("192.0.2.1").allowed);
}

// Only a trusted proxy's header names the client; anyone else's is the
// client's own claim and is never read.
TEST(ClientAddress, OnlyATrustedProxyNamesTheClient) {
  const std::vector<std::string> trusted = {"127.0.0.1", "::1"};
  struct Case {
    const char* what;
    const char* peer;
    const char* header;
    std::vector<std::string> trusted;
    const char* client;
  };
  const Case cases[] = {
      {"no proxy trusted", "127.0.0.1", "203.0.113.5", {}, "127.0.0.1"},
      {"from the proxy", "127.0.0.1", "203.0.113.5", trusted, "203.0.113.5"},
      {"from the proxy, IPv6", "::1", "2001:DB8::5", trusted, "2001:db8::5"},
      {"from the proxy, seen as mapped IPv6", "::ffff:127.0.0.1", "203.0.113.5", trusted,
       "203.0.113.5"},
      {"a client sends the header", "198.51.100.9", "203.0.113.5", trusted, "198.51.100.9"},
      {"the proxy sends none", "127.0.0.1", "", trusted, "127.0.0.1"},
      {"a list is no address", "127.0.0.1", "203.0.113.5, 10.0.0.1", trusted, "127.0.0.1"},
      {"a name is no address", "127.0.0.1", "evil.example", trusted, "127.0.0.1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClientAddressOf(c.peer, c.header, c.trusted), c.client) << c.what;
}

}  // namespace
}  // namespace rankserver
