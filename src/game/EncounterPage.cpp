// Page 1, the encounter, as the screen shows it: one line of the encounter
// per visit and the enemy's music (the fresh battle is rules/EncounterRules.h).
#include <optional>
#include <string>

#include "game/Main.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "rules/EncounterRules.h"
#include "session/GameTexts.h"
#include "session/MessageTemplate.h"
#include "session/SessionState.h"
#include "session/StageTables.h"
#include "session/TextKeys.h"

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
  PageObj01->SetActive(true);
  rules::Encounter(s, GetEngine().Save(), Dice());
  if (IsStage(s.TekiInt)) {
    if (auto line = EncounterLine(texts_, s.TekiInt, s.Page1TxtInt, s.EigoF)) ShowMessage(*line);
  }
  BGM();
}

}  // namespace game
