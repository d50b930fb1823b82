// Pages 2 to 7, the heroine's half of a turn, as the screen shows them; what
// they do is in rules/ActionRules.h.
#include <string>

#include "game/Main.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Label.h"
#include "rules/ActionRules.h"
#include "session/GameTexts.h"
#include "session/MessageTemplate.h"
#include "session/SessionState.h"
#include "session/TextKeys.h"

namespace game {

void Main::StmGage() { StmTurn = rules::StaminaCost(Session()); }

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

  rules::CommandPage(s);
  BGM();
  // The player must choose a command; there is nothing to continue.
  BTN->SetActive(false);
}

void Main::Page3() {
  SessionState& s = Session();
  const rules::TurnOutcome outcome = rules::Attack(s, Dice());
  StmTurn = outcome.staminaCost;
  PlaySound(outcome.sound);
  BGM();
  PageObj01->SetActive(true);
  const std::string damage = GetEngine().Numbers().F0(outcome.blow.damage);
  ShowMessage(FillTemplate(texts_.Get(outcome.messageKey, s.EigoF),
                           {{"name", s.KyaraName.value_or("")}, {"damage", damage}}));
  ShowBlow(outcome.blow, damage);
}

void Main::Page4() {
  SessionState& s = Session();
  const rules::TurnOutcome outcome = rules::Skill(s, Dice());
  StmTurn = outcome.staminaCost;
  PlaySound(outcome.sound);
  PageObj01->SetActive(true);
  const std::string damage = GetEngine().Numbers().F0(outcome.blow.damage);
  ShowMessage(
      FillTemplate(texts_.Get(outcome.messageKey, s.EigoF),
                   {{"skill", texts_.Get(TextKeys::HeroineSkill, s.EigoF)}, {"damage", damage}}));
  ShowBlow(outcome.blow, damage);
}

void Main::Page5() { ShowStance(rules::Evade(Session(), Dice())); }

void Main::Page6() { ShowStance(rules::Defend(Session(), Dice())); }

void Main::Page7() { ShowStance(rules::NoStamina()); }

void Main::ShowStance(const rules::TurnOutcome& outcome) {
  PageObj01->SetActive(true);
  ShowMessage(texts_.Get(outcome.messageKey, Session().EigoF));
}

}  // namespace game
