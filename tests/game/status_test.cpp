// The status derivation that runs at every start of the battle scene, as the
// scene shows it; its arithmetic is tested over the rules alone
// (tests/rules/status_rules_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "session/StageTables.h"
#include "support/GameHarness.h"

namespace {

using testsupport::GameHarness;

TEST(Status, FreshInstallFightsStageOneWithDefaultStatistics) {
  GameHarness game;
  game.EnterBattle();
  const game::SessionState& s = game.State();
  EXPECT_EQ(s.TekiInt, 1);
  EXPECT_EQ(s.STR, 10);
  EXPECT_EQ(s.AGI, 10);
  EXPECT_EQ(s.LUC, 10);
  EXPECT_EQ(s.Lv, 1);
  EXPECT_EQ(s.StatusTimes, 5);
  EXPECT_EQ(s.StatusInt, 0);
  EXPECT_FALSE(s.StReset);
  EXPECT_EQ(game.Text("LvTxt"), "Lv.1");
}

TEST(Status, ClampsKeepBattleValuesFromGoingNegative) {
  GameHarness game;
  game.EnterBattle();
  game.State().PageInt = 11;  // the status page carries out nothing of its own
  game.State().HP = -3;
  game.State().STM = -1;
  game.State().TekiHP = -0.5f;
  game.ReloadBattle();
  EXPECT_EQ(game.State().HP, 0);
  EXPECT_EQ(game.State().STM, 0);
  EXPECT_EQ(game.State().TekiHP, 0.0f);
  EXPECT_FALSE(game.Shown("Zibun01"));
  EXPECT_TRUE(game.Shown("Zibun02"));
}

TEST(Status, EnemyPictureFollowsHitPointsAndPage) {
  struct Case {
    std::int32_t cleared;
    float tekiHP;
    std::int32_t page;
    const char* body;
    const char* face;
  };
  // Page 11 carries out nothing, so the hit points stay as set; the attack
  // page shows the hit face and leaves a huge enemy strong.
  for (const Case& c :
       {Case{0, 100.0f, 11, "Kyara11", "Kao11"}, Case{0, 99.5f, 11, "Kyara12", "Kao11"},
        Case{0, 1.0f, 11, "Kyara12", "Kao11"}, Case{0, 0.5f, 11, "Kyara13", "Kao11"},
        Case{0, 1e9f, 3, "Kyara11", "Kao12"}, Case{11, 15e9f, 11, "Kyara21", "Kao21"},
        Case{11, 14.9e9f, 11, "Kyara22", "Kao21"}, Case{19, 5e11f, 11, "Kyara101", "Kao101"}}) {
    GameHarness game;
    game.Save().WriteInt("ClearInt", c.cleared);
    game.EnterBattle();
    game.State().TekiHP = c.tekiHP;
    game.State().PageInt = c.page;
    game.ReloadBattle();
    const std::int32_t character = game::CharacterOfStage(c.cleared + 1);
    int shownBodies = 0;
    for (int v = 1; v <= 3; ++v)
      shownBodies += game.Shown("Kyara" + std::to_string(character) + std::to_string(v));
    EXPECT_EQ(shownBodies, 1);
    EXPECT_TRUE(game.Shown(c.body)) << c.body << " at " << c.tekiHP;
    EXPECT_TRUE(game.Shown(c.face)) << c.face << " on page " << c.page;
  }
}

TEST(Status, EnemyNameFollowsTheLanguage) {
  GameHarness game;
  game.Save().WriteInt("ClearInt", 13);  // stage 14: character 4
  game.EnterBattle();
  EXPECT_EQ(game.State().KyaraName, "ノクティア");
  game.State().EigoF = true;
  game.ReloadBattle();
  EXPECT_EQ(game.State().KyaraName, "Noctia");
}

TEST(Status, LevelUpLabelTexts) {
  struct Case {
    bool english;
    float sumDamage;
    std::int32_t turn;
    const char* text;
  };
  for (const Case& c : {
           Case{true, 12345.0f, 7, "12345Damage+7Turn\nEnd：5 Level UP"},
           Case{false, 12345.0f, 7, "12345ダメ+7ターン\n終了後：5 Level UP"},
           Case{false, 1000.0f, 0, "1000ダメ+0ターン\n終了後：1 Level UP"},
           Case{false, 999.0f, 4, "999ダメージ+4ターン\n終了後：2 Level UP"},
           Case{false, 0.0f, 0, "0ダメージ+0ターン\n終了後：1 Level UP"},
           Case{true, 12345678.0f, 80, "1.234568E+07Damage+80Turn\nEnd：18 Level UP"},
           Case{true, 27.5f, 1, "27.5Damage+1Turn\nEnd：1 Level UP"},
       }) {
    GameHarness game;
    game.EnterBattle();
    game.State().PageInt = 11;
    game.State().EigoF = c.english;
    game.State().SumDamage = c.sumDamage;
    game.State().Turn = c.turn;
    game.State().TekiHP = 12345678.0f;
    game.ReloadBattle();
    EXPECT_EQ(game.Text("GameOverLevelUpTxt"), c.text);
  }
}

TEST(Status, EnemyHitPointsLabelShowsSevenSignificantDigits) {
  GameHarness game;
  game.EnterBattle();
  game.State().PageInt = 11;
  game.State().TekiHP = 12345678.0f;
  game.ReloadBattle();
  EXPECT_EQ(game.Text("TekiHPTxt"), "12345680");
}

TEST(StageTables, TurnLevelTerms) {
  struct Case {
    float sumDamage;
    std::int32_t turn;
    std::int32_t level;
  };
  for (const Case c : {Case{0, 0, 1}, Case{1000, 3, 1}, Case{1001, 4, 3}, Case{5e8f, 76, 20},
                       Case{5.0001e8f, 10, 15}, Case{5e10f, 50, 26}, Case{5.1e10f, 51, 29}}) {
    EXPECT_EQ(game::DamageLevelTerm(c.sumDamage) + game::TurnLevelTerm(c.turn), c.level)
        << c.sumDamage << " damage, " << c.turn << " turns";
  }
  // The thresholds are the nearest floats to the round numbers.
  EXPECT_EQ(game::StrongPictureThreshold(12), 15000000512.0f);
  EXPECT_EQ(game::StrongPictureThreshold(20), 499999997952.0f);
}

}  // namespace
