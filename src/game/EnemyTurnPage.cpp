// Page 8, the enemy's turn: the skill cool-down, the evasion and damage
// rolls, and the blow that lands or is evaded. The draws are made in a
// fixed order, so a seed replays the same battle.
#include <string>

#include "game/GameTexts.h"
#include "game/Main.h"
#include "game/MessageTemplate.h"
#include "game/SessionState.h"
#include "game/StageTables.h"
#include "game/TextKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/SafeMath.h"
#include "platform/scene/GameObject.h"
#include "presentation/HitEffect.h"

namespace game {
namespace {

// What a heroine without stamina takes from every blow that lands.
constexpr std::int32_t ExhaustedBlow = 999999;
// The attack-kind roll of 1..4 that means the enemy's skill.
constexpr std::int32_t SkillRoll = 3;

// The evasion threshold of the stage. Repeat stages draw theirs every turn.
float EvasionThreshold(platform::Random& random, std::int32_t stage) {
  if (stage >= 1 && stage <= 10) return FirstRoundStrike(stage).evasionThreshold;
  return static_cast<float>(random.Range(1, RepeatThresholdMax + 1));
}

std::int32_t DamageMax(std::int32_t stage) {
  return stage >= 1 && stage <= 10 ? FirstRoundStrike(stage).damageMax : RepeatDamageMax;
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

void Main::Page8() {
  SessionState& s = Session();
  platform::Engine& engine = GetEngine();
  platform::Random& random = engine.Rand();
  PageObj01->SetActive(true);

  s.SkillCoolInt = s.SkillCoolInt >= 1 ? s.SkillCoolInt - 1 : 0;

  const float evasionRoll = random.Range(1.0f, static_cast<float>(s.AGI) + s.AGIKaihi);
  const float threshold = EvasionThreshold(random, s.TekiInt);
  const std::int32_t damageRoll = random.Range(1, platform::SaturatingAdd(DamageMax(s.TekiInt), 1));
  s.KaihiBool = evasionRoll >= threshold;
  // The defend stance divides the roll, cut toward zero (the same as a
  // division in double precision); a divisor of 0 from a hand edit gives 0.
  const std::int32_t blow = platform::DivToward0(damageRoll, s.DefenceRansu);
  // Without stamina there is no evasion.
  if (s.STM <= 0) s.KaihiBool = false;
  const bool skill = random.Range(1, 5) == SkillRoll;

  const std::int32_t c = CharacterOfStage(s.TekiInt);
  const bool exhausted = s.STM <= 0;
  const std::string name = s.KyaraName.value_or("");
  const std::string& skillName = texts_.Get(EnemyTextKey(c, "skill"), s.EigoF);

  if (s.KaihiBool) {
    if (s.SEF) SE3->SetActive(true);
    ZibunKao01->SetActive(true);
    ZibunKao02->SetActive(false);
    // Evading costs as much stamina as an attack.
    StmGage();
    s.STM = platform::SaturatingSub(s.STM, StmTurn);
    ShowMessage(FillTemplate(texts_.Get(MessageKey(skill, true, false, c), s.EigoF),
                             {{"name", name}, {"skill", skillName}}));
    HitEffect->Missed();
    return;
  }

  if (s.SEF) (skill ? SE7 : SE1)->SetActive(true);
  ZibunKao01->SetActive(false);
  ZibunKao02->SetActive(true);
  s.DamageInt = static_cast<float>(skill ? platform::SaturatingMul(blow, 3) : blow);
  if (exhausted) s.DamageInt = static_cast<float>(ExhaustedBlow);
  const std::string damage = engine.Numbers().F0(s.DamageInt);
  ShowMessage(FillTemplate(texts_.Get(MessageKey(skill, false, exhausted, c), s.EigoF),
                           {{"name", name}, {"skill", skillName}, {"damage", damage}}));
  HitEffect->Landed(presentation::HitEffect::Target::Heroine, damage, false);
  s.HP = platform::SaturatingSub(s.HP, platform::FloatToInt(s.DamageInt));
}

}  // namespace game
