#include "rules/EnemyTurnRules.h"

#include <cstdint>

#include "platform/core/SafeMath.h"
#include "rules/ActionRules.h"
#include "session/StageTables.h"
#include "session/TextKeys.h"

namespace rules {
namespace {

using game::SessionState;
namespace TextKeys = game::TextKeys;

// What a heroine without stamina takes from every blow that lands.
constexpr std::int32_t ExhaustedBlow = 999999;
// The attack-kind roll of 1..4 that means the enemy's skill.
constexpr std::int32_t SkillRoll = 3;

// The evasion threshold of the stage. Repeat stages draw theirs every turn.
float EvasionThreshold(platform::Random& dice, std::int32_t stage) {
  if (stage >= 1 && stage <= 10) return game::FirstRoundStrike(stage).evasionThreshold;
  return static_cast<float>(dice.Range(1, game::RepeatThresholdMax + 1));
}

std::int32_t DamageMax(std::int32_t stage) {
  return stage >= 1 && stage <= 10 ? game::FirstRoundStrike(stage).damageMax
                                   : game::RepeatDamageMax;
}

// The message key of the outcome. Character 8's evaded skill breaks the
// line after "スペルカード", as the long skill name needs.
const char* MessageKey(bool skill, bool evaded, bool exhausted, std::int32_t character) {
  if (evaded) {
    if (!skill) return TextKeys::EnemyAttackEvaded;
    return character == 8 ? TextKeys::EnemySkillEvadedBreak : TextKeys::EnemySkillEvaded;
  }
  if (exhausted) return skill ? TextKeys::EnemySkillNoStamina : TextKeys::EnemyAttackNoStamina;
  return skill ? TextKeys::EnemySkillHit : TextKeys::EnemyAttackHit;
}

}  // namespace

TurnOutcome EnemyTurn(SessionState& s, platform::Random& dice) {
  s.SkillCoolInt = s.SkillCoolInt >= 1 ? s.SkillCoolInt - 1 : 0;

  const float evasionRoll = dice.Range(1.0f, static_cast<float>(s.AGI) + s.AGIKaihi);
  const float threshold = EvasionThreshold(dice, s.TekiInt);
  const std::int32_t damageRoll = dice.Range(1, platform::SaturatingAdd(DamageMax(s.TekiInt), 1));
  s.KaihiBool = evasionRoll >= threshold;
  // The defend stance divides the roll, cut toward zero (the same as a
  // division in double precision); a divisor of 0 from a hand edit gives 0.
  const std::int32_t blow = platform::DivToward0(damageRoll, s.DefenceRansu);
  // Without stamina there is no evasion.
  const bool exhausted = s.STM <= 0;
  if (exhausted) s.KaihiBool = false;
  const bool skill = dice.Range(1, 5) == SkillRoll;
  const std::int32_t character = game::CharacterOfStage(s.TekiInt);

  TurnOutcome outcome;
  outcome.enemySkill = skill;
  if (s.KaihiBool) {
    // Evading costs as much stamina as an attack.
    outcome.staminaCost = StaminaCost(s);
    s.STM = platform::SaturatingSub(s.STM, outcome.staminaCost);
    outcome.messageKey = MessageKey(skill, true, false, character);
    outcome.sound = Sound::Evaded;
    outcome.face = Face::Calm;
    outcome.blow.target = Blow::Target::Missed;
    return outcome;
  }

  s.DamageInt = static_cast<float>(skill ? platform::SaturatingMul(blow, 3) : blow);
  if (exhausted) s.DamageInt = static_cast<float>(ExhaustedBlow);
  outcome.messageKey = MessageKey(skill, false, exhausted, character);
  outcome.sound = skill ? Sound::EnemySkill : Sound::EnemyAttack;
  outcome.face = Face::Hit;
  outcome.blow = {Blow::Target::Heroine, s.DamageInt, false};
  s.HP = platform::SaturatingSub(s.HP, platform::FloatToInt(s.DamageInt));
  return outcome;
}

}  // namespace rules
