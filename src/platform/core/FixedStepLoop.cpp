#include "platform/core/FixedStepLoop.h"

#include <cmath>

namespace platform {

int FixedStepLoop::Tick(double elapsedSeconds) {
  if (held_) return 0;
  if (std::isfinite(elapsedSeconds) && elapsedSeconds > 0.0) banked_ += elapsedSeconds;
  int steps = 0;
  while (banked_ >= StepSeconds && steps < MaxStepsPerTick) {
    banked_ -= StepSeconds;
    ++steps;
    step_(static_cast<float>(StepSeconds));
  }
  // What a long frame left beyond the last step is dropped, down to the
  // part of a step that was already on its way.
  if (banked_ >= StepSeconds) banked_ = std::fmod(banked_, StepSeconds);
  return steps;
}

void FixedStepLoop::Hold(bool held) {
  if (held_ && !held) banked_ = StepSeconds / 2.0;
  held_ = held;
}

void FixedStepLoop::Step(int steps) {
  for (int i = 0; i < steps; ++i) step_(static_cast<float>(StepSeconds));
}

}  // namespace platform
