#include "platform/core/SafeMath.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Usable where the game needs constants, e.g. table sizes.
static_assert(SaturatingMul(kMax, 2) == kMax && DivToward0(kMin, -1) == kMax &&
              FloatToInt(-1.5f) == -1);

struct BinaryCase {
  int32_t a;
  int32_t b;
  int32_t expected;
};

TEST(SafeMathTest, SaturatingAddClampsAtTheLimits) {
  const BinaryCase cases[] = {
      {2, 3, 5},
      {-2, -3, -5},
      {kMax, 1, kMax},
      {kMax, kMax, kMax},
      {kMin, -1, kMin},
      {kMin, kMin, kMin},
      {kMax, kMin, -1},
      {kMax - 1, 1, kMax},
      {kMin + 1, -1, kMin},
      {kMax, -1, kMax - 1},
      {0, kMin, kMin},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SaturatingAdd(c.a, c.b), c.expected) << c.a << " + " << c.b;
  }
}

TEST(SafeMathTest, SaturatingSubClampsAtTheLimits) {
  const BinaryCase cases[] = {
      {5, 3, 2},        {3, 5, -2},       {kMin, 1, kMin},    {0, kMin, kMax},  // -INT32_MIN
      {-1, kMin, kMax}, {kMax, -1, kMax}, {kMin, kMax, kMin}, {kMax, kMax, 0}, {-2, kMax, kMin},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SaturatingSub(c.a, c.b), c.expected) << c.a << " - " << c.b;
  }
}

TEST(SafeMathTest, SaturatingMulClampsAtTheLimits) {
  const BinaryCase cases[] = {
      {6, 7, 42},
      {-6, 7, -42},
      {-6, -7, 42},
      {kMax, 0, 0},
      {kMin, 1, kMin},
      {kMin, -1, kMax},
      {kMax, -1, -kMax},
      {kMax, 2, kMax},
      {kMax, -2, kMin},
      {kMin, kMin, kMax},
      {65536, 32768, kMax},   // exactly 2^31
      {-65536, 32768, kMin},  // exactly -2^31, still fits
      {46341, 46341, kMax},
      {46340, 46340, 2147395600},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SaturatingMul(c.a, c.b), c.expected) << c.a << " * " << c.b;
  }
}

TEST(SafeMathTest, DivToward0HandlesZeroAndTheOneOverflow) {
  const BinaryCase cases[] = {
      {7, 2, 3},       {-7, 2, -3},         {7, -2, -3},       {-7, -2, 3},
      {1, 0, 0},       {kMin, 0, 0},        {0, 0, 0},         {kMin, -1, kMax},
      {kMin, 1, kMin}, {kMin, 2, kMin / 2}, {kMax, -1, -kMax}, {kMin, kMin, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DivToward0(c.a, c.b), c.expected) << c.a << " / " << c.b;
  }
}

TEST(SafeMathTest, FloatToIntTruncatesAndSaturates) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    int32_t expected;
  } cases[] = {
      {0.0f, 0},
      {-0.0f, 0},
      {1.9f, 1},
      {-1.9f, -1},
      {0.99999994f, 0},
      {std::nanf(""), 0},
      {-std::nanf(""), 0},
      {inf, kMax},
      {-inf, kMin},
      {2147483520.0f, 2147483520},  // largest float below 2^31
      {2147483648.0f, kMax},        // 2^31, one past INT32_MAX
      {-2147483648.0f, kMin},       // exactly INT32_MIN
      {-2147483904.0f, kMin},       // next float below INT32_MIN
      {-2147483520.0f, -2147483520},
      {1e10f, kMax},
      {-1e10f, kMin},
      {std::numeric_limits<float>::max(), kMax},
      {std::numeric_limits<float>::denorm_min(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToInt(c.value), c.expected) << c.value;
  }
}

}  // namespace
}  // namespace platform
