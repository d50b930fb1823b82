// Page 8 as the battle scene shows it: every message, the 999,999 blow
// without stamina, the faces and effects of every outcome. The page is run
// on its own on a loaded battle scene; its dice and arithmetic are tested
// over the rules alone (tests/rules/enemy_turn_rules_test.cpp).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/EnemyDraws.h"
#include "support/GameHarness.h"
#include "support/SeedFor.h"

namespace {

using testsupport::GameHarness;

using testsupport::EnemyDraws;

EnemyDraws Draw(platform::Random& r, float agility, std::int32_t stage) {
  return testsupport::DrawEnemyTurn(r, agility, stage);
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
