#include "http/RateLimiter.h"

#include <gtest/gtest.h>

namespace rankserver {
namespace {

using namespace std::chrono_literals;

// A limiter on a clock the test moves by hand.
struct ManualClock {
  std::chrono::steady_clock::time_point now{};
  RateLimiter::Clock Get() {
    return [this] { return now; };
  }
};

int AdmitAll(RateLimiter& limiter, const std::string& client, int times) {
  int admitted = 0;
  for (int i = 0; i < times; ++i) admitted += limiter.Admit(client).allowed ? 1 : 0;
  return admitted;
}

TEST(RateLimiter, ABurstUpToTheLimitThenTheLimitsPace) {
  ManualClock clock;
  RateLimiter limiter(30, clock.Get());
  EXPECT_EQ(AdmitAll(limiter, "10.0.0.1", 30), 30);

  auto refused = limiter.Admit("10.0.0.1");
  EXPECT_FALSE(refused.allowed);
  EXPECT_EQ(refused.retryAfterSeconds, 2);  // 30 a minute: one every 2 s

  clock.now += 1s;
  refused = limiter.Admit("10.0.0.1");
  EXPECT_FALSE(refused.allowed);
  EXPECT_EQ(refused.retryAfterSeconds, 1);

  clock.now += 1s;
  EXPECT_TRUE(limiter.Admit("10.0.0.1").allowed);
  EXPECT_FALSE(limiter.Admit("10.0.0.1").allowed);

  // Refused requests cost nothing: a minute later the whole burst is back.
  clock.now += 60s;
  EXPECT_EQ(AdmitAll(limiter, "10.0.0.1", 31), 30);
}

TEST(RateLimiter, ClientsAreCountedByAddressAndIpv6ByNetwork) {
  ManualClock clock;
  RateLimiter limiter(2, clock.Get());
  const struct {
    const char* first;
    const char* second;
    bool shared;
  } cases[] = {
      {"10.0.0.1", "10.0.0.2", false},
      {"10.0.0.3", "::ffff:10.0.0.3", true},
      {"2001:db8:1:2::1", "2001:db8:1:2:ffff::9", true},
      {"2001:db8:1:3::1", "2001:db8:1:4::1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AdmitAll(limiter, c.first, 2), 2) << c.first;
    EXPECT_EQ(limiter.Admit(c.second).allowed, !c.shared) << c.first << " / " << c.second;
  }
}

TEST(RateLimiter, ZeroMeansNoLimit) {
  RateLimiter limiter(0);
  EXPECT_EQ(AdmitAll(limiter, "10.0.0.1", 1000), 1000);
}

TEST(RateLimiter, ManyClientsStayWithinTheCap) {
  ManualClock clock;
  // Past the cap a client may be forgotten (and start again full), but
  // a client inside the cap keeps its count.
  RateLimiter limiter(1, clock.Get(), 64);
  EXPECT_TRUE(limiter.Admit("192.0.2.1").allowed);
  EXPECT_FALSE(limiter.Admit("192.0.2.1").allowed);
  for (int i = 0; i < 10000; ++i) limiter.Admit("198.51.100." + std::to_string(i));
  clock.now += 61s;
  EXPECT_TRUE(limiter.Admit("192.0.2.1").allowed);
  EXPECT_FALSE(limiter.Admit("192.0.2.1").allowed);
}

}  // namespace
}  // namespace rankserver
