#include "platform/core/FixedStepLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using platform::FixedStepLoop;

constexpr double Step = FixedStepLoop::StepSeconds;

TEST(FixedStepLoop, PlaysWholeStepsOfOneSixtiethForTheTimeEachFrameTook) {
  struct Case {
    const char* what;
    std::vector<double> frames;     // elapsed seconds of each displayed frame
    std::vector<int> stepsPerTick;  // the steps each of them plays
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {
           Case{"a 60 Hz display", {Step, Step, Step}, {1, 1, 1}},
           Case{"frames a little early and late",
                {Step * 0.9, Step * 1.1, Step * 0.95, Step * 1.05},
                {1, 1, 1, 1}},
           Case{"a 120 Hz display", {Step / 2, Step / 2, Step / 2, Step / 2}, {1, 0, 1, 0}},
           Case{"a 30 Hz display", {Step * 2, Step * 2}, {2, 2}},
           Case{"a long frame: a few steps, the rest dropped", {1.0, Step}, {4, 1}},
           Case{"no time, a clock gone back, no number", {0.0, -1.0, nan, Step}, {0, 0, 0, 1}},
       }) {
    std::vector<float> lengths;
    FixedStepLoop loop([&](float length) { lengths.push_back(length); });
    std::vector<int> steps;
    for (double elapsed : c.frames) steps.push_back(loop.Tick(elapsed));
    EXPECT_EQ(steps, c.stepsPerTick) << c.what;
    for (float length : lengths) EXPECT_EQ(length, static_cast<float>(Step)) << c.what;
  }
}

TEST(FixedStepLoop, AScriptsFramesOfOneStepEachStayOneStepEach) {
  int steps = 0;
  FixedStepLoop loop([&](float) { ++steps; });
  for (int i = 0; i < 1'000'000; ++i) ASSERT_EQ(loop.Tick(Step), 1) << "frame " << i;
  EXPECT_EQ(steps, 1'000'000);
}

TEST(FixedStepLoop, AHeldClockStandsStillBetweenTheStepsGivenByHand) {
  int steps = 0;
  FixedStepLoop loop([&](float) { ++steps; });
  loop.Hold(true);
  // However long the frames while it is held, none plays and none is banked.
  EXPECT_EQ(loop.Tick(1.0), 0);
  EXPECT_EQ(loop.Tick(Step), 0);
  loop.Step(3);
  EXPECT_EQ(steps, 3);
  loop.Hold(false);
  EXPECT_EQ(loop.Tick(Step), 1) << "let go, one frame plays one step, nothing saved up";
  EXPECT_EQ(steps, 4);
}

TEST(FixedStepLoop, ARestHandsTheGameItsWholeStepsUpToTheTimeDueAndStepsTheLast) {
  struct Case {
    const char* what;
    double due;         // what the game said when the rest began
    double elapsed;     // the time from the last frame to the one that woke
    int restedSteps;    // handed over in one go
    int steppedOnWake;  // played by the woken frame's Tick
  };
  const double never = platform::DueOnEvent;
  for (const Case& c : {
           // Half a step is banked after the frame before the rest, so a
           // timer of 30 steps is due in 29.5; 28 are rested and the rest
           // stepped, 30 in all.
           Case{"a timer the game set, woken on time", 0.5, 0.5, 28, 2},
           Case{"the same timer, woken late: the time beyond it is dropped", 0.5, 2.0, 28, 4},
           Case{"a tap before the time due", 0.5, 0.21, 11, 2},
           Case{"a tap after a long rest with nothing due", never, 30.005, 1799, 1},
           Case{"a rest of a step: nothing to hand over", never, Step, 0, 1},
       }) {
    double rested = 0.0;
    int steps = 0;
    FixedStepLoop loop([&](float) { ++steps; },
                       {.due = [&] { return c.due; }, .rested = [&](double s) { rested += s; }});
    loop.Tick(Step);
    steps = 0;
    loop.BeginRest();
    EXPECT_TRUE(loop.Resting()) << c.what;
    const double left = loop.EndRest(c.elapsed);
    EXPECT_FALSE(loop.Resting()) << c.what;
    EXPECT_NEAR(rested, c.restedSteps * Step, 1e-9) << c.what;
    EXPECT_NEAR(left + rested, c.elapsed, 1e-9) << c.what;
    EXPECT_EQ(loop.Tick(left), c.steppedOnWake) << c.what;
  }
}

TEST(FixedStepLoop, WithoutARestTheTimeIsSteppedAsEver) {
  int steps = 0;
  FixedStepLoop plain([&](float) { ++steps; });
  EXPECT_EQ(plain.SecondsUntilNeeded(), platform::DueNow) << "a loop without Rest always steps";
  EXPECT_EQ(plain.EndRest(1.0), 1.0) << "no rest was begun";
  EXPECT_EQ(plain.Tick(1.0), FixedStepLoop::MaxStepsPerTick);

  // What is banked toward the next step counts as time already waited.
  FixedStepLoop resting([](float) {}, {.due = [] { return 1.0; }, .rested = [](double) {}});
  EXPECT_NEAR(resting.SecondsUntilNeeded(), 1.0 - Step / 2, 1e-12);
}

}  // namespace
