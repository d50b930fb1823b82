// Pages 2 to 7 as the battle scene shows them: the messages, the effects,
// the skill button's cool-down, the panels. Their arithmetic is tested over
// the rules alone (tests/rules/action_rules_test.cpp).
#include <gtest/gtest.h>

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

// The next roll of 1..99, the first draw of the attack and skill pages.
void PinCriticalRoll(GameHarness& game, std::int32_t roll) {
  testsupport::SeedFor(game.Rand(),
                       [roll](platform::Random& r) { return r.Range(1, 100) == roll; });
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

}  // namespace
