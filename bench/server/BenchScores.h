#pragma once

#include <cmath>
#include <random>

namespace rankserver::bench {

// Scores shaped like the game's totals of damage: whole numbers spread
// evenly over the orders of magnitude from 100 to 10^10, so many players
// crowd the lower boards and few reach the top.
inline double SampleScore(std::mt19937_64& random) {
  std::uniform_real_distribution<double> exponent(2.0, 10.0);
  return std::floor(std::pow(10.0, exponent(random)));
}

// The score that `fraction` of the sampled scores lie below.
inline double ScoreAtFraction(double fraction) {
  return std::floor(std::pow(10.0, 2.0 + 8.0 * fraction));
}

}  // namespace rankserver::bench
