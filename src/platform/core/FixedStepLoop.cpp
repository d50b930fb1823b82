#include "platform/core/FixedStepLoop.h"

#include <algorithm>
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

StepDue FixedStepLoop::SecondsUntilNeeded() const {
  // A held clock keeps the frames coming for the test that looks at them.
  if (held_ || !rest_.due) return DueNow;
  // What is banked already counts toward the next step.
  return std::max(0.0, rest_.due() - banked_);
}

void FixedStepLoop::BeginRest() {
  restDue_ = SecondsUntilNeeded();
  resting_ = true;
}

double FixedStepLoop::EndRest(double elapsedSeconds) {
  if (!resting_) return elapsedSeconds;
  resting_ = false;
  if (!std::isfinite(elapsedSeconds) || elapsedSeconds <= 0.0 || !rest_.rested)
    return elapsedSeconds;
  // Whole steps, so that the game's time stays on its grid; the last one is
  // stepped, so that the frame that woke plays at least one step.
  const double restable = std::min(elapsedSeconds, restDue_);
  const double steps = std::max(0.0, std::floor(restable / StepSeconds) - 1.0);
  if (steps > 0.0) rest_.rested(steps * StepSeconds);
  return elapsedSeconds - steps * StepSeconds;
}

}  // namespace platform
