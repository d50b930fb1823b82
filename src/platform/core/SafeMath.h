#pragma once

#include <cstdint>
#include <limits>

namespace platform {

// Integer helpers with defined results for every input. Stats, gold and
// damage come from save files that players can edit by hand, so any value can
// turn up; these clamp at the int32 limits instead of overflowing (undefined
// behaviour in C++), and give 0 where there is no sensible answer.

inline constexpr int32_t Int32Min = std::numeric_limits<int32_t>::min();
inline constexpr int32_t Int32Max = std::numeric_limits<int32_t>::max();

namespace detail {
constexpr int32_t ClampToInt32(int64_t value) {
  if (value < Int32Min) return Int32Min;
  if (value > Int32Max) return Int32Max;
  return static_cast<int32_t>(value);
}
}  // namespace detail

constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
  return detail::ClampToInt32(int64_t{a} + int64_t{b});
}

constexpr int32_t SaturatingSub(int32_t a, int32_t b) {
  return detail::ClampToInt32(int64_t{a} - int64_t{b});
}

constexpr int32_t SaturatingMul(int32_t a, int32_t b) {
  return detail::ClampToInt32(int64_t{a} * int64_t{b});
}

// Drops the fraction (toward zero, like a cast). NaN gives 0; values past the
// int32 range, infinities included, give the nearest limit.
constexpr int32_t FloatToInt(float value) {
  if (value != value) return 0;  // NaN
  // Both limits are exact in float: -2^31 is INT32_MIN itself, and 2^31 is the
  // first float above INT32_MAX.
  if (value >= 2147483648.0f) return Int32Max;
  if (value <= -2147483648.0f) return Int32Min;
  return static_cast<int32_t>(value);
}

// a / b rounded toward zero. Dividing by 0 gives 0, and INT32_MIN / -1, whose
// true answer does not fit, gives INT32_MAX.
constexpr int32_t DivToward0(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (a == Int32Min && b == -1) return Int32Max;
  return a / b;
}

}  // namespace platform
