#include <string>

#include "game/Main.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Label.h"
#include "rules/StatusRules.h"
#include "session/GameTexts.h"
#include "session/SessionState.h"
#include "session/StageTables.h"
#include "session/TextKeys.h"

namespace game {

void Main::Status() {
  SessionState& s = Session();
  platform::Engine& engine = GetEngine();
  // The heroine's picture follows her hit points before they are floored.
  const bool heroineDown = s.HP < 1;
  rules::DeriveStatus(s, engine.Save(), Dice());
  Zibun01->SetActive(!heroineDown);
  Zibun02->SetActive(heroineDown);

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
