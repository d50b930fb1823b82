#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Spreads one 64-bit seed over the whole engine state; also keeps seed 0 from
// giving the all-zero state, which xoshiro never leaves.
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// A float has 24 significant bits, so 24 random bits give every step the
// result can show; dividing by 2^24 - 1 rather than 2^24 lets 1 come out.
constexpr int FloatBits = 24;
constexpr uint32_t FloatDrawMax = (1u << FloatBits) - 1;

}  // namespace

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
  for (uint64_t& word : state_) word = SplitMix64(seed);
}

uint64_t Random::Next() {
  const uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

int32_t Random::Range(int32_t a, int32_t b) {
  if (b <= a) return a;
  // In 64 bits so that INT32_MIN..INT32_MAX does not overflow; fits 32 bits.
  const auto span = static_cast<uint32_t>(int64_t{b} - int64_t{a});
  // Multiply-and-shift maps 32 random bits onto the span; redrawing the few
  // values in the uneven remainder removes the bias a plain modulo would give
  // (which is large for spans near 2^32).
  uint64_t product = (Next() >> 32) * span;
  auto low = static_cast<uint32_t>(product);
  if (low < span) {
    const uint32_t reject = (0u - span) % span;  // 2^32 mod span
    while (low < reject) {
      product = (Next() >> 32) * span;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int32_t>(int64_t{a} + static_cast<int64_t>(product >> 32));
}

float Random::Range(float a, float b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return a;
  const auto bits = static_cast<uint32_t>(Next() >> (64 - FloatBits));
  // In double so that b - a cannot overflow (-FLT_MAX..FLT_MAX). The explicit
  // fma rounds once on every platform, where a + span * u could be fused by
  // one compiler and not by another and change the last bit of a roll.
  const double u = static_cast<double>(bits) / FloatDrawMax;
  const double span = static_cast<double>(b) - static_cast<double>(a);
  const auto result = static_cast<float>(std::fma(span, u, static_cast<double>(a)));
  // The rounded span can overshoot a bound by a hair; never step outside.
  return std::clamp(result, std::min(a, b), std::max(a, b));
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace platform
