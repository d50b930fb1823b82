// How blows land on the battle screen: which number rises from which
// picture, the shake, the miss mark, and nothing on pages without a blow.
#include "presentation/HitEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameHarness.h"

namespace {

using testsupport::GameHarness;

const std::vector<std::string> Marks = {"EnemyHitTxt", "EnemyCriticalTxt", "HeroineHitTxt",
                                        "HeroineMissTxt"};

std::vector<std::string> ShownMarks(GameHarness& game) {
  std::vector<std::string> shown;
  for (const std::string& mark : Marks)
    if (game.Shown(mark)) shown.push_back(mark);
  return shown;
}

float X(GameHarness& game, const char* name) { return game.Object(name).GetLayout().position[0]; }
float Y(GameHarness& game, const char* name) { return game.Object(name).GetLayout().position[1]; }

TEST(HitEffect, EachBlowRaisesItsNumberFromThePictureItHits) {
  struct Case {
    const char* what;
    std::int32_t page;
    std::int32_t luc;  // 0: never critical; 100: always
    std::int32_t agi;  // huge: the enemy's blow is evaded
    std::int32_t stm;  // 0: no evasion at all
    const char* mark;  // what rises, "" for nothing
    const char* shaken;
    bool english = false;
  };
  const Case cases[] = {
      {"attack", 3, 0, 10, 10, "EnemyHitTxt", "EnemyBody"},
      {"critical attack", 3, 100, 10, 10, "EnemyCriticalTxt", "EnemyBody"},
      {"skill", 4, 0, 10, 10, "EnemyHitTxt", "EnemyBody"},
      {"enemy's blow", 8, 0, 1, 0, "HeroineHitTxt", "HeroineBody"},
      {"evaded blow", 8, 0, 100000, 10, "HeroineMissTxt", ""},
      {"evaded blow in English", 8, 0, 100000, 10, "HeroineMissTxt", "", true},
      {"encounter", 1, 0, 10, 10, "", ""},
      {"command page", 2, 0, 10, 10, "", ""},
      {"evade stance", 5, 0, 10, 10, "", ""},
      {"battle end", 9, 0, 10, 10, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameHarness game;
    game.Save().WriteInt("ReviewInt", 1);
    game.Save().WriteInt("LUC", c.luc);
    game.Save().WriteInt("AGI", c.agi);
    game.State().EigoF = c.english;
    game.State().PageInt = c.page;
    game.State().TekiHP = 1000.0f;
    game.State().STM = c.stm;
    game.EnterBattle();

    const std::vector<std::string> expected =
        *c.mark ? std::vector<std::string>{c.mark} : std::vector<std::string>{};
    EXPECT_EQ(ShownMarks(game), expected);
    const std::string mark = c.mark;
    if (mark == "HeroineMissTxt") {
      EXPECT_EQ(game.Text(mark), c.english ? "MISS" : "回避");
    } else if (mark == "HeroineHitTxt") {
      EXPECT_EQ(game.Text(mark), "999999") << "no stamina: the heaviest blow";
    } else if (!mark.empty()) {
      EXPECT_FALSE(game.Text(mark).empty());
    }

    // The pictures' groups stand at the scene's place, x = 0, when still.
    const std::string shaken = c.shaken;
    bool shook = false;
    float lowest = mark.empty() ? 0.0f : Y(game, mark.c_str()), highest = lowest;
    for (int frame = 0; frame < 20; ++frame) {
      game.Frame();
      shook |= X(game, "EnemyBody") != 0.0f || X(game, "HeroineBody") != 0.0f;
      // Only the picture hit moves.
      EXPECT_TRUE(shaken == "EnemyBody" || X(game, "EnemyBody") == 0.0f);
      EXPECT_TRUE(shaken == "HeroineBody" || X(game, "HeroineBody") == 0.0f);
      if (!mark.empty()) {
        highest = std::max(highest, Y(game, mark.c_str()));
        lowest = std::min(lowest, Y(game, mark.c_str()));
      }
    }
    EXPECT_EQ(shook, !shaken.empty());
    EXPECT_TRUE(mark.empty() || highest > lowest + 50.0f) << "the number rises";

    // A second later it is over: everything back where the scene put it.
    game.Wait(1.0f);
    EXPECT_EQ(ShownMarks(game), std::vector<std::string>{});
    EXPECT_EQ(X(game, "EnemyBody"), 0.0f);
    EXPECT_EQ(X(game, "HeroineBody"), 0.0f);
    EXPECT_TRUE(mark.empty() || Y(game, mark.c_str()) < lowest + 1.0f) << "back where it started";
  }
}

}  // namespace
