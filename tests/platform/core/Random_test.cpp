#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(RandomTest, SameSeedReplaysTheSameRolls) {
  Random first(42);
  Random second(42);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(first.Range(0, 1000), second.Range(0, 1000)) << "draw " << i;
    ASSERT_EQ(first.Range(-1.0f, 1.0f), second.Range(-1.0f, 1.0f)) << "draw " << i;
  }

  // Seed() restarts the sequence, whatever was drawn before.
  Random reseeded(7);
  for (int i = 0; i < 10; ++i) reseeded.Value();
  reseeded.Seed(42);
  Random fresh(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(reseeded.Range(kMin, kMax), fresh.Range(kMin, kMax));
}

TEST(RandomTest, DifferentSeedsGiveDifferentRolls) {
  for (uint64_t seed : {0ull, 1ull, 0xffffffffffffffffull}) {
    Random a(seed);
    Random b(seed + 1);
    int same = 0;
    for (int i = 0; i < 100; ++i) same += a.Range(kMin, kMax) == b.Range(kMin, kMax);
    EXPECT_LT(same, 3) << "seed " << seed;
  }
}

// Replays and the server depend on these exact values on every platform; if
// this test breaks, old replays no longer play back.
TEST(RandomTest, SequenceIsPinned) {
  Random random(20240601);
  const std::vector<int32_t> expectedInts = {-302, -14, 801, 152, 384, -317, -864, -147};
  for (int32_t expected : expectedInts) EXPECT_EQ(random.Range(-1000, 1000), expected);
  const std::vector<float> expectedFloats = {8.11745834f,  -2.24345517f, -1.67074871f,
                                             -2.82765818f, -4.17001343f, -6.10340834f};
  for (float expected : expectedFloats) EXPECT_EQ(random.Range(-10.0f, 10.0f), expected);
  EXPECT_EQ(random.Range(kMin, kMax), 1425571722);
}

struct IntRange {
  int32_t a;
  int32_t b;
};

TEST(RandomIntTest, NeverLeavesTheHalfOpenRange) {
  const IntRange ranges[] = {
      {0, 1}, {1, 3}, {-3, 3}, {kMin, kMax}, {kMin, kMin + 2}, {kMax - 2, kMax}, {kMin, 0},
  };
  Random random(1);
  for (const auto& r : ranges) {
    const int64_t span = int64_t{r.b} - r.a;
    std::map<int32_t, int> seen;
    for (int i = 0; i < 20000; ++i) {
      const int32_t value = random.Range(r.a, r.b);
      ASSERT_GE(value, r.a) << r.a << ".." << r.b;
      ASSERT_LT(value, r.b) << r.a << ".." << r.b;
      if (span <= 8) ++seen[value];
    }
    // In small ranges every value below the upper bound shows up.
    if (span <= 8) {
      EXPECT_EQ(static_cast<int64_t>(seen.size()), span) << r.a << ".." << r.b;
    }
  }
}

TEST(RandomIntTest, EmptyRangeReturnsLowerBoundWithoutDrawing) {
  const IntRange ranges[] = {{5, 5}, {5, 2}, {0, -1}, {kMax, kMin}, {kMax, kMax}, {kMin, kMin}};
  for (const auto& r : ranges) {
    Random random(3);
    EXPECT_EQ(random.Range(r.a, r.b), r.a) << r.a << ".." << r.b;
    EXPECT_EQ(random.Range(0, 1000000), Random(3).Range(0, 1000000)) << "a draw was used";
  }
}

TEST(RandomIntTest, EveryValueIsEquallyLikely) {
  const IntRange ranges[] = {{1, 3}, {0, 6}, {-5, 5}, {10, 17}};
  constexpr int kDraws = 120000;
  Random random(99);
  for (const auto& r : ranges) {
    const int span = r.b - r.a;
    std::vector<int> counts(span);
    for (int i = 0; i < kDraws; ++i) ++counts[random.Range(r.a, r.b) - r.a];
    const double expected = static_cast<double>(kDraws) / span;
    for (int v = 0; v < span; ++v) {
      // About 6 standard deviations: a fair generator does not fail this.
      EXPECT_NEAR(counts[v], expected, 6 * std::sqrt(expected)) << "value " << r.a + v;
    }
  }
}

// A span of 3 * 2^30 is where shortcuts show: modulo makes the first third
// twice as likely, multiply-and-shift without redraws favours every third
// value. Both fail here.
TEST(RandomIntTest, HugeSpanIsUnbiased) {
  constexpr int64_t kSpan = int64_t{3} << 30;
  const int32_t low = kMin;
  const auto high = static_cast<int32_t>(int64_t{kMin} + kSpan);
  constexpr int kDraws = 30000;
  Random random(5);
  int firstThird = 0;
  int residues[3] = {};
  for (int i = 0; i < kDraws; ++i) {
    const int64_t offset = int64_t{random.Range(low, high)} - low;
    firstThird += offset < kSpan / 3;
    ++residues[offset % 3];
  }
  const double third = kDraws / 3.0;
  const double tolerance = 6 * std::sqrt(kDraws * (1.0 / 3) * (2.0 / 3));
  EXPECT_NEAR(firstThird, third, tolerance);
  for (int count : residues) EXPECT_NEAR(count, third, tolerance);
}

struct FloatRange {
  float a;
  float b;
};

TEST(RandomFloatTest, StaysBetweenTheBounds) {
  const FloatRange ranges[] = {
      {0.0f, 1.0f},     {-1.0f, 1.0f},           {5.0f, 1.0f},  // reversed
      {100.0f, 100.5f}, {-kFloatMax, kFloatMax}, {kFloatMax, -kFloatMax},
      {1e-30f, 1e30f},  {-1e-40f, 1e-40f},  // subnormals
  };
  Random random(11);
  for (const auto& r : ranges) {
    const float lo = std::fmin(r.a, r.b);
    const float hi = std::fmax(r.a, r.b);
    for (int i = 0; i < 20000; ++i) {
      const float value = random.Range(r.a, r.b);
      ASSERT_GE(value, lo) << r.a << ".." << r.b;
      ASSERT_LE(value, hi) << r.a << ".." << r.b;
    }
  }
}

TEST(RandomFloatTest, BothBoundsComeUp) {
  // Between neighbouring floats nothing else can come out, so each bound must
  // show up about half the time, also with the bounds reversed.
  const float one = 1.0f;
  const float next = std::nextafter(1.0f, 2.0f);
  const FloatRange ranges[] = {{one, next}, {next, one}, {-next, -one}, {0.0f, 1e-45f}};
  Random random(13);
  for (const auto& r : ranges) {
    int hitsA = 0;
    int hitsB = 0;
    for (int i = 0; i < 1000; ++i) {
      const float value = random.Range(r.a, r.b);
      hitsA += value == r.a;
      hitsB += value == r.b;
    }
    EXPECT_EQ(hitsA + hitsB, 1000) << r.a << ".." << r.b;
    EXPECT_GT(hitsA, 400) << r.a << ".." << r.b;
    EXPECT_GT(hitsB, 400) << r.a << ".." << r.b;
  }
}

TEST(RandomFloatTest, ValueReachesExactlyZeroAndOne) {
  // Each end has a 1 in 2^24 chance per draw; 2^28 draws miss one only if
  // the ends cannot come out at all. This seed shows both within about two
  // million draws, which keeps the test quick under the sanitizers.
  Random random(4);
  bool sawZero = false;
  bool sawOne = false;
  for (int64_t i = 0; i < (int64_t{1} << 28) && !(sawZero && sawOne); ++i) {
    const float value = random.Value();
    sawZero |= value == 0.0f;
    sawOne |= value == 1.0f;
  }
  EXPECT_TRUE(sawZero);
  EXPECT_TRUE(sawOne);
}

TEST(RandomFloatTest, ValueIsSpreadEvenly) {
  constexpr int kBuckets = 10;
  constexpr int kDraws = 100000;
  int counts[kBuckets] = {};
  Random random(19);
  for (int i = 0; i < kDraws; ++i) {
    const float value = random.Value();
    ++counts[std::min(static_cast<int>(value * kBuckets), kBuckets - 1)];
  }
  const double expected = static_cast<double>(kDraws) / kBuckets;
  for (int b = 0; b < kBuckets; ++b) {
    EXPECT_NEAR(counts[b], expected, 6 * std::sqrt(expected)) << "bucket " << b;
  }
}

TEST(RandomFloatTest, DegenerateBoundsReturnA) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const FloatRange ranges[] = {
      {3.0f, 3.0f}, {1.0f, nan}, {kInf, 1.0f}, {0.0f, kInf}, {-kInf, kInf}, {0.0f, -kInf},
  };
  for (const auto& r : ranges) {
    Random random(23);
    EXPECT_EQ(random.Range(r.a, r.b), r.a) << r.a << ".." << r.b;
  }
  Random random(23);
  EXPECT_TRUE(std::isnan(random.Range(nan, 1.0f)));
  EXPECT_TRUE(std::isnan(random.Range(nan, nan)));
}

}  // namespace
}  // namespace platform
