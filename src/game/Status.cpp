#include <string>

#include "game/GameTexts.h"
#include "game/Main.h"
#include "game/SaveKeys.h"
#include "game/SessionState.h"
#include "game/StageTables.h"
#include "game/TextKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/SafeMath.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Label.h"

namespace game {

void Main::Status() {
  SessionState& s = Session();
  platform::Engine& engine = GetEngine();
  const platform::SaveStore& save = engine.Save();

  // The stage follows the last one cleared; the defeated-enemy page keeps
  // showing the stage it has just recorded.
  if (s.PageInt != 10) {
    s.TekiInt = StageAfterCleared(Read(save, SaveKeys::ClearInt));
  }

  s.STR = Read(save, SaveKeys::STR);
  s.AGI = Read(save, SaveKeys::AGI);
  s.LUC = Read(save, SaveKeys::LUC);
  s.Lv = Read(save, SaveKeys::Lv);
  s.StatusTimes = Read(save, SaveKeys::StatusTimes);
  s.StatusInt = Read(save, SaveKeys::StatusInt);

  const bool heroineDown = s.HP < 1;
  Zibun01->SetActive(!heroineDown);
  Zibun02->SetActive(heroineDown);

  s.StReset = Read(save, SaveKeys::StReset);
  s.StResetInt = 0;

  // A hand-edited STR below 6 gives an empty range; the draw then yields 1.
  platform::Random& random = engine.Rand();
  const std::int32_t offset = random.Range(1, platform::DivToward0(s.STR, 3));
  const bool stronger = random.Range(1, 3) == 1;
  s.DamageInt = static_cast<float>(stronger ? platform::SaturatingAdd(s.STR, offset)
                                            : platform::SaturatingSub(s.STR, offset));

  if (s.STM < 1) s.STM = 0;
  if (s.HP < 1) s.HP = 0;
  if (!(s.TekiHP > 0.0f)) s.TekiHP = 0.0f;

  s.TrunLevelInt = DamageLevelTerm(s.SumDamage) + TurnLevelTerm(s.Turn);

  const platform::NumberFormat& numbers = engine.Numbers();
  const bool english = s.EigoF;
  LvTxt->SetText("Lv." + std::to_string(s.Lv));
  TekiHPTxt->SetText(numbers.F0(s.TekiHP));
  const char* damageWord =
      s.SumDamage >= 1000.0f ? TextKeys::LevelUpDamageLarge : TextKeys::LevelUpDamageSmall;
  GameOverLevelUpTxt->SetText(numbers.General(s.SumDamage) + texts_.Get(damageWord, english) +
                              std::to_string(s.Turn) + texts_.Get(TextKeys::LevelUpTurn, english) +
                              std::to_string(s.TrunLevelInt) +
                              texts_.Get(TextKeys::LevelUpSuffix, english));

  if (!IsStage(s.TekiInt)) return;
  const std::int32_t stage = s.TekiInt;
  const std::int32_t c = CharacterOfStage(stage);
  for (int v = 1; v <= 3; ++v) Kyara[c][v]->SetActive(false);
  for (int v = 1; v <= 2; ++v) Kao[c][v]->SetActive(false);
  const int body = s.TekiHP >= StrongPictureThreshold(stage) ? 1 : s.TekiHP >= 1.0f ? 2 : 3;
  Kyara[c][body]->SetActive(true);
  const bool hit = s.PageInt == 3 || s.PageInt == 4 || s.PageInt == 10;
  Kao[c][hit ? 2 : 1]->SetActive(true);
  s.KyaraName = texts_.Get(EnemyTextKey(c, "name"), english);
}

}  // namespace game
