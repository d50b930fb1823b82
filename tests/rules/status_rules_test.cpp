// The status derivation of every start of the battle scene, as rules: the
// stage from the save, the damage roll around strength, the floors.
#include "rules/StatusRules.h"

#include <gtest/gtest.h>

#include <set>

#include "support/TempDir.h"

namespace {

using game::SessionState;

// The order of the members matters: save is built from the path of data, and destruction in
// reverse closes the store before its folder goes. Each test gets a fresh set.
struct Derivation : ::testing::Test {
  testsupport::TempDir data;
  platform::SaveStore save{data.Path()};
  platform::Random dice{1};
  SessionState s;
};

// The stage is ClearInt + 1 up to 20. Values past the end stay at 20, and negative ones also give
// 20, so -1 does not lead to stage 0.
TEST_F(Derivation, StageFollowsTheLastClearedOne) {
  struct Case {
    std::int32_t cleared;
    std::int32_t stage;
  };
  for (const Case c : {Case{0, 1}, Case{9, 10}, Case{10, 11}, Case{18, 19}, Case{19, 20},
                       Case{20, 20}, Case{999, 20}, Case{-1, 20}, Case{INT32_MIN, 20}}) {
    save.WriteInt("ClearInt", c.cleared);
    rules::DeriveStatus(s, save, dice);
    EXPECT_EQ(s.TekiInt, c.stage) << "ClearInt " << c.cleared;
  }
}

// Elsewhere a ClearInt of 7 would give stage 8; page 10 must still show the enemy just defeated.
TEST_F(Derivation, DefeatedEnemyPageKeepsItsStage) {
  s.PageInt = 10;
  s.TekiInt = 7;
  save.WriteInt("ClearInt", 7);
  rules::DeriveStatus(s, save, dice);
  EXPECT_EQ(s.TekiInt, 7);
}

// The sets must match exactly, so 300 rolls have to show every listed value and no other. Strength
// itself never comes up: STR 10 gives 8, 9, 11 or 12. STR 0 can give -1, so the roll has no floor
// at zero.
TEST_F(Derivation, DamageRollStaysAroundStrength) {
  struct Case {
    std::int32_t str;
    std::set<float> rolls;
  };
  for (const Case& c : {Case{10, {8, 9, 11, 12}}, Case{12, {9, 10, 11, 13, 14, 15}},
                        Case{3, {2, 4}}, Case{0, {-1, 1}}}) {
    save.WriteInt("STR", c.str);
    std::set<float> seen;
    for (int i = 0; i < 300; ++i) {
      rules::DeriveStatus(s, save, dice);
      seen.insert(s.DamageInt);
    }
    EXPECT_EQ(seen, c.rolls) << "STR " << c.str;
  }
}

TEST_F(Derivation, ClampsKeepBattleValuesFromGoingNegative) {
  s.HP = -3;
  s.STM = -1;
  s.TekiHP = -0.5f;
  rules::DeriveStatus(s, save, dice);
  EXPECT_EQ(s.HP, 0);
  EXPECT_EQ(s.STM, 0);
  EXPECT_EQ(s.TekiHP, 0.0f);
}

}  // namespace
