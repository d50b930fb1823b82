#pragma once

#include <array>
#include <cstdint>

namespace platform {

// Seeded random numbers for gameplay: loot rolls, damage spread, AI choices.
// Replays and the server's checks re-run the same rolls from the same seed, so
// a seed must give the same sequence on every compiler and phone. That is why
// the engine (xoshiro256**, seeded through splitmix64) and the mapping onto
// ranges are written out here: <random>'s distributions differ between
// standard libraries.
class Random {
 public:
  explicit Random(uint64_t seed);

  // Restarts the sequence; the same seed always replays the same draws.
  void Seed(uint64_t seed);

  // An integer from a up to b - 1; b itself is never drawn. An empty range
  // (b <= a) returns a without drawing, so a bad table entry cannot crash.
  int32_t Range(int32_t a, int32_t b);

  // A float between a and b with both bounds possible. With b < a the roll
  // lands between b and a just the same. NaN or infinite bounds return a
  // without drawing.
  float Range(float a, float b);

  // A float between 0 and 1, both included.
  float Value();

  // The engine's whole state, so a replay can stop between requests and go
  // on where it stopped.
  using State = std::array<uint64_t, 4>;
  const State& CurrentState() const { return state_; }
  void Restore(const State& state) { state_ = state; }

 private:
  uint64_t Next();

  State state_;
};

}  // namespace platform
