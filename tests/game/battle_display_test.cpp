// The battle display: the timed effects of the pages and the labels it
// rewrites every frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/TextFader.h"
#include "presentation/TextFaderE.h"
#include "support/GameHarness.h"

namespace {

using testsupport::GameHarness;

// A frame length that float counts down exactly, so phase ends are plain.
constexpr float Tick = 1.0f / 64.0f;

// The battle scene standing on the status page, where no page logic runs;
// a test then names the page whose effect the display should play. The
// timers are still those of a fresh scene.
void StandOnStatusPage(GameHarness& game) {
  game.State().PageInt = 11;
  game.EnterBattle();
}

// Whether the object is shown after each of `count` frames.
std::vector<bool> Watch(GameHarness& game, const std::string& name, int count, float dt = Tick) {
  std::vector<bool> seen;
  for (int i = 0; i < count; ++i) {
    game.Frame(dt);
    seen.push_back(game.Object(name).ActiveSelf());
  }
  return seen;
}

std::vector<bool> Phases(std::initializer_list<std::pair<bool, int>> runs) {
  std::vector<bool> frames;
  for (auto [on, count] : runs) frames.insert(frames.end(), count, on);
  return frames;
}

TEST(BattleDisplay, BlowFlashesOnOffOnThenStaysOff) {
  // 0.08 s on, 0.1 s off, 0.08 s on, at 1/64 s a frame; each timer is tested
  // before it counts down, so a phase takes the frame that crosses zero too.
  const std::vector<bool> flash = Phases({{true, 6}, {false, 7}, {true, 6}, {false, 12}});
  struct Case {
    std::int32_t page;
    bool evaded;
    const char* overlay;
  };
  for (const Case& c : {Case{3, true, "Kuro"}, Case{4, false, "Kuro"}, Case{8, false, "Kuro2"}}) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    GameHarness game;
    StandOnStatusPage(game);
    game.State().KaihiBool = c.evaded;
    game.State().PageInt = c.page;
    EXPECT_EQ(Watch(game, c.overlay, static_cast<int>(flash.size())), flash);
  }
}

TEST(BattleDisplay, EvadedBlowLeavesTheOverlayAsItWas) {
  for (bool sceneState : {false, true}) {
    GameHarness game;
    StandOnStatusPage(game);
    game.Object("Kuro2").SetActive(sceneState);
    game.State().KaihiBool = true;
    game.State().PageInt = 8;
    EXPECT_EQ(Watch(game, "Kuro2", 40), std::vector<bool>(40, sceneState));
  }
}

TEST(BattleDisplay, LongFirstFrameOfAnAttackStillFlashes) {
  GameHarness game;
  game.EnterBattle();
  game.State().PageInt = 3;
  game.App().Engine().Scenes().LoadScene("Main");
  game.Frame(0.1f);  // the page starts and runs its first frame, longer than 0.08 s
  EXPECT_TRUE(game.Shown("Kuro"));
  game.Frame(Tick);
  EXPECT_FALSE(game.Shown("Kuro"));
}

TEST(BattleDisplay, ContinueControlWaitsOnTheFirstLineAndAtTheEnd) {
  struct Case {
    std::int32_t page;
    std::int32_t line;
    int hiddenFrames;  // then shown for good
  };
  // 0.4 s at the first encounter line, 1 s after a battle's end.
  for (const Case& c : {Case{1, 1, 25}, Case{9, 1, 63}, Case{9, 0, 63}}) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    GameHarness game;
    StandOnStatusPage(game);
    game.State().PageInt = c.page;
    game.State().Page1TxtInt = c.line;
    const std::vector<bool> expected = Phases({{false, c.hiddenFrames}, {true, 20}});
    EXPECT_EQ(Watch(game, "BTN", static_cast<int>(expected.size())), expected);
  }
}

TEST(BattleDisplay, LaterEncounterLinesLeaveTheContinueControlAlone) {
  for (std::int32_t line : {0, 2, 3}) {
    for (bool sceneState : {false, true}) {
      GameHarness game;
      StandOnStatusPage(game);
      game.Object("BTN").SetActive(sceneState);
      game.State().PageInt = 1;
      game.State().Page1TxtInt = line;
      EXPECT_EQ(Watch(game, "BTN", 30), std::vector<bool>(30, sceneState)) << "line " << line;
    }
  }
}

// The arrow waits for the fader of the shown message; the other language's
// label stays empty and its fader says nothing about the message.
TEST(BattleDisplay, ArrowComesUpOnceTheShownMessageHasFadedIn) {
  for (bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Japanese");
    GameHarness game;
    game.State().EigoF = english;
    StandOnStatusPage(game);
    platform::Component* shown =
        english ? static_cast<platform::Component*>(
                      game.Object("MainTxtE").GetComponent<presentation::TextFaderE>())
                : game.Object("MainTxt").GetComponent<presentation::TextFader>();
    platform::Component* other =
        english ? static_cast<platform::Component*>(
                      game.Object("MainTxt").GetComponent<presentation::TextFader>())
                : game.Object("MainTxtE").GetComponent<presentation::TextFaderE>();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(other, nullptr);
    shown->SetEnabled(true);
    other->SetEnabled(false);
    game.Frame();
    EXPECT_FALSE(game.Object("Yazirushi").ActiveSelf()) << "the other fader is done";
    shown->SetEnabled(false);
    other->SetEnabled(true);
    game.Frame();
    EXPECT_TRUE(game.Object("Yazirushi").ActiveSelf());
    // The display only ever brings the arrow up.
    shown->SetEnabled(true);
    game.Frame();
    EXPECT_TRUE(game.Object("Yazirushi").ActiveSelf());
  }
}

TEST(BattleDisplay, LabelsShowTheStateOfThisFrame) {
  struct Case {
    bool english;
    const char* points;
    const char* reset;
  };
  for (const Case& c :
       {Case{false, "ステータスポイント：残り35P", "ステ振り直し\n（1度のみ 2/5）"},
        Case{true, "Status point：Remain35P", "Status reshuffle\n（Only once 2/5）"}}) {
    SCOPED_TRACE(c.english ? "English" : "Japanese");
    GameHarness game;
    game.State().EigoF = c.english;
    StandOnStatusPage(game);
    game::SessionState& s = game.State();
    game.Save().WriteInt("HP", 120);
    game.Save().WriteInt("STM", 45);
    s.HP = 7;
    s.STM = 0;
    s.STR = 12;
    s.AGI = 10;
    s.AGIKaihi = 40.0f;  // the evade command with a multiplier of 4
    s.LUC = 11;
    s.Lv = 7;
    s.StatusInt = 35;
    s.StResetInt = 2;
    game.Frame();

    EXPECT_EQ(game.Text("HPTxt"), "7");
    EXPECT_EQ(game.Text("STMTxt"), "STM：0");
    EXPECT_EQ(game.Text("STRTxt"), "STR：12");
    EXPECT_EQ(game.Text("AGITxt"), "AGI：50");
    EXPECT_EQ(game.Text("LUCTxt"), "LUC：11");
    EXPECT_EQ(game.Text("HPTxt2"), "HP:120");
    EXPECT_EQ(game.Text("STMTxt2"), "STM:45");
    EXPECT_EQ(game.Text("STRTxt2"), "STR:12");
    EXPECT_EQ(game.Text("AGITxt2"), "AGI:10");
    EXPECT_EQ(game.Text("LUCTxt2"), "LUC:11");
    EXPECT_EQ(game.Text("LvTxt2"), "Lv.7");
    EXPECT_EQ(game.Text("StatusTxt"), c.points);
    EXPECT_EQ(game.Text("StResetTxt"), c.reset);
  }
}

TEST(BattleDisplay, AgilityIsASinglePrecisionSumWithSevenDigits) {
  struct Case {
    float bonus;
    std::int32_t agi;
    const char* label;
  };
  for (const Case& c : {Case{0.0f, 10, "AGI：10"}, Case{12345678.0f, 10, "AGI：12345690"},
                        Case{2.5f, 10, "AGI：13"}, Case{0.4f, 0, "AGI：0"},
                        // The sum rounds in single precision before it is shown.
                        Case{16777216.0f, 9, "AGI：16777220"}, Case{0.0f, 10, "AGI：10"}}) {
    GameHarness game;
    StandOnStatusPage(game);
    game.State().AGIKaihi = c.bonus;
    game.State().AGI = c.agi;
    game.Frame();
    EXPECT_EQ(game.Text("AGITxt"), c.label) << c.bonus << " + " << c.agi;
  }
}

TEST(BattleDisplay, AgilityLabelFollowsEveryChange) {
  GameHarness game;
  StandOnStatusPage(game);
  for (float bonus : {40.0f, 0.0f, 40.0f, 90.0f}) {
    game.State().AGIKaihi = bonus;
    game.Frame();
    EXPECT_EQ(game.Text("AGITxt"), "AGI：" + std::to_string(static_cast<int>(bonus) + 10));
  }
}

TEST(BattleDisplay, MarksFollowTheStepAndTheToggles) {
  struct Case {
    std::int32_t step;
    bool se;
    bool bgm;
  };
  for (const Case& c : {Case{5, true, true}, Case{50, false, true}, Case{500, true, false},
                        Case{7, false, false}}) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    GameHarness game;
    StandOnStatusPage(game);
    game.State().StatusTimes = c.step;
    game.State().SEF = c.se;
    game.State().BGMF = c.bgm;
    game.Frame();
    EXPECT_EQ(game.Object("StatusT5").ActiveSelf(), c.step == 5);
    EXPECT_EQ(game.Object("StatusT50").ActiveSelf(), c.step == 50);
    EXPECT_EQ(game.Object("StatusT500").ActiveSelf(), c.step == 500);
    EXPECT_EQ(game.Object("SEObj").ActiveSelf(), c.se);
    EXPECT_EQ(game.Object("BGMObj").ActiveSelf(), c.bgm);
  }
}

TEST(BattleDisplay, UsedResetHidesItsButton) {
  GameHarness game;
  StandOnStatusPage(game);
  game.Object("StResetObj").SetActive(false);
  game.Frame();
  EXPECT_TRUE(game.Object("StResetObj").ActiveSelf()) << "shown while the reset is unused";
  game.State().StReset = true;
  game.Frame();
  EXPECT_FALSE(game.Object("StResetObj").ActiveSelf());
}

}  // namespace
