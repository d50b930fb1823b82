// Page 8, the enemy's turn: the order of its dice, evasion, the damage of a
// landed blow, the 999,999 blow without stamina, and every message. The
// page is run on its own on a loaded battle scene.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/GameHarness.h"
#include "support/SeedFor.h"

namespace {

using testsupport::GameHarness;

// The enemy's dice in the order the turn draws them.
struct EnemyDraws {
  float evasion;
  float threshold;
  std::int32_t damage;
  bool skill;
};

EnemyDraws Draw(platform::Random& r, float agility, std::int32_t stage) {
  struct Row {
    float threshold;
    std::int32_t damageMax;
  };
  const Row rows[] = {{7, 3},       {50, 10},     {100, 30},    {250, 100},     {500, 500},
                      {1000, 1000}, {2000, 2000}, {5000, 5000}, {10000, 10000}, {50000, 100000}};
  EnemyDraws d{};
  d.evasion = r.Range(1.0f, agility);
  d.threshold = stage <= 10 ? rows[stage - 1].threshold : static_cast<float>(r.Range(1, 100001));
  d.damage = r.Range(1, (stage <= 10 ? rows[stage - 1].damageMax : 100000) + 1);
  d.skill = r.Range(1, 5) == 3;
  return d;
}

// A battle against the stage after `cleared`, ready for the enemy's turn.
void EnterEnemyTurn(GameHarness& game, std::int32_t cleared, bool english = false) {
  game.Save().WriteInt("ClearInt", cleared);
  game.State().EigoF = english;
  game.EnterBattle();
  game::SessionState& s = game.State();
  s.PageInt = 8;
  s.Turn = 1;
  s.HP = 1000000;
}

TEST(EnemyTurn, DrawsItsDiceInTheOrderGiven) {
  for (const std::int32_t stage : {1, 4, 10, 15, 20}) {
    GameHarness game;
    EnterEnemyTurn(game, stage - 1);
    game::SessionState& s = game.State();
    for (int turn = 0; turn < 60; ++turn) {
      s.AGI = 30 + turn * 2000;
      s.AGIKaihi = 20.0f;
      s.DefenceRansu = 2;
      s.STM = 500;
      s.HP = 1000000;
      platform::Random probe = game.Rand();
      const EnemyDraws d = Draw(probe, static_cast<float>(s.AGI) + s.AGIKaihi, stage);
      game.Battle().Page8();

      SCOPED_TRACE("stage " + std::to_string(stage) + ", AGI " + std::to_string(s.AGI));
      const bool evaded = d.evasion >= d.threshold;
      ASSERT_EQ(s.KaihiBool, evaded);
      if (evaded) {
        EXPECT_EQ(s.HP, 1000000);
        EXPECT_EQ(s.STM, 500 - stage) << "an evasion costs Turn x TekiInt";
      } else {
        EXPECT_EQ(s.HP, 1000000 - d.damage / 2 * (d.skill ? 3 : 1));
        EXPECT_EQ(s.STM, 500);
      }
    }
  }
}

enum class Outcome { Hit, Exhausted, Evaded };

TEST(EnemyTurn, MessagesOfEveryOutcome) {
  struct Case {
    std::int32_t stage;
    bool skill;
    Outcome outcome;
    bool english;
    const char* text;  // {D}: the damage dealt
  };
  for (const Case& c : {
           Case{1, false, Outcome::Hit, false,
                "フロスカは、ミオナに攻撃をした。\nそして、{D}のダメージを与えた。"},
           Case{1, false, Outcome::Hit, true,
                "Frosca attacked Miona.\nAnd She inflicted {D} damage."},
           Case{1, false, Outcome::Exhausted, false,
                "フロスカは、ミオナに攻撃をした。\nそして、999999のダメージを与えた。"},
           Case{1, false, Outcome::Exhausted, true,
                "Frosca attacked Miona.\nAnd She inflicted 999999 damage."},
           Case{1, false, Outcome::Evaded, false,
                "フロスカは、ミオナに攻撃をした。\nしかし、ダメージを与えられなかった。"},
           Case{1, false, Outcome::Evaded, true,
                "Frosca attacked Miona.\nHowever, she did not do any damage."},
           Case{1, true, Outcome::Hit, false,
                "スペルカード　雪符「スノウリボン」\nそして、{D}のダメージを与えた。"},
           Case{1, true, Outcome::Hit, true,
                "Spellcard Spiritual　Snow mark Snow Ribbon\nAnd She inflicted {D} damage."},
           Case{11, true, Outcome::Exhausted, false,
                "スペルカード　雪符「スノウリボン」\nそして、999999のダメージを与えた。"},
           Case{11, true, Outcome::Exhausted, true,
                "Spellcard Spiritual　Snow mark Snow Ribbon\nAnd she did 999999 damage."},
           Case{1, true, Outcome::Evaded, false,
                "スペルカード　雪符「スノウリボン」\nしかし、ダメージを与えられなかった。"},
           Case{1, true, Outcome::Evaded, true,
                "Spellcard Spiritual　Snow mark Snow Ribbon\nBut she did not do any damage."},
           // Character 8's evaded skill breaks the line in Japanese only.
           Case{8, true, Outcome::Evaded, false,
                "スペルカード\n霊符「迷い蝶の庭」\nしかし、ダメージを与えられなかった。"},
           Case{18, true, Outcome::Evaded, true,
                "Spellcard Spiritual　Spirit sign Garden of Lost Butterflies\nBut she did not do "
                "any damage."},
           Case{8, true, Outcome::Hit, false,
                "スペルカード　霊符「迷い蝶の庭」\nそして、{D}のダメージを与えた。"},
           Case{6, false, Outcome::Hit, true,
                "Mariel attacked Miona.\nAnd She inflicted {D} damage."},
           Case{16, true, Outcome::Exhausted, false,
                "スペルカード　糸符「人形の舞踏会」\nそして、999999のダメージを与えた。"},
       }) {
    GameHarness game;
    EnterEnemyTurn(game, c.stage - 1, c.english);
    game::SessionState& s = game.State();
    s.STM = c.outcome == Outcome::Exhausted ? 0 : 100;
    s.AGI = c.outcome == Outcome::Evaded ? 1000000 : 1;
    EnemyDraws drawn{};
    testsupport::SeedFor(game.Rand(), [&](platform::Random& r) {
      drawn = Draw(r, static_cast<float>(s.AGI), c.stage);
      const bool evaded = drawn.evasion >= drawn.threshold && s.STM > 0;
      return drawn.skill == c.skill && evaded == (c.outcome == Outcome::Evaded);
    });
    const std::string other = game.Text(c.english ? "MainTxt" : "MainTxtE");
    game.Battle().Page8();

    std::string expected = c.text;
    if (auto at = expected.find("{D}"); at != std::string::npos)
      expected.replace(at, 3, std::to_string(drawn.damage * (c.skill ? 3 : 1)));
    EXPECT_EQ(game.Text(c.english ? "MainTxtE" : "MainTxt"), expected) << "stage " << c.stage;
    EXPECT_EQ(game.Text(c.english ? "MainTxt" : "MainTxtE"), other) << "not touched";
  }
}

TEST(EnemyTurn, WithoutStaminaEveryBlowLandsForNineHundredNinetyNineThousand) {
  GameHarness game;
  EnterEnemyTurn(game, 0);
  game::SessionState& s = game.State();
  std::set<bool> skills;
  for (int turn = 0; turn < 40; ++turn) {
    s.STM = 0;
    s.AGI = 1000000;  // would evade almost always with stamina
    s.HP = 1000000;
    game.Battle().Page8();
    EXPECT_FALSE(s.KaihiBool);
    EXPECT_EQ(s.DamageInt, 999999.0f);
    EXPECT_EQ(s.HP, 1);
    skills.insert(game.Text("MainTxt").starts_with("スペルカード"));
  }
  EXPECT_EQ(skills, (std::set<bool>{false, true})) << "the skill too";

  // The scene start after the page turns the hit points below 0 into 0.
  s.HP = 5;
  s.STM = 0;
  game.ReloadBattle();
  EXPECT_EQ(s.HP, 0);
  EXPECT_TRUE(game.Shown("Zibun02"));
}

TEST(EnemyTurn, EvadingCostsTheStaminaOfAnAttack) {
  GameHarness game;
  EnterEnemyTurn(game, 0);
  game::SessionState& s = game.State();
  s.STM = 3;
  s.Turn = 6;
  s.AGI = 1000000;
  testsupport::SeedFor(game.Rand(),
                       [](platform::Random& r) { return Draw(r, 1000000.0f, 1).evasion >= 7.0f; });
  game.Battle().Page8();
  EXPECT_TRUE(s.KaihiBool);
  EXPECT_EQ(game.Battle().StmTurn, 6);
  EXPECT_EQ(s.STM, -3);
  s.PageInt = 11;
  game.ReloadBattle();
  EXPECT_EQ(s.STM, 0) << "the scene start after the page turns -3 into 0";

  // The next enemy turn cannot be evaded.
  s.AGI = 1000000;
  game.Battle().Page8();
  EXPECT_FALSE(s.KaihiBool);
}

TEST(EnemyTurn, DefendStanceDividesTheRoll) {
  GameHarness game;
  EnterEnemyTurn(game, 0);
  game::SessionState& s = game.State();
  for (int turn = 0; turn < 40; ++turn) {
    s.AGI = 1;  // e is 1: stage 1 never evades
    s.STM = 100;
    s.HP = 50;
    s.DefenceRansu = 5;
    game.Battle().Page8();
    EXPECT_EQ(s.HP, 50) << "1..3 divided by 5 is 0, even for the skill";
    EXPECT_EQ(s.DamageInt, 0.0f);
    EXPECT_NE(game.Text("MainTxt").find("そして、0のダメージ"), std::string::npos);
  }
}

TEST(EnemyTurn, DamageStaysWithinTheStagesRange) {
  struct Case {
    std::int32_t stage;
    std::int32_t lowestMax;  // the largest blow seen is at least this
    std::int32_t max;
  };
  for (const Case c :
       {Case{1, 9, 9}, Case{4, 200, 300}, Case{10, 100001, 300000}, Case{15, 100001, 300000}}) {
    GameHarness game;
    EnterEnemyTurn(game, c.stage - 1);
    game::SessionState& s = game.State();
    std::set<std::int32_t> blows;
    for (int turn = 0; turn < 400; ++turn) {
      s.AGI = 1;
      s.STM = 1000;
      s.HP = 1000000;
      game.Battle().Page8();
      if (!s.KaihiBool) blows.insert(1000000 - s.HP);
    }
    ASSERT_FALSE(blows.empty());
    EXPECT_GE(*blows.begin(), 1) << "stage " << c.stage;
    EXPECT_GE(*blows.rbegin(), c.lowestMax) << "stage " << c.stage;
    EXPECT_LE(*blows.rbegin(), c.max) << "stage " << c.stage;
    if (c.stage == 1) {
      EXPECT_EQ(blows, (std::set<std::int32_t>{1, 2, 3, 6, 9}));
    }
  }
}

TEST(EnemyTurn, EvasionDependsOnAgilityStanceAndStage) {
  struct Case {
    std::int32_t stage;
    std::int32_t agi;
    float bonus;
    double least;
    double most;
  };
  for (const Case c : {
           Case{1, 10, 0.0f, 0.25, 0.42},      // e in 1..10 against 7: about a third
           Case{1, 10, 50.0f, 0.84, 0.95},     // with the stance's 5 x 10: e in 1..60
           Case{10, 10, 0.0f, 0.0, 0.0},       // 50,000 is out of reach
           Case{15, 1000000, 0.0f, 0.9, 1.0},  // a fresh threshold every turn
           Case{15, 10, 0.0f, 0.0, 0.01},
       }) {
    GameHarness game;
    EnterEnemyTurn(game, c.stage - 1);
    game::SessionState& s = game.State();
    int evaded = 0;
    constexpr int Turns = 600;
    for (int turn = 0; turn < Turns; ++turn) {
      s.AGI = c.agi;
      s.AGIKaihi = c.bonus;
      s.STM = 100000;
      game.Battle().Page8();
      evaded += s.KaihiBool;
    }
    const double rate = static_cast<double>(evaded) / Turns;
    EXPECT_GE(rate, c.least) << "stage " << c.stage << ", AGI " << c.agi;
    EXPECT_LE(rate, c.most) << "stage " << c.stage << ", AGI " << c.agi;
  }
}

TEST(EnemyTurn, SkillCoolsDownByOne) {
  struct Case {
    std::int32_t before;
    std::int32_t after;
  };
  for (const Case c : {Case{4, 3}, Case{1, 0}, Case{0, 0}, Case{-2, 0}}) {
    GameHarness game;
    EnterEnemyTurn(game, 0);
    game.State().SkillCoolInt = c.before;
    game.Battle().Page8();
    EXPECT_EQ(game.State().SkillCoolInt, c.after) << c.before;
  }
}

TEST(EnemyTurn, FacesAndEffectsShowTheOutcome) {
  struct Case {
    bool evaded;
    bool skill;
    bool sef;
    const char* effect;
  };
  for (const Case& c : {Case{false, false, true, "SE1"}, Case{false, true, true, "SE7"},
                        Case{true, false, true, "SE3"}, Case{true, true, true, "SE3"},
                        Case{false, true, false, "SE7"}, Case{true, false, false, "SE3"}}) {
    GameHarness game;
    EnterEnemyTurn(game, 0);
    game::SessionState& s = game.State();
    s.SEF = c.sef;
    s.STM = 100;
    s.AGI = c.evaded ? 1000000 : 1;
    testsupport::SeedFor(game.Rand(), [&](platform::Random& r) {
      const EnemyDraws d = Draw(r, static_cast<float>(s.AGI), 1);
      return d.skill == c.skill && (d.evasion >= d.threshold) == c.evaded;
    });
    game.Battle().Page8();
    SCOPED_TRACE(std::string(c.effect) + (c.sef ? " on" : " off"));
    EXPECT_EQ(game.Shown(c.effect), c.sef);
    std::int32_t effectsShown = 0;
    for (const char* name : {"SE1", "SE3", "SE7"}) effectsShown += game.Shown(name);
    EXPECT_EQ(effectsShown, c.sef ? 1 : 0);
    EXPECT_EQ(game.Shown("ZibunKao01"), c.evaded);
    EXPECT_EQ(game.Shown("ZibunKao02"), !c.evaded);
  }
}

}  // namespace
