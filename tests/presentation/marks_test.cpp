// Marks that tell the player a state: the chosen side of each toggle, and
// status points waiting on the status button.
#include "presentation/Marks.h"

#include <gtest/gtest.h>

#include "support/GameHarness.h"

namespace {

using testsupport::GameHarness;

TEST(Marks, EachToggleMarksItsChosenSide) {
  GameHarness game;
  game.EnterBattle();
  game.Tap("OptionBtn");
  struct Step {
    const char* handler;
    bool soundOn, musicOn;
  };
  for (const Step& step : {Step{"SEOFF", false, true}, Step{"BGMOFF", false, false},
                           Step{"SEON", true, false}, Step{"BGMON", true, true}}) {
    game.Press(step.handler);
    game.Wait(0.3f);  // the battle screen's marks refresh five times a second
    SCOPED_TRACE(step.handler);
    // Some choices reload the battle, closing the panel: the marks as it
    // would show them.
    const auto marked = [&](const char* name) { return game.Object(name).ActiveSelf(); };
    EXPECT_EQ(marked("SEObj"), step.soundOn);
    EXPECT_EQ(marked("SEOffObj"), !step.soundOn);
    EXPECT_EQ(marked("BGMObj"), step.musicOn);
    EXPECT_EQ(marked("BGMOffObj"), !step.musicOn);
  }
}

TEST(Marks, TheStatusButtonIsMarkedWhilePointsWait) {
  {
    GameHarness fresh;
    fresh.EnterBattle();
    EXPECT_FALSE(fresh.Shown("StatusPointsMark")) << "a new player has none";
  }
  GameHarness game;
  game.Save().WriteInt("StatusInt", 25);
  game.EnterBattle();
  EXPECT_TRUE(game.Shown("StatusPointsMark"));
  game.Tap("StatusBtn");
  for (int press = 0; press < 5; ++press) game.Press("StatusSTR");  // five points each
  game.Frame();
  EXPECT_EQ(game.Save().ReadInt("StatusInt", -1), 0);
  EXPECT_FALSE(game.Shown("StatusPointsMark")) << "every point assigned";
}

}  // namespace
