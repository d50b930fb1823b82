// The status screen: spending points, the step size and the one-time reset.
#include <gtest/gtest.h>

#include <string>

#include "platform/storage/SaveStore.h"
#include "support/GameHarness.h"

namespace {

using testsupport::GameHarness;

// A battle scene on the status page with the given points and step size in
// the save, and the screen opened through its button.
void OpenStatusScreen(GameHarness& game, std::int32_t points, std::int32_t step) {
  game.Save().WriteInt("StatusInt", points);
  game.Save().WriteInt("StatusTimes", step);
  game.Save().Flush();
  game.State().PageInt = 11;
  game.EnterBattle();
  ASSERT_TRUE(game.Tap("StatusBtn"));
  ASSERT_TRUE(game.Shown("StatusObj"));
}

// What a later launch would read, straight from the files on disk.
platform::SaveStore Reopened(GameHarness& game) {
  game.Save().WaitForFlushes();
  return platform::SaveStore(game.DataDir());
}

TEST(StatusScreen, AssignmentSpendsOneWholeStepOrNothing) {
  struct Case {
    const char* button;
    const char* key;
    std::int32_t points;
    std::int32_t step;
    std::int32_t statistic;  // the key's value afterwards
    std::int32_t left;       // StatusInt afterwards
  };
  for (const Case& c : {
           Case{"StatusHPBtn", "HP", 5, 5, 15, 0},
           Case{"StatusSTMBtn", "STM", 12, 5, 15, 7},
           Case{"StatusSTRBtn", "STR", 50, 50, 60, 0},
           Case{"StatusAGIBtn", "AGI", 1000, 500, 510, 500},
           Case{"StatusLUCBtn", "LUC", 5, 5, 15, 0},
           // Too few points for the step: nothing moves.
           Case{"StatusHPBtn", "HP", 4, 5, 10, 4},
           Case{"StatusSTRBtn", "STR", 49, 50, 10, 49},
           Case{"StatusLUCBtn", "LUC", 499, 500, 10, 499},
           // A step size the screen never offers: nothing moves.
           Case{"StatusAGIBtn", "AGI", 100, 7, 10, 100},
           Case{"StatusSTMBtn", "STM", 100, 0, 10, 100},
       }) {
    SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.points) + " points, step " +
                 std::to_string(c.step));
    GameHarness game;
    OpenStatusScreen(game, c.points, c.step);
    game.Tap(c.button);

    EXPECT_EQ(game.State().StatusInt, c.left);
    platform::SaveStore disk = Reopened(game);
    EXPECT_EQ(disk.ReadInt(c.key, 10), c.statistic) << "flushed at once";
    EXPECT_EQ(disk.ReadInt("StatusInt", 0), c.left);
    // The session copies follow their keys; HP and STM stay the fight's own.
    const game::SessionState& s = game.State();
    EXPECT_EQ(s.STR, disk.ReadInt("STR", 10));
    EXPECT_EQ(s.AGI, disk.ReadInt("AGI", 10));
    EXPECT_EQ(s.LUC, disk.ReadInt("LUC", 10));
    EXPECT_EQ(s.HP, 10);
    EXPECT_EQ(s.STM, 10);
  }
}

TEST(StatusScreen, RefusedPressWritesNothing) {
  GameHarness game;
  OpenStatusScreen(game, 4, 5);
  const std::string before = game.Save().Dump().dump();
  for (const char* button :
       {"StatusHPBtn", "StatusSTMBtn", "StatusSTRBtn", "StatusAGIBtn", "StatusLUCBtn"})
    game.Tap(button);
  EXPECT_EQ(game.Save().Dump().dump(), before);
}

TEST(StatusScreen, SmallerStepSpendsWhatALargerOneCannot) {
  GameHarness game;
  OpenStatusScreen(game, 49, 5);
  game.Tap("StatusTimes50Btn");
  game.Tap("StatusSTRBtn");
  EXPECT_EQ(game.State().StatusInt, 49);

  game.Tap("StatusTimes5Btn");
  for (int i = 0; i < 10; ++i) game.Tap("StatusSTRBtn");  // the tenth finds 4 points
  EXPECT_EQ(game.State().STR, 55);
  EXPECT_EQ(game.State().StatusInt, 4);
  EXPECT_EQ(game.Text("STRTxt2"), "STR:55");
  EXPECT_EQ(game.Text("StatusTxt"), "ステータスポイント：残り4P");
}

TEST(StatusScreen, StepButtonSavesTheStepAndMovesTheMark) {
  struct Case {
    const char* button;
    std::int32_t step;
    const char* mark;
  };
  for (const Case& c :
       {Case{"StatusTimes5Btn", 5, "StatusT5"}, Case{"StatusTimes50Btn", 50, "StatusT50"},
        Case{"StatusTimes500Btn", 500, "StatusT500"}}) {
    SCOPED_TRACE(c.button);
    GameHarness game;
    OpenStatusScreen(game, 0, c.step == 5 ? 500 : 5);
    game.Tap(c.button);
    EXPECT_EQ(game.State().StatusTimes, c.step);
    EXPECT_EQ(Reopened(game).ReadInt("StatusTimes", 5), c.step);
    for (const char* mark : {"StatusT5", "StatusT50", "StatusT500"})
      EXPECT_EQ(game.Shown(mark), std::string(mark) == c.mark) << mark;
  }
}

TEST(StatusScreen, HitPointsRiseInTheSaveButNotInTheFight) {
  GameHarness game;
  OpenStatusScreen(game, 10, 5);
  game.State().HP = 3;  // hurt in the fight going on
  game.Tap("StatusHPBtn");
  game.Tap("StatusSTMBtn");
  EXPECT_EQ(game.Text("HPTxt2"), "HP:15");
  EXPECT_EQ(game.Text("STMTxt2"), "STM:15");
  EXPECT_EQ(game.State().HP, 3);
  EXPECT_EQ(game.State().STM, 10);
  EXPECT_EQ(game.Text("HPTxt"), "3");
  EXPECT_EQ(game.Text("STMTxt"), "STM：10");
}

TEST(StatusScreen, ResetCountsItsPressesOnTheLabel) {
  GameHarness game;
  OpenStatusScreen(game, 0, 5);
  EXPECT_EQ(game.Text("StResetTxt"), "ステ振り直し\n（1度のみ 0/5）");
  for (int press = 1; press <= 4; ++press) {
    game.Tap("StResetObj");
    EXPECT_EQ(game.Text("StResetTxt"), "ステ振り直し\n（1度のみ " + std::to_string(press) + "/5）");
  }
  EXPECT_FALSE(game.State().StReset);
}

TEST(StatusScreen, ResetCountIsLostWhenTheScreenIsLeft) {
  GameHarness game;
  game.Save().WriteInt("Lv", 3);
  OpenStatusScreen(game, 0, 5);
  for (int i = 0; i < 4; ++i) game.Tap("StResetObj");

  // Back to the battle and in again: the count starts over.
  game.Tap("StatusBackBtn");
  ASSERT_TRUE(game.Tap("StatusBtn"));
  EXPECT_EQ(game.State().StResetInt, 0);
  EXPECT_EQ(game.Text("StResetTxt"), "ステ振り直し\n（1度のみ 0/5）");
  for (int i = 0; i < 4; ++i) game.Tap("StResetObj");
  EXPECT_FALSE(game.State().StReset);
  EXPECT_EQ(game.State().StatusInt, 0);

  game.Tap("StResetObj");
  EXPECT_TRUE(game.State().StReset);
  EXPECT_EQ(game.State().StatusInt, 15);
}

TEST(StatusScreen, FifthPressHandsBackEveryPointOfTheLevelForGood) {
  GameHarness game;
  platform::SaveStore& save = game.Save();
  save.WriteInt("Lv", 7);
  save.WriteInt("ClearInt", 3);
  for (const char* key : {"HP", "STM", "STR", "AGI", "LUC"}) save.WriteInt(key, 40);
  OpenStatusScreen(game, 2, 50);
  game.State().HP = 25;
  game.State().STM = 0;

  for (int i = 0; i < 5; ++i) game.Tap("StResetObj");

  const game::SessionState& s = game.State();
  EXPECT_TRUE(s.StReset);
  for (std::int32_t value : {s.HP, s.STM, s.STR, s.AGI, s.LUC}) EXPECT_EQ(value, 10);
  EXPECT_EQ(s.StatusInt, 35);
  EXPECT_FALSE(game.Shown("StResetObj"));
  {
    platform::SaveStore disk = Reopened(game);
    for (const char* key : {"HP", "STM", "STR", "AGI", "LUC"})
      EXPECT_EQ(disk.ReadInt(key, 0), 10) << key;
    EXPECT_EQ(disk.ReadInt("StatusInt", 0), 35);
    EXPECT_TRUE(disk.ReadFlag("StReset", false));
    // What the reset leaves alone.
    EXPECT_EQ(disk.ReadInt("Lv", 0), 7);
    EXPECT_EQ(disk.ReadInt("StatusTimes", 0), 50);
    EXPECT_EQ(disk.ReadInt("ClearInt", 0), 3);
  }

  // A new process reads the used reset from the save: the button stays gone.
  game.State() = game::SessionState{};
  game.State().PageInt = 11;
  game.ReloadBattle();
  ASSERT_TRUE(game.Tap("StatusBtn"));
  EXPECT_FALSE(game.Shown("StResetObj"));
  EXPECT_FALSE(game.Tap("StResetObj"));
}

TEST(StatusScreen, ResetAtTheFirstLevelLeavesFivePoints) {
  GameHarness game;
  OpenStatusScreen(game, 0, 5);
  for (int i = 0; i < 5; ++i) game.Tap("StResetObj");
  EXPECT_EQ(game.State().StatusInt, 5);
  EXPECT_EQ(game.Text("StatusTxt"), "ステータスポイント：残り5P");
}

}  // namespace
