#pragma once

#include <functional>

#include "platform/core/StepDue.h"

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
//
// A host may rest while the game needs no step (Engine::NextStepDue): it
// displays no frames until an event or the time due, and the time it rested
// is handed to the game in one go (Engine::Rest) instead of being stepped or
// dropped, so a countdown keeps its time and a long rest costs nothing.
class FixedStepLoop {
 public:
  static constexpr double StepSeconds = 1.0 / 60.0;
  static constexpr int MaxStepsPerTick = 4;

  // What a resting host asks of the game: how soon it needs a step, and the
  // hand-over of seconds rested through without steps.
  struct Rest {
    std::function<StepDue()> due;
    std::function<void(double)> rested;
  };

  // `step` plays one step of the given length in seconds.
  explicit FixedStepLoop(std::function<void(float)> step, Rest rest = {})
      : step_(std::move(step)), rest_(std::move(rest)) {}

  // Banks the elapsed seconds and runs the whole steps they make; returns
  // how many ran. Negative or non-finite time counts as none.
  int Tick(double elapsedSeconds);

  // A held clock banks no time and runs no steps of its own: the game stands
  // still, taking taps, while a test looks at it and moves it on by hand a
  // step at a time (Step), however slow the machine. Let go, it goes on
  // from there, with the bank as at the start.
  void Hold(bool held);
  void Step(int steps);
  // How soon the game needs a step (StepDue.h); always now for a loop
  // without Rest.
  StepDue SecondsUntilNeeded() const;
  // The host displays no frames from here until it wakes and calls EndRest.
  void BeginRest();
  // First thing when a resting host wakes, before the events that woke it:
  // hands the whole steps of the `elapsedSeconds` since the last Tick to
  // the game as rested time, up to what was due when the rest began and
  // one step short, and returns what is left for Tick to step. Without a
  // rest begun it returns `elapsedSeconds` as it is.
  double EndRest(double elapsedSeconds);
  bool Resting() const { return resting_; }

 private:
  std::function<void(float)> step_;
  Rest rest_;
  double banked_ = StepSeconds / 2.0;
  bool held_ = false;
  bool resting_ = false;
  StepDue restDue_ = DueNow;
};

}  // namespace platform
