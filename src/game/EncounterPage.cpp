// Page 1, the encounter: a fresh battle against the current stage's enemy,
// one line of the encounter per visit, and the enemy's music.
#include <optional>
#include <string>

#include "game/GameTexts.h"
#include "game/Main.h"
#include "game/MessageTemplate.h"
#include "game/SaveKeys.h"
#include "game/SessionState.h"
#include "game/StageTables.h"
#include "game/TextKeys.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"

namespace game {
namespace {

// The long full names read better with the notice broken after "に".
bool NoticeBreaksLine(std::int32_t character) {
  return character == 2 || character == 4 || character == 5 || character == 6;
}

// The encounter line of a slot, or nothing when the enemy has no such slot:
// the notice first, then the enemy's own two or one lines.
std::optional<std::string> EncounterLine(const GameTexts& texts, std::int32_t stage,
                                         std::int32_t slot, bool english) {
  const std::int32_t lastSlot = HasTwoEncounterLines(stage) ? 2 : 3;
  if (slot < 1 || slot > lastSlot) return std::nullopt;
  const std::int32_t c = CharacterOfStage(stage);
  if (slot == 1) {
    const char* key =
        NoticeBreaksLine(c) ? TextKeys::EncounterNoticeBreak : TextKeys::EncounterNotice;
    return FillTemplate(texts.Get(key, english),
                        {{"name", texts.Get(EnemyTextKey(c, "fullname"), english)}});
  }
  return texts.Get(EnemyTextKey(c, "line." + std::to_string(slot)), english);
}

}  // namespace

void Main::Page1() {
  SessionState& s = Session();
  platform::Engine& engine = GetEngine();
  PageObj01->SetActive(true);

  // Every visit starts the battle afresh; only the last one before the
  // command page counts.
  s.SumDamage = 0.0f;
  s.SkillCoolInt = 0;
  s.Turn = 0;
  s.StmGoF = false;
  s.TrunLevelInt = 0;
  s.Page10TxtInt = 1;
  s.TekiHP = 0.0f;
  // The heroine starts every battle with her full statistics.
  s.HP = Read(engine.Save(), SaveKeys::HP);
  s.STM = Read(engine.Save(), SaveKeys::STM);

  // 0 is left by the command page of the battle before.
  if (s.Page1TxtInt == 0) s.Page1TxtInt = 1;

  if (IsStage(s.TekiInt)) {
    s.TekiHP = StartingEnemyHP(s.TekiInt);
    if (auto line = EncounterLine(texts_, s.TekiInt, s.Page1TxtInt, s.EigoF)) ShowMessage(*line);
  }

  BGM();

  // The level reward a rewarded ad offers after a defeat: 2 to 5 times.
  s.AdsRansu = engine.Rand().Range(2, 6);
}

}  // namespace game
