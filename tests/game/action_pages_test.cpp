// Pages 2 to 7: the command page, the attack and the skill with their
// critical hits, the two stances and the page without stamina. The pages
// are run on their own on a loaded battle scene, with the dice pinned.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "support/GameHarness.h"
#include "support/SeedFor.h"

namespace {

using testsupport::GameHarness;

// A battle on its command page against the stage after `cleared`.
void EnterCommandPage(GameHarness& game, std::int32_t cleared = 0) {
  game.Save().WriteInt("ClearInt", cleared);
  game.EnterBattle();
  game.State().PageInt = 2;
}

// Costs past the 32-bit range stop at its ends.
std::int32_t Clamped(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The next roll of 1..99, the first draw of the attack and skill pages.
void PinCriticalRoll(GameHarness& game, std::int32_t roll) {
  testsupport::SeedFor(game.Rand(),
                       [roll](platform::Random& r) { return r.Range(1, 100) == roll; });
}

TEST(ActionPages, StaminaCostGrowsWithTurnAndStage) {
  struct Case {
    std::int32_t turn;
    std::int32_t stage;
    std::int32_t stmTurn;
  };
  for (const Case c : {Case{1, 1, 1}, Case{5, 12, 60}, Case{3, 12, 36}, Case{4, 10, 40},
                       Case{0, 20, 0}, Case{INT32_MAX, 20, INT32_MAX}}) {
    GameHarness game;
    EnterCommandPage(game, c.stage - 1);
    game::SessionState& s = game.State();
    game::Main& battle = game.Battle();
    s.Turn = c.turn;
    s.STM = 1000;
    battle.Page3();
    EXPECT_EQ(battle.StmTurn, c.stmTurn) << "turn " << c.turn << ", stage " << c.stage;
    EXPECT_EQ(s.STM, Clamped(1000LL - c.stmTurn)) << "the attack costs StmTurn";
    s.STM = 1000;
    battle.Page4();
    EXPECT_EQ(s.STM, Clamped(1000LL - Clamped(3LL * c.stmTurn))) << "the skill three times";
  }
}

TEST(ActionPages, CriticalHitsDependOnLuck) {
  struct Case {
    int page;
    std::int32_t luc;
    std::int32_t roll;
    float base;
    float dealt;
  };
  for (const Case c : {
           Case{3, 10, 10, 12.0f, 24.0f},  // LUC 10 doubles on 1..10
           Case{3, 10, 11, 12.0f, 12.0f},  // 11 is no longer critical
           Case{3, 0, 1, 12.0f, 12.0f},    // LUC 0: never
           // LUC 99: always, by 99 x 0.1 + 1 in single precision (10.900001).
           Case{3, 99, 99, 10.0f, 109.00000762939453f},
           Case{4, 20, 50, 12.0f, 36.0f},   // the skill triples
           Case{4, 20, 20, 12.0f, 108.0f},  // and a critical comes on top
           Case{3, 15, 3, 11.0f, 27.5f},    // factor 2.5, kept exact
       }) {
    GameHarness game;
    EnterCommandPage(game);
    game::SessionState& s = game.State();
    s.LUC = c.luc;
    s.DamageInt = c.base;
    s.TekiHP = 200.0f;
    s.SumDamage = 1.0f;
    PinCriticalRoll(game, c.roll);
    c.page == 3 ? game.Battle().Page3() : game.Battle().Page4();
    SCOPED_TRACE("page " + std::to_string(c.page) + ", LUC " + std::to_string(c.luc) + ", roll " +
                 std::to_string(c.roll));
    EXPECT_EQ(s.DamageInt, c.dealt);
    EXPECT_EQ(s.TekiHP, 200.0f - c.dealt);
    EXPECT_EQ(s.SumDamage, 1.0f + c.dealt);
  }
}

TEST(ActionPages, MessagesOfTheAttackAndTheSkill) {
  struct Case {
    int page;
    bool critical;
    bool english;
    const char* text;
  };
  // Base damage 11 with LUC 15: a critical deals 27.5, shown rounded as 28.
  for (
      const Case& c : {
          Case{3, false, false, "ミオナは、フロスカに攻撃をした。\nそして、11のダメージを与えた。"},
          Case{
              3, true, false,
              "ミオナは、フロスカに攻撃をした。\nクリティカル！！\nそして、28のダメージを与えた。"},
          Case{3, false, true, "Miona attacked Frosca.\nAnd She inflicted 11 damage."},
          Case{3, true, true, "Miona attacked Frosca.\nCritical!!\nAnd She inflicted 28 damage."},
          Case{4, false, false, "スペルカード　光符「星環の檻」\nそして、33のダメージを与えた。"},
          Case{4, true, false,
               "スペルカード　光符「星環の檻」\nクリティカル！！そして、83のダメージを与えた。"},
          Case{4, false, true, "Spellcard Light sign Star Ring Cage\nAnd She inflicted 33 damage."},
          Case{4, true, true,
               "Spellcard Light sign Star Ring Cage\nCritical!!And She inflicted 83 damage."},
      }) {
    GameHarness game;
    EnterCommandPage(game);
    game::SessionState& s = game.State();
    s.EigoF = c.english;
    s.KyaraName = c.english ? "Frosca" : "フロスカ";
    s.LUC = 15;
    s.DamageInt = 11.0f;
    PinCriticalRoll(game, c.critical ? 15 : 16);
    const std::string other = game.Text(c.english ? "MainTxt" : "MainTxtE");
    c.page == 3 ? game.Battle().Page3() : game.Battle().Page4();
    EXPECT_EQ(game.Text(c.english ? "MainTxtE" : "MainTxt"), c.text);
    EXPECT_EQ(game.Text(c.english ? "MainTxt" : "MainTxtE"), other) << "not touched";
    EXPECT_TRUE(game.Shown("PageObj01"));
  }
}

TEST(ActionPages, AttackAndSkillPlayTheirEffectsWhileEffectsAreOn) {
  struct Case {
    int page;
    bool sef;
    const char* effect;
  };
  for (const Case& c :
       {Case{3, true, "SE2"}, Case{3, false, "SE2"}, Case{4, true, "SE6"}, Case{4, false, "SE6"}}) {
    GameHarness game;
    EnterCommandPage(game);
    game.State().SEF = c.sef;
    c.page == 3 ? game.Battle().Page3() : game.Battle().Page4();
    EXPECT_EQ(game.Shown(c.effect), c.sef) << c.effect;
  }
}

// The caption counts the cool-down, and the button looks switched off
// while it runs.
TEST(ActionPages, SkillButtonShowsTheCoolDown) {
  struct Case {
    std::int32_t cool;
    bool english;
    const char* caption;
  };
  for (const Case& c : {Case{0, true, "SKILL"}, Case{0, false, "ス　キ　ル"},
                        Case{-2, true, "SKILL"}, Case{2, true, "COOL TIME2"},
                        Case{2, false, "クールタイム 2"}, Case{4, false, "クールタイム 4"}}) {
    GameHarness game;
    EnterCommandPage(game);
    game.State().SkillCoolInt = c.cool;
    game.State().EigoF = c.english;
    game.ReloadBattle();
    EXPECT_EQ(game.Text("SkillCoolTxt"), c.caption) << c.cool;
    EXPECT_EQ(game.Shown("SkillCoolCover"), c.cool > 0) << c.cool;
  }
}

TEST(ActionPages, CommandPageCountsTheTurnAndEndsTheStances) {
  GameHarness game;
  EnterCommandPage(game);
  game::SessionState& s = game.State();
  s.Turn = 4;
  s.AGIKaihi = 40.0f;
  s.AGIKaihiRansu = 4;
  s.DefenceRansu = 3;
  game.ReloadBattle();
  EXPECT_EQ(s.Turn, 5);
  EXPECT_EQ(s.AGIKaihi, 0.0f);
  EXPECT_EQ(s.AGIKaihiRansu, 1);
  EXPECT_EQ(s.DefenceRansu, 1);
  EXPECT_TRUE(game.Shown("PageObj02"));
  EXPECT_FALSE(game.Shown("PageObj01"));
  EXPECT_FALSE(game.Object("BTN").ActiveSelf()) << "a command must be chosen";
}

TEST(ActionPages, StancesDrawTheirMultipliers) {
  GameHarness game;
  EnterCommandPage(game);
  game::SessionState& s = game.State();
  std::set<float> evasionBonus;
  std::set<std::int32_t> divisors;
  for (int i = 0; i < 300; ++i) {
    s.AGI = 10;
    game.Battle().Page5();
    evasionBonus.insert(s.AGIKaihi);
    EXPECT_EQ(s.AGIKaihi, static_cast<float>(10 * s.AGIKaihiRansu));
    game.Battle().Page6();
    divisors.insert(s.DefenceRansu);
  }
  EXPECT_EQ(evasionBonus, (std::set<float>{10, 20, 30, 40, 50}));
  EXPECT_EQ(divisors, (std::set<std::int32_t>{2, 3, 4, 5}));
}

TEST(ActionPages, StanceAndNoStaminaMessages) {
  struct Case {
    int page;
    bool english;
    const char* text;
  };
  for (const Case& c :
       {Case{5, false, "ミオナは、回避に集中した。"},
        Case{5, true, "Miona concentrated on evasion."},
        Case{6, false, "ミオナは、防御に集中した。"},
        Case{6, true, "Miona concentrated on defending."},
        Case{7, false, "ミオナは、スタミナがない。"}, Case{7, true, "Miona has no stamina."}}) {
    GameHarness game;
    EnterCommandPage(game);
    game.State().EigoF = c.english;
    game.State().PageInt = c.page;
    game.ReloadBattle();
    EXPECT_EQ(game.Text(c.english ? "MainTxtE" : "MainTxt"), c.text);
    EXPECT_TRUE(game.Shown("PageObj01"));
  }
}

TEST(ActionPages, NoStaminaPageChangesNothing) {
  GameHarness game;
  EnterCommandPage(game);
  game::SessionState& s = game.State();
  s.STM = 0;
  s.TekiHP = 150.0f;
  s.SumDamage = 50.0f;
  s.PageInt = 7;
  game.ReloadBattle();
  EXPECT_EQ(s.STM, 0);
  EXPECT_EQ(s.TekiHP, 150.0f);
  EXPECT_EQ(s.SumDamage, 50.0f);
}

TEST(ActionPages, HugeHitPointsSwallowASmallHit) {
  GameHarness game;
  EnterCommandPage(game, 19);
  game::SessionState& s = game.State();
  ASSERT_EQ(s.TekiHP, 999999995904.0f);
  s.LUC = 0;
  s.DamageInt = 12.0f;
  game.Battle().Page3();
  EXPECT_EQ(s.TekiHP, 999999995904.0f) << "floats are 65,536 apart up there";
  EXPECT_EQ(s.SumDamage, 12.0f);
}

}  // namespace
