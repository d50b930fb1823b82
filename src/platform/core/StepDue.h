#pragma once

#include <limits>

namespace platform {

// How soon a part of the game needs its next step, in seconds of frame time
// from now, for a host that rests while nothing moves: DueNow for the very
// next step, a countdown's seconds left, or DueOnEvent when only an event (a
// tap, a key, an answer from outside) can give it work. The game's own is
// the earliest of its parts'.
using StepDue = double;
inline constexpr StepDue DueNow = 0.0;
inline constexpr StepDue DueOnEvent = std::numeric_limits<double>::infinity();

}  // namespace platform
