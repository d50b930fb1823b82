#pragma once

#include <functional>

namespace platform {

// The game's one clock: it plays in steps of exactly 1/60 s, whatever the
// length of the frames a host displays, so a window, a browser and a script
// play the same steps for the same input. A host calls Tick once per
// displayed frame with the real time since the last one and then draws;
// the loop has no loop of its own.
//
// Time is banked and spent in whole steps. After a long frame (a dragged
// window, a breakpoint) a few steps run at most and the rest of the time is
// dropped, so the game slows down for a moment instead of leaping. The bank
// starts half a step full: a display at 60 Hz, whose frames come a little
// early or late, then runs one step every frame instead of none and two.
class FixedStepLoop {
 public:
  static constexpr double StepSeconds = 1.0 / 60.0;
  static constexpr int MaxStepsPerTick = 4;

  // `step` plays one step of the given length in seconds.
  explicit FixedStepLoop(std::function<void(float)> step) : step_(std::move(step)) {}

  // Banks the elapsed seconds and runs the whole steps they make; returns
  // how many ran. Negative or non-finite time counts as none.
  int Tick(double elapsedSeconds);

  // A held clock banks no time and runs no steps of its own: the game stands
  // still, taking taps, while a test looks at it and moves it on by hand a
  // step at a time (Step), however slow the machine. Let go, it goes on
  // from there, with the bank as at the start.
  void Hold(bool held);
  void Step(int steps);

 private:
  std::function<void(float)> step_;
  double banked_ = StepSeconds / 2.0;
  bool held_ = false;
};

}  // namespace platform
