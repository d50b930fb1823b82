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

}  // namespace
