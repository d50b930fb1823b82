// Many whole battles, each from its own seed, through the real handlers:
// what the pages promise must hold at every step of every battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/Random.h"
#include "session/StageTables.h"
#include "support/GameHarness.h"

namespace {

using testsupport::GameHarness;

constexpr const char* Commands[] = {"TujoATK", "SkillGo", "KaihiGo", "BogyoGo"};

// Plays one battle from its first encounter line to the page that decides
// it, choosing commands with `choices`, and checks every scene start.
void PlayBattle(GameHarness& game, platform::Random& choices) {
  game::SessionState& s = game.State();
  ASSERT_EQ(s.PageInt, 1);
  std::int32_t skillUsedOnTurn = -100;

  for (int step = 0; step < 400; ++step) {
    const std::int32_t page = s.PageInt;
    const bool hadStamina = s.STM > 0;
    const std::int32_t turnBefore = s.Turn;
    SCOPED_TRACE("stage " + std::to_string(s.TekiInt) + ", page " + std::to_string(page) +
                 ", turn " + std::to_string(s.Turn));
    if (page == 2) {
      const std::string command = Commands[choices.Range(0, 4)];
      const bool skillReady = s.SkillCoolInt <= 0;
      game.Press(command);
      if (command == "SkillGo" && !skillReady) {
        EXPECT_EQ(s.PageInt, 2) << "the skill is cooling down: nothing happens";
        EXPECT_EQ(s.Turn, turnBefore);
        continue;
      }
      // The cool-down starts even when the lack of stamina stops the skill.
      if (command == "SkillGo") skillUsedOnTurn = turnBefore;
    } else {
      game.Press("Page1Go");
    }

    // After every scene start: nothing negative is left standing.
    EXPECT_GE(s.HP, 0);
    EXPECT_GE(s.STM, 0);
    EXPECT_GE(s.TekiHP, 0.0f);
    switch (s.PageInt) {
      case 1:
        EXPECT_GE(s.AdsRansu, 2);
        EXPECT_LE(s.AdsRansu, 5);
        EXPECT_EQ(s.Turn, 0);
        break;
      case 2:
        EXPECT_EQ(s.Turn, turnBefore + 1) << "every command page counts one turn";
        // Used on turn T, the skill is ready again on turn T + 4.
        EXPECT_EQ(s.SkillCoolInt, std::max(0, 4 - (s.Turn - skillUsedOnTurn)));
        EXPECT_EQ(s.AGIKaihi, 0.0f);
        EXPECT_EQ(s.DefenceRansu, 1);
        break;
      case 8:
        if (!hadStamina) {
          EXPECT_FALSE(s.KaihiBool) << "no evasion without stamina";
        }
        EXPECT_EQ(s.Turn, turnBefore);
        break;
      case 9: return;  // decided
      default: EXPECT_EQ(s.Turn, turnBefore);
    }
  }
  ADD_FAILURE() << "the battle was not decided";
}

TEST(BattleInvariants, HoldThroughManySeededBattles) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    GameHarness game(seed);
    platform::Random choices(seed * 7919);
    // Different stages and statistics, so that stances, skills, evasions and
    // the loss of stamina all come up.
    game.Save().WriteInt("ClearInt", static_cast<std::int32_t>(seed % 20));
    game.Save().WriteInt("HP", choices.Range(5, 400));
    game.Save().WriteInt("STM", choices.Range(0, 60));
    game.Save().WriteInt("AGI", choices.Range(1, 100));
    game.Save().WriteInt("LUC", choices.Range(0, 100));
    game.Save().WriteInt("STR", choices.Range(10, 3000));
    game.EnterBattle();
    for (int battle = 0; battle < 3; ++battle) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", battle " + std::to_string(battle));
      PlayBattle(game, choices);
      if (::testing::Test::HasFatalFailure()) return;
      // From the battle's end to the next encounter, however the end pages go.
      for (int tap = 0; tap < 5 && game.State().PageInt != 1; ++tap) game.Press("Page1Go");
      ASSERT_EQ(game.State().PageInt, 1);
    }
  }
}

}  // namespace
