#include "rules/EncounterRules.h"

#include "session/SaveKeys.h"
#include "session/StageTables.h"

namespace rules {

void Encounter(game::SessionState& s, const platform::ValueStore& save, platform::Random& dice) {
  namespace SaveKeys = game::SaveKeys;
  s.SumDamage = 0.0f;
  s.SkillCoolInt = 0;
  s.Turn = 0;
  s.StmGoF = false;
  s.TrunLevelInt = 0;
  s.Page10TxtInt = 1;
  s.TekiHP = 0.0f;
  s.HP = Read(save, SaveKeys::HP);
  s.STM = Read(save, SaveKeys::STM);

  // 0 is left by the command page of the battle before.
  if (s.Page1TxtInt == 0) s.Page1TxtInt = 1;
  if (game::IsStage(s.TekiInt)) s.TekiHP = game::StartingEnemyHP(s.TekiInt);

  // The level reward a rewarded ad offers after a defeat: 2 to 5 times.
  s.AdsRansu = dice.Range(2, 6);
}

}  // namespace rules
