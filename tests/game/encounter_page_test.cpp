// Page 1, the encounter: the fresh battle, the enemy's starting hit points
// and the lines of the encounter.
#include <gtest/gtest.h>

#include <string>

#include "session/StageTables.h"
#include "support/GameHarness.h"

namespace {

using testsupport::GameHarness;

TEST(Encounter, EnemyStartsWithItsStagesHitPoints) {
  struct Case {
    std::int32_t stage;
    double stored;  // the single-precision value, written out exactly
  };
  for (const Case c : {Case{1, 200},
                       Case{2, 10000},
                       Case{3, 50000},
                       Case{4, 100000},
                       Case{5, 1000000},
                       Case{6, 10000000},
                       Case{7, 100000000},
                       Case{8, 1000000000},
                       Case{9, 10000000000},
                       Case{10, 10000000000},
                       Case{11, 20000000000},
                       Case{12, 30000001024},
                       Case{13, 40000000000},
                       Case{14, 49999998976},
                       Case{15, 60000002048},
                       Case{16, 70000001024},
                       Case{17, 80000000000},
                       Case{18, 89999998976},
                       Case{19, 99999997952},
                       Case{20, 999999995904},
                       Case{0, 0},
                       Case{21, 0}}) {
    EXPECT_EQ(static_cast<double>(game::StartingEnemyHP(c.stage)), c.stored) << c.stage;
  }
  // Through the page itself, for the first, a shared and the last stage.
  for (const Case c : {Case{1, 200}, Case{10, 10000000000}, Case{20, 999999995904}}) {
    GameHarness game;
    game.Save().WriteInt("ClearInt", c.stage - 1);
    game.EnterBattle();
    EXPECT_EQ(static_cast<double>(game.State().TekiHP), c.stored) << c.stage;
    EXPECT_EQ(game.Text("TekiHPTxt"), game.App().Engine().Numbers().F0(game.State().TekiHP));
  }
}

TEST(Encounter, EveryVisitStartsTheBattleAfresh) {
  for (const std::int32_t line : {1, 2, 3}) {
    GameHarness game;
    game.Save().WriteInt("ClearInt", 1);  // stage 2: three lines
    game.Save().WriteInt("HP", 37);
    game.Save().WriteInt("STM", 12);
    game.EnterBattle();
    game::SessionState& s = game.State();
    s.Page1TxtInt = line;
    s.SumDamage = 5000.0f;
    s.SkillCoolInt = 3;
    s.Turn = 9;
    s.StmGoF = true;
    s.Page10TxtInt = 2;
    s.TekiHP = 1.0f;
    s.HP = 0;
    s.STM = -4;
    game.ReloadBattle();

    SCOPED_TRACE("line " + std::to_string(line));
    EXPECT_EQ(s.SumDamage, 0.0f);
    EXPECT_EQ(s.SkillCoolInt, 0);
    EXPECT_EQ(s.Turn, 0);
    EXPECT_FALSE(s.StmGoF);
    EXPECT_EQ(s.Page10TxtInt, 1);
    EXPECT_EQ(s.TekiHP, 10000.0f);
    EXPECT_EQ(s.HP, 37);
    EXPECT_EQ(s.STM, 12);
    // Recomputed by the derivation after the page from the zeroed totals.
    EXPECT_EQ(s.TrunLevelInt, 1);
    EXPECT_TRUE(game.Shown("PageObj01"));
  }
}

TEST(Encounter, FreshInstallMeetsStageOneWithFullStatistics) {
  GameHarness game;
  game.EnterBattle();
  const game::SessionState& s = game.State();
  EXPECT_EQ(s.TekiInt, 1);
  EXPECT_EQ(s.TekiHP, 200.0f);
  EXPECT_EQ(s.HP, 10);
  EXPECT_EQ(s.STM, 10);
  EXPECT_EQ(game.Text("MainTxt"), "フロスカ　に遭遇しました。");
}

TEST(Encounter, NoticeNamesTheEnemyInFull) {
  struct Case {
    std::int32_t character;
    const char* japanese;
    const char* english;
  };
  for (const Case& c : {
           Case{1, "フロスカ　に遭遇しました。", "I ran into Frosca."},
           Case{2, "リブレア・ソーン　に\n遭遇しました。", "I ran into Librea Thorn."},
           Case{3, "ヴァシュカ・ロウ　に遭遇しました。", "I ran into Vashka Rowe."},
           Case{4, "ノクティア・ヴァルネス　に\n遭遇しました。", "I ran into Noctia Varnesse."},
           Case{5, "セルフィナ・ヴァルネス　に\n遭遇しました。", "I ran into Selfina Varnesse."},
           Case{6, "マリエル・ドーン　に\n遭遇しました。", "I ran into Mariel Dawn."},
           Case{7, "ケスティ・ミラ　に遭遇しました。", "I ran into Kesty Mira."},
           Case{8, "ユラノ・セイ　に遭遇しました。", "I ran into Yurano Sei."},
           Case{9, "シェルナ　に遭遇しました。", "I ran into Sherna."},
           Case{10, "オルティナ　に遭遇しました。", "I ran into Ortina."},
       }) {
    // The repeat stage s + 10 shows the same notice.
    for (const std::int32_t stage : {c.character, c.character + 10}) {
      GameHarness game;
      game.Save().WriteInt("ClearInt", stage - 1);
      game.EnterBattle();
      EXPECT_EQ(game.Text("MainTxt"), c.japanese) << "stage " << stage;
      EXPECT_EQ(game.Text("MainTxtE"), "") << "the other language is not touched";
      game.State().EigoF = true;
      game.ReloadBattle();
      EXPECT_EQ(game.Text("MainTxtE"), c.english) << "stage " << stage;
      EXPECT_EQ(game.Text("MainTxt"), "");
    }
  }
}

TEST(Encounter, EnemyLinesFollowTheNotice) {
  struct Case {
    std::int32_t stage;
    std::int32_t line;
    bool english;
    const char* text;  // nullptr: the slot does not exist and the scene's text stays
  };
  for (const Case& c : {
           Case{1, 2, false, "「じゃじゃーん！強敵参上！\nここは絶対に通さないんだから～！」"},
           Case{11, 2, true, "Jajan! A strong enemy is coming! I will never let you through here!"},
           Case{4, 2, false,
                "「人間ってやっぱり使えないのね。\nこんな娘一人捕まえられないなんて」"},
           Case{14, 2, true,
                "Human beings can't be used after all. I can't catch such a girl alone."},
           Case{1, 3, false, nullptr},
           Case{7, 3, true, nullptr},
           Case{2, 4, false, nullptr},
       }) {
    GameHarness game;
    game.Save().WriteInt("ClearInt", c.stage - 1);
    game.EnterBattle();
    game.State().Page1TxtInt = c.line;
    game.State().EigoF = c.english;
    game.ReloadBattle();
    const std::string shown = game.Text(c.english ? "MainTxtE" : "MainTxt");
    EXPECT_EQ(shown, c.text ? c.text : "") << "stage " << c.stage << " line " << c.line;
  }
}

TEST(Encounter, FirstVisitAfterABattleShowsTheNotice) {
  GameHarness game;
  game.EnterBattle();
  game.State().Page1TxtInt = 0;  // as the command page of the last battle left it
  game.ReloadBattle();
  EXPECT_EQ(game.State().Page1TxtInt, 1);
  EXPECT_EQ(game.Text("MainTxt"), "フロスカ　に遭遇しました。");
}

TEST(Encounter, LostBattleRestartsTheSameStageInFull) {
  GameHarness game;
  game.Save().WriteInt("ClearInt", 2);
  game.EnterBattle();
  game::SessionState& s = game.State();
  s.PageInt = 9;
  s.HP = 0;
  s.TekiHP = 123.0f;
  game.Press("Page1Go");
  EXPECT_EQ(s.PageInt, 1);
  EXPECT_EQ(s.TekiInt, 3);
  EXPECT_EQ(s.HP, 10);
  EXPECT_EQ(s.STM, 10);
  EXPECT_EQ(s.TekiHP, 50000.0f);
}

}  // namespace
