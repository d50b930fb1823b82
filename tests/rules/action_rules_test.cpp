// Pages 2 to 7 as rules: the stamina cost, the critical hits, the stances
// and the page without stamina, over a session and pinned dice alone.
#include "rules/ActionRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "session/StageTables.h"
#include "session/TextKeys.h"
#include "support/SeedFor.h"

namespace {

using game::SessionState;

// Costs past the 32-bit range stop at its ends.
std::int32_t Clamped(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The next roll of 1..99, the first draw of the attack and skill pages.
void PinCriticalRoll(platform::Random& dice, std::int32_t roll) {
  testsupport::SeedFor(dice, [roll](platform::Random& r) { return r.Range(1, 100) == roll; });
}

// A battle against `stage` as its command page leaves it.
SessionState AtStage(std::int32_t stage) {
  SessionState s;
  s.TekiInt = stage;
  s.TekiHP = game::StartingEnemyHP(stage);
  return s;
}

TEST(ActionRules, StaminaCostGrowsWithTurnAndStage) {
  struct Case {
    std::int32_t turn;
    std::int32_t stage;
    std::int32_t stmTurn;
  };
  platform::Random dice(1);
  for (const Case c : {Case{1, 1, 1}, Case{5, 12, 60}, Case{3, 12, 36}, Case{4, 10, 40},
                       Case{0, 20, 0}, Case{INT32_MAX, 20, INT32_MAX}}) {
    SessionState s = AtStage(c.stage);
    s.Turn = c.turn;
    s.STM = 1000;
    const rules::TurnOutcome attack = rules::Attack(s, dice);
    EXPECT_EQ(attack.staminaCost, c.stmTurn) << "turn " << c.turn << ", stage " << c.stage;
    EXPECT_EQ(s.STM, Clamped(1000LL - c.stmTurn)) << "the attack costs StmTurn";
    s.STM = 1000;
    rules::Skill(s, dice);
    EXPECT_EQ(s.STM, Clamped(1000LL - Clamped(3LL * c.stmTurn))) << "the skill three times";
  }
}

TEST(ActionRules, CriticalHitsDependOnLuck) {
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
    SessionState s = AtStage(1);
    s.LUC = c.luc;
    s.DamageInt = c.base;
    s.TekiHP = 200.0f;
    s.SumDamage = 1.0f;
    platform::Random dice(1);
    PinCriticalRoll(dice, c.roll);
    const rules::TurnOutcome outcome = c.page == 3 ? rules::Attack(s, dice) : rules::Skill(s, dice);
    SCOPED_TRACE("page " + std::to_string(c.page) + ", LUC " + std::to_string(c.luc) + ", roll " +
                 std::to_string(c.roll));
    EXPECT_EQ(s.DamageInt, c.dealt);
    EXPECT_EQ(s.TekiHP, 200.0f - c.dealt);
    EXPECT_EQ(s.SumDamage, 1.0f + c.dealt);
    // The outcome names what the screen shows: the blow on the enemy, its
    // sound and the message of a plain or a critical hit.
    const bool critical = c.dealt > (c.page == 4 ? 3.0f : 1.0f) * c.base;
    EXPECT_EQ(outcome.blow.target, rules::Blow::Target::Enemy);
    EXPECT_EQ(outcome.blow.damage, c.dealt);
    EXPECT_EQ(outcome.blow.critical, critical);
    EXPECT_EQ(outcome.sound, c.page == 3 ? rules::Sound::Attack : rules::Sound::Skill);
    const char* key = c.page == 3
                          ? (critical ? game::TextKeys::AttackCritical : game::TextKeys::Attack)
                          : (critical ? game::TextKeys::SkillCritical : game::TextKeys::Skill);
    EXPECT_STREQ(outcome.messageKey, key);
  }
}

TEST(ActionRules, CommandPageCountsTheTurnAndEndsTheStances) {
  SessionState s;
  s.Turn = 4;
  s.AGIKaihi = 40.0f;
  s.AGIKaihiRansu = 4;
  s.DefenceRansu = 3;
  rules::CommandPage(s);
  EXPECT_EQ(s.Turn, 5);
  EXPECT_EQ(s.AGIKaihi, 0.0f);
  EXPECT_EQ(s.AGIKaihiRansu, 1);
  EXPECT_EQ(s.DefenceRansu, 1);
}

TEST(ActionRules, StancesDrawTheirMultipliers) {
  SessionState s;
  platform::Random dice(1);
  std::set<float> evasionBonus;
  std::set<std::int32_t> divisors;
  for (int i = 0; i < 300; ++i) {
    s.AGI = 10;
    EXPECT_STREQ(rules::Evade(s, dice).messageKey, game::TextKeys::Evade);
    evasionBonus.insert(s.AGIKaihi);
    EXPECT_EQ(s.AGIKaihi, static_cast<float>(10 * s.AGIKaihiRansu));
    EXPECT_STREQ(rules::Defend(s, dice).messageKey, game::TextKeys::Defend);
    divisors.insert(s.DefenceRansu);
  }
  EXPECT_EQ(evasionBonus, (std::set<float>{10, 20, 30, 40, 50}));
  EXPECT_EQ(divisors, (std::set<std::int32_t>{2, 3, 4, 5}));
}

TEST(ActionRules, HugeHitPointsSwallowASmallHit) {
  SessionState s = AtStage(20);
  ASSERT_EQ(s.TekiHP, 999999995904.0f);
  s.LUC = 0;
  s.DamageInt = 12.0f;
  platform::Random dice(1);
  rules::Attack(s, dice);
  EXPECT_EQ(s.TekiHP, 999999995904.0f) << "floats are 65,536 apart up there";
  EXPECT_EQ(s.SumDamage, 12.0f);
}

}  // namespace
