#include "game/TextKeysInUse.h"

#include "presentation/Eigo.h"
#include "session/StageTables.h"
#include "session/TextKeys.h"

namespace game {

std::vector<std::string> TextKeysInUse() {
#define SOLMEA_TEXT_KEY_NAME(name, key) key,
  std::vector<std::string> keys = {SOLMEA_TEXT_KEYS(SOLMEA_TEXT_KEY_NAME)};
#undef SOLMEA_TEXT_KEY_NAME

  // What the encounter, the enemy's turn and the closing page ask for, by
  // the same rules they follow.
  for (std::int32_t stage = 1; stage <= StageCount; ++stage) {
    const std::int32_t c = CharacterOfStage(stage);
    for (const char* what : {"name", "fullname", "skill", "line.2", "closing.1"})
      keys.push_back(EnemyTextKey(c, what));
    if (!HasTwoEncounterLines(stage)) keys.push_back(EnemyTextKey(c, "line.3"));
    if (HasTwoClosingLines(stage)) keys.push_back(EnemyTextKey(c, "closing.2"));
  }
  for (std::string_view label : presentation::Eigo::LabelNames())
    keys.push_back(EigoTextKey(label));
  return keys;
}

}  // namespace game
