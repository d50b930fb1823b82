// Page 1 as rules: every visit starts the battle afresh from the save, and
// draws the rewarded ad's multiplier.
#include "rules/EncounterRules.h"

#include <gtest/gtest.h>

#include <set>

#include "support/TempDir.h"

namespace {

TEST(EncounterRules, EveryVisitStartsTheBattleAfresh) {
  testsupport::TempDir data;
  platform::SaveStore save(data.Path());
  save.WriteInt("HP", 37);
  save.WriteInt("STM", 12);
  platform::Random dice(1);
  game::SessionState s;
  s.TekiInt = 2;
  s.Page1TxtInt = 0;  // as the command page of the battle before leaves it
  s.SumDamage = 5000.0f;
  s.SkillCoolInt = 3;
  s.Turn = 9;
  s.StmGoF = true;
  s.TrunLevelInt = 4;
  s.Page10TxtInt = 2;
  s.TekiHP = 1.0f;
  s.HP = 0;
  s.STM = -4;
  rules::Encounter(s, save, dice);
  EXPECT_EQ(s.SumDamage, 0.0f);
  EXPECT_EQ(s.SkillCoolInt, 0);
  EXPECT_EQ(s.Turn, 0);
  EXPECT_FALSE(s.StmGoF);
  EXPECT_EQ(s.TrunLevelInt, 0);
  EXPECT_EQ(s.Page10TxtInt, 1);
  EXPECT_EQ(s.Page1TxtInt, 1) << "the notice first";
  EXPECT_EQ(s.TekiHP, 10000.0f);
  EXPECT_EQ(s.HP, 37);
  EXPECT_EQ(s.STM, 12);
}

TEST(EncounterRules, RewardMultiplierIsTwoToFive) {
  testsupport::TempDir data;
  platform::SaveStore save(data.Path());
  platform::Random dice(1);
  game::SessionState s;
  std::set<std::int32_t> seen;
  for (int i = 0; i < 200; ++i) {
    rules::Encounter(s, save, dice);
    seen.insert(s.AdsRansu);
  }
  EXPECT_EQ(seen, (std::set<std::int32_t>{2, 3, 4, 5}));
}

}  // namespace
