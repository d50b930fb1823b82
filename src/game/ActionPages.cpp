// Pages 2 to 7, the heroine's half of a turn: the command page, then the
// attack, the skill, the two stances, or the page for a heroine who has no
// stamina left. Damage, hit points and totals are single precision.
#include <string>

#include "game/GameTexts.h"
#include "game/Main.h"
#include "game/MessageTemplate.h"
#include "game/SessionState.h"
#include "game/TextKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/SafeMath.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Label.h"
#include "presentation/HitEffect.h"

namespace game {
namespace {

// A blow is critical when a roll of 1..99 is at most LUC; it then grows by
// a tenth of LUC over the whole, in single precision (LUC 10 doubles it).
bool RollCritical(platform::Random& random, std::int32_t luc) {
  return random.Range(1, 100) <= luc;
}
float CriticalFactor(std::int32_t luc) { return static_cast<float>(luc) * 0.1f + 1.0f; }

std::string EnemyName(const SessionState& s) { return s.KyaraName.value_or(""); }

}  // namespace

void Main::StmGage() {
  const SessionState& s = Session();
  // Hand-edited saves can make any turn count; saturate rather than overflow.
  StmTurn = platform::SaturatingMul(s.Turn, s.TekiInt);
}

void Main::Page2() {
  SessionState& s = Session();
  PageObj02->SetActive(true);

  // While the skill cools down its button looks switched off; its caption
  // counts the turns left.
  SkillCoolCover->SetActive(s.SkillCoolInt > 0);
  if (s.SkillCoolInt <= 0) {
    SkillCoolTxt->SetText(texts_.Get(TextKeys::SkillReady, s.EigoF));
  } else {
    const std::string turns = std::to_string(s.SkillCoolInt);
    SkillCoolTxt->SetText(
        FillTemplate(texts_.Get(TextKeys::SkillCooling, s.EigoF), {{"turns", turns}}));
  }

  // Last turn's stances end here.
  s.AGIKaihiRansu = 1;
  s.AGIKaihi = 0.0f;
  s.DefenceRansu = 1;

  BGM();
  s.Turn = platform::SaturatingAdd(s.Turn, 1);
  // The player must choose a command; there is nothing to continue.
  BTN->SetActive(false);
}

void Main::Page3() {
  SessionState& s = Session();
  platform::Engine& engine = GetEngine();
  if (s.SEF) SE2->SetActive(true);
  BGM();
  StmGage();
  s.STM = platform::SaturatingSub(s.STM, StmTurn);
  PageObj01->SetActive(true);

  const bool critical = RollCritical(engine.Rand(), s.LUC);
  if (critical) s.DamageInt = s.DamageInt * CriticalFactor(s.LUC);
  const std::string damage = engine.Numbers().F0(s.DamageInt);
  ShowMessage(
      FillTemplate(texts_.Get(critical ? TextKeys::AttackCritical : TextKeys::Attack, s.EigoF),
                   {{"name", EnemyName(s)}, {"damage", damage}}));
  HitEffect->Landed(presentation::HitEffect::Target::Enemy, damage, critical);

  s.TekiHP = s.TekiHP - s.DamageInt;
  s.SumDamage = s.SumDamage + s.DamageInt;
}

// Reached only through SkillGo, which has started the cool-down already.
void Main::Page4() {
  SessionState& s = Session();
  platform::Engine& engine = GetEngine();
  if (s.SEF) SE6->SetActive(true);
  StmGage();
  s.STM = platform::SaturatingSub(s.STM, platform::SaturatingMul(3, StmTurn));
  PageObj01->SetActive(true);

  // The critical factor comes on top of the tripling.
  s.DamageInt = s.DamageInt * 3.0f;
  const bool critical = RollCritical(engine.Rand(), s.LUC);
  if (critical) s.DamageInt = s.DamageInt * CriticalFactor(s.LUC);
  const std::string damage = engine.Numbers().F0(s.DamageInt);
  ShowMessage(
      FillTemplate(texts_.Get(critical ? TextKeys::SkillCritical : TextKeys::Skill, s.EigoF),
                   {{"skill", texts_.Get(TextKeys::HeroineSkill, s.EigoF)}, {"damage", damage}}));
  HitEffect->Landed(presentation::HitEffect::Target::Enemy, damage, critical);

  s.TekiHP = s.TekiHP - s.DamageInt;
  s.SumDamage = s.SumDamage + s.DamageInt;
}

// The evade stance: the enemy's turn adds AGIKaihi to AGI for its roll.
void Main::Page5() {
  SessionState& s = Session();
  PageObj01->SetActive(true);
  ShowMessage(texts_.Get(TextKeys::Evade, s.EigoF));
  s.AGIKaihiRansu = GetEngine().Rand().Range(1, 6);
  s.AGIKaihi = static_cast<float>(platform::SaturatingMul(s.AGI, s.AGIKaihiRansu));
}

// The defend stance: the enemy's turn divides its damage roll by DefenceRansu.
void Main::Page6() {
  SessionState& s = Session();
  PageObj01->SetActive(true);
  ShowMessage(texts_.Get(TextKeys::Defend, s.EigoF));
  s.DefenceRansu = GetEngine().Rand().Range(2, 6);
}

// No stamina: nothing happens but the message; the enemy's turn follows.
void Main::Page7() {
  PageObj01->SetActive(true);
  ShowMessage(texts_.Get(TextKeys::NoStamina, Session().EigoF));
}

}  // namespace game
