#include "rules/ActionRules.h"

#include "platform/core/SafeMath.h"
#include "session/TextKeys.h"

namespace rules {
namespace {

using game::SessionState;
namespace TextKeys = game::TextKeys;

// A blow is critical when a roll of 1..99 is at most LUC; it then grows by
// a tenth of LUC over the whole, in single precision (LUC 10 doubles it).
bool RollCritical(platform::Random& dice, std::int32_t luc) { return dice.Range(1, 100) <= luc; }
float CriticalFactor(std::int32_t luc) { return static_cast<float>(luc) * 0.1f + 1.0f; }

// The blow of the attack or the skill lands on the enemy.
TurnOutcome StrikeEnemy(SessionState& s, platform::Random& dice, Sound sound, const char* plainKey,
                        const char* criticalKey) {
  TurnOutcome outcome;
  outcome.sound = sound;
  const bool critical = RollCritical(dice, s.LUC);
  if (critical) s.DamageInt = s.DamageInt * CriticalFactor(s.LUC);
  outcome.messageKey = critical ? criticalKey : plainKey;
  outcome.blow = {Blow::Target::Enemy, s.DamageInt, critical};
  s.TekiHP = s.TekiHP - s.DamageInt;
  s.SumDamage = s.SumDamage + s.DamageInt;
  return outcome;
}

// A page whose outcome is its message alone.
TurnOutcome Message(const char* key) {
  TurnOutcome outcome;
  outcome.messageKey = key;
  return outcome;
}

}  // namespace

std::int32_t StaminaCost(const SessionState& s) {
  return platform::SaturatingMul(s.Turn, s.TekiInt);
}

void CommandPage(SessionState& s) {
  s.AGIKaihiRansu = 1;
  s.AGIKaihi = 0.0f;
  s.DefenceRansu = 1;
  s.Turn = platform::SaturatingAdd(s.Turn, 1);
}

TurnOutcome Attack(SessionState& s, platform::Random& dice) {
  const std::int32_t cost = StaminaCost(s);
  s.STM = platform::SaturatingSub(s.STM, cost);
  TurnOutcome outcome =
      StrikeEnemy(s, dice, Sound::Attack, TextKeys::Attack, TextKeys::AttackCritical);
  outcome.staminaCost = cost;
  return outcome;
}

TurnOutcome Skill(SessionState& s, platform::Random& dice) {
  const std::int32_t cost = StaminaCost(s);
  s.STM = platform::SaturatingSub(s.STM, platform::SaturatingMul(3, cost));
  // The critical factor comes on top of the tripling.
  s.DamageInt = s.DamageInt * 3.0f;
  TurnOutcome outcome =
      StrikeEnemy(s, dice, Sound::Skill, TextKeys::Skill, TextKeys::SkillCritical);
  outcome.staminaCost = cost;
  return outcome;
}

TurnOutcome Evade(SessionState& s, platform::Random& dice) {
  s.AGIKaihiRansu = dice.Range(1, 6);
  s.AGIKaihi = static_cast<float>(platform::SaturatingMul(s.AGI, s.AGIKaihiRansu));
  return Message(TextKeys::Evade);
}

TurnOutcome Defend(SessionState& s, platform::Random& dice) {
  s.DefenceRansu = dice.Range(2, 6);
  return Message(TextKeys::Defend);
}

TurnOutcome NoStamina() { return Message(TextKeys::NoStamina); }

}  // namespace rules
