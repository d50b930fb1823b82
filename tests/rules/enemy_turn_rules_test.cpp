// Page 8 as rules: the order of the enemy's dice, evasion by agility, stance
// and stage, the damage of a landed blow and the skill's cool-down, over a
// session and the dice alone.
#include "rules/EnemyTurnRules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "session/StageTables.h"
#include "support/EnemyDraws.h"

namespace {

using game::SessionState;
using testsupport::DrawEnemyTurn;
using testsupport::EnemyDraws;

// A battle against `stage` on its first enemy turn.
SessionState EnemyTurnAt(std::int32_t stage) {
  // The hit points lie far above the hardest blow tested, 300,000, so the floor at zero cannot
  // hide part of the damage. Turn 1 makes the cost of an evasion equal to the stage number.
  SessionState s;
  s.TekiInt = stage;
  s.TekiHP = game::StartingEnemyHP(stage);
  s.PageInt = 8;
  s.Turn = 1;
  s.HP = 1000000;
  return s;
}

// Replays each enemy turn on a copy of the dice and compares the outcome with those draws. A
// changed order of draws inside EnemyTurn would give the same numbers other meanings and fail
// here.
TEST(EnemyTurnRules, DrawsItsDiceInTheOrderGiven) {
  for (const std::int32_t stage : {1, 4, 10, 15, 20}) {
    SessionState s = EnemyTurnAt(stage);
    platform::Random dice(1);
    for (int turn = 0; turn < 60; ++turn) {
      // Agility climbs from 30 to 118,030 over the 60 turns, so high evasion thresholds come
      // within reach as well. The other fields are set again because a turn may spend hit points
      // or stamina.
      s.AGI = 30 + turn * 2000;
      s.AGIKaihi = 20.0f;
      s.DefenceRansu = 2;
      s.STM = 500;
      s.HP = 1000000;
      platform::Random probe = dice;
      const EnemyDraws d = DrawEnemyTurn(probe, static_cast<float>(s.AGI) + s.AGIKaihi, stage);
      const rules::TurnOutcome outcome = rules::EnemyTurn(s, dice);

      SCOPED_TRACE("stage " + std::to_string(stage) + ", AGI " + std::to_string(s.AGI));
      // A draw equal to the threshold counts as an evasion.
      const bool evaded = d.evasion >= d.threshold;
      ASSERT_EQ(s.KaihiBool, evaded);
      EXPECT_EQ(outcome.enemySkill, d.skill);
      if (evaded) {
        EXPECT_EQ(s.HP, 1000000);
        EXPECT_EQ(s.STM, 500 - stage) << "an evasion costs Turn x TekiInt";
        EXPECT_EQ(outcome.staminaCost, stage);
        EXPECT_EQ(outcome.blow.target, rules::Blow::Target::Missed);
        EXPECT_EQ(outcome.sound, rules::Sound::Evaded);
        EXPECT_EQ(outcome.face, rules::Face::Calm);
      } else {
        // The stance divides first, in whole numbers, and the skill triples what is left. A damage
        // of 5 becomes 2 and then 6; tripling first would give 15 / 2 = 7.
        const std::int32_t blow = d.damage / 2 * (d.skill ? 3 : 1);
        EXPECT_EQ(s.HP, 1000000 - blow);
        EXPECT_EQ(s.STM, 500);
        EXPECT_EQ(outcome.blow.target, rules::Blow::Target::Heroine);
        EXPECT_EQ(outcome.blow.damage, static_cast<float>(blow));
        EXPECT_EQ(outcome.sound, d.skill ? rules::Sound::EnemySkill : rules::Sound::EnemyAttack);
        EXPECT_EQ(outcome.face, rules::Face::Hit);
      }
    }
  }
}

// Collects the landed blows of 400 turns and checks both ends of their range. For stages 10 and
// 15, lowestMax is just over a third of the maximum, so the largest blow seen has to be a tripled
// one.
TEST(EnemyTurnRules, DamageStaysWithinTheStagesRange) {
  struct Case {
    std::int32_t stage;
    std::int32_t lowestMax;  // the largest blow seen is at least this
    std::int32_t max;
  };
  for (const Case c :
       {Case{1, 9, 9}, Case{4, 200, 300}, Case{10, 100001, 300000}, Case{15, 100001, 300000}}) {
    SessionState s = EnemyTurnAt(c.stage);
    platform::Random dice(1);
    std::set<std::int32_t> blows;
    for (int turn = 0; turn < 400; ++turn) {
      s.AGI = 1;
      s.STM = 1000;
      s.HP = 1000000;
      rules::EnemyTurn(s, dice);
      // An evaded turn leaves HP untouched and would put a false 0 into the set.
      if (!s.KaihiBool) blows.insert(1000000 - s.HP);
    }
    ASSERT_FALSE(blows.empty());
    EXPECT_GE(*blows.begin(), 1) << "stage " << c.stage;
    EXPECT_GE(*blows.rbegin(), c.lowestMax) << "stage " << c.stage;
    EXPECT_LE(*blows.rbegin(), c.max) << "stage " << c.stage;
    if (c.stage == 1) {
      // Plain blows of 1 to 3 and their triples 3, 6 and 9 make up the set, so 3 can arise both
      // ways.
      EXPECT_EQ(blows, (std::set<std::int32_t>{1, 2, 3, 6, 9}));
    }
  }
}

// Measures the share of evasions over 600 turns with a fixed seed. The first row, for example,
// needs between 150 and 252 evasions.
TEST(EnemyTurnRules, EvasionDependsOnAgilityStanceAndStage) {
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
    SessionState s = EnemyTurnAt(c.stage);
    platform::Random dice(1);
    int evaded = 0;
    constexpr int Turns = 600;
    for (int turn = 0; turn < Turns; ++turn) {
      s.AGI = c.agi;
      s.AGIKaihi = c.bonus;
      // Evasions cost stamina, so it is refilled each turn to keep one turn from affecting the
      // next.
      s.STM = 100000;
      rules::EnemyTurn(s, dice);
      evaded += s.KaihiBool;
    }
    // Without the cast the whole-number division would give 0 for any share below 1.
    const double rate = static_cast<double>(evaded) / Turns;
    EXPECT_GE(rate, c.least) << "stage " << c.stage << ", AGI " << c.agi;
    EXPECT_LE(rate, c.most) << "stage " << c.stage << ", AGI " << c.agi;
  }
}

// The counter falls by one and stops at zero, and a negative value is lifted to zero as well: -2
// ends at 0, not -3.
TEST(EnemyTurnRules, SkillCoolsDownByOne) {
  struct Case {
    std::int32_t before;
    std::int32_t after;
  };
  for (const Case c : {Case{4, 3}, Case{1, 0}, Case{0, 0}, Case{-2, 0}}) {
    SessionState s = EnemyTurnAt(1);
    s.SkillCoolInt = c.before;
    platform::Random dice(1);
    rules::EnemyTurn(s, dice);
    EXPECT_EQ(s.SkillCoolInt, c.after) << c.before;
  }
}

}  // namespace
