// The game at rest: the title's lead to the battle is a timer the game sets,
// kept through a rest, and a standing battle screen needs no step at all.
#include <gtest/gtest.h>

#include "support/GameHarness.h"

namespace {

using testsupport::GameHarness;

TEST(Rest, TheTitleLeadsToTheBattleAfterRestsThroughItsTimers) {
  // A host that rests whenever the game needs no step for two steps or
  // more, and wakes a little late, as a timer does.
  constexpr double Step = platform::FixedStepLoop::StepSeconds;
  GameHarness game;
  platform::FixedStepLoop& clock = game.App().Clock();
  platform::Engine& engine = game.App().Engine();
  int frames = 0;
  double rested = 0.0;
  while (!engine.Scenes().GetScene("Main") && frames < 1000) {
    const platform::StepDue due = clock.SecondsUntilNeeded();
    ASSERT_LT(due, platform::DueOnEvent) << "the title waits for nothing but time";
    double elapsed = Step;
    if (due >= 2 * Step) {
      clock.BeginRest();
      elapsed = clock.EndRest(due + 0.004);
      rested += due + 0.004 - elapsed;
    }
    game.App().Tick(elapsed);
    ++frames;
  }
  ASSERT_NE(engine.Scenes().GetScene("Main"), nullptr);
  // The title leads on after 3.1 s of its own (3 s, then 0.1 s of fade),
  // nearly all of it rested through: only the fade's frames are stepped.
  EXPECT_NEAR(engine.Time(), 3.1, 0.1);
  EXPECT_GT(rested, 2.5);
  EXPECT_LT(frames, 40);
}

TEST(Rest, AStandingBattleScreenNeedsNoStepUntilAnEvent) {
  GameHarness game;
  game.EnterBattle();
  // The encounter's line is revealed letter by letter and its continue
  // control comes up after a delay: steps are due until both are done.
  EXPECT_EQ(game.App().Engine().NextStepDue(), platform::DueNow);
  game.Wait(10.0f);
  EXPECT_TRUE(game.Shown("BTN"));
  EXPECT_EQ(game.App().Engine().NextStepDue(), platform::DueOnEvent);
}

}  // namespace
