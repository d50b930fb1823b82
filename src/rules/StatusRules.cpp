#include "rules/StatusRules.h"

#include "platform/core/SafeMath.h"
#include "session/SaveKeys.h"
#include "session/StageTables.h"

namespace rules {

using namespace game;

void DeriveStatus(SessionState& s, const platform::ValueStore& save, platform::Random& dice) {
  // The stage follows the last one cleared; the defeated-enemy page keeps
  // showing the stage it has just recorded.
  if (s.PageInt != 10) s.TekiInt = StageAfterCleared(Read(save, SaveKeys::ClearInt));

  s.STR = Read(save, SaveKeys::STR);
  s.AGI = Read(save, SaveKeys::AGI);
  s.LUC = Read(save, SaveKeys::LUC);
  s.Lv = Read(save, SaveKeys::Lv);
  s.StatusTimes = Read(save, SaveKeys::StatusTimes);
  s.StatusInt = Read(save, SaveKeys::StatusInt);
  s.StReset = Read(save, SaveKeys::StReset);
  s.StResetInt = 0;

  // A hand-edited STR below 6 gives an empty range; the draw then yields 1.
  const std::int32_t offset = dice.Range(1, platform::DivToward0(s.STR, 3));
  const bool stronger = dice.Range(1, 3) == 1;
  s.DamageInt = static_cast<float>(stronger ? platform::SaturatingAdd(s.STR, offset)
                                            : platform::SaturatingSub(s.STR, offset));

  if (s.STM < 1) s.STM = 0;
  if (s.HP < 1) s.HP = 0;
  if (!(s.TekiHP > 0.0f)) s.TekiHP = 0.0f;

  s.TrunLevelInt = DamageLevelTerm(s.SumDamage) + TurnLevelTerm(s.Turn);
}

}  // namespace rules
