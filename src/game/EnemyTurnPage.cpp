// Page 8, the enemy's turn, as the screen shows it; its draws and its
// arithmetic are in rules/EnemyTurnRules.h.
#include <string>

#include "game/Main.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "rules/EnemyTurnRules.h"
#include "session/GameTexts.h"
#include "session/MessageTemplate.h"
#include "session/SessionState.h"
#include "session/StageTables.h"
#include "session/TextKeys.h"

namespace game {

void Main::Page8() {
  SessionState& s = Session();
  PageObj01->SetActive(true);
  // The rules run first and settle the whole turn: sound, face, message key and blow. The rest
  // only shows that outcome, so nothing below draws again.
  const rules::TurnOutcome outcome = rules::EnemyTurn(s, Dice());

  const std::string name = s.KyaraName.value_or("");
  const std::string& skillName =
      texts_.Get(EnemyTextKey(CharacterOfStage(s.TekiInt), "skill"), s.EigoF);
  PlaySound(outcome.sound);
  ShowFace(outcome.face);
  // A miss has its own branch because there is no damage to format or fill in. It also records the
  // outcome's stamina cost in StmTurn, which the other path leaves alone.
  if (outcome.blow.target == rules::Blow::Target::Missed) {
    StmTurn = outcome.staminaCost;
    ShowMessage(FillTemplate(texts_.Get(outcome.messageKey, s.EigoF),
                             {{"name", name}, {"skill", skillName}}));
    ShowBlow(outcome.blow, "");
    return;
  }
  // Formatted once, so the message and the number on the picture show the same rounding.
  const std::string damage = GetEngine().Numbers().F0(outcome.blow.damage);
  ShowMessage(FillTemplate(texts_.Get(outcome.messageKey, s.EigoF),
                           {{"name", name}, {"skill", skillName}, {"damage", damage}}));
  ShowBlow(outcome.blow, damage);
}

}  // namespace game
