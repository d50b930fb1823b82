#pragma once

#include <cstdint>
#include <stdexcept>

#include "platform/core/Random.h"

namespace testsupport {

// Seeds `random` so that its next draws pass `wanted`, which makes them on
// a probe of the same seed. Lets a test pin the dice of one page (a
// critical roll, an evaded skill) without reaching into the page.
template <class Wanted>
void SeedFor(platform::Random& random, Wanted wanted) {
  for (std::uint64_t seed = 1; seed < 200000; ++seed) {
    platform::Random probe(seed);
    if (wanted(probe)) {
      random.Seed(seed);
      return;
    }
  }
  throw std::runtime_error("no seed gives the wanted draws");
}

}  // namespace testsupport
