#include "rules/BattleStart.h"

#include "rules/ActionRules.h"
#include "rules/BattleEndRules.h"
#include "rules/EncounterRules.h"
#include "rules/EnemyTurnRules.h"
#include "rules/StatusRules.h"
#include "session/SaveKeys.h"

namespace rules {

void StartBattleScene(game::SessionState& s, platform::ValueStore& save, platform::Random& dice) {
  DeriveStatus(s, save, dice);
  if (Read(save, game::SaveKeys::StartTuF)) {
    switch (s.PageInt) {
      case 1: Encounter(s, save, dice); break;
      case 2: CommandPage(s); break;
      case 3: Attack(s, dice); break;
      case 4: Skill(s, dice); break;
      case 5: Evade(s, dice); break;
      case 6: Defend(s, dice); break;
      case 8: EnemyTurn(s, dice); break;
      case 9: EndBattle(s, save, dice); break;
      case 10: Close(s, save); break;
      default: break;  // the no-stamina page, the status page and unknown values
    }
  }
  DeriveStatus(s, save, dice);
}

}  // namespace rules
