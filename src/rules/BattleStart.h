#pragma once

#include "platform/core/Random.h"
#include "platform/storage/SaveStore.h"
#include "session/SessionState.h"

namespace rules {

// What one start of the battle scene does to the session and the save, with
// nothing shown: the status derivation, the first-start tutorial gate, the
// page that PageInt names, and the derivation again. A battle replayed from
// its seed and its commands (NavigationRules.h) through this alone gives the
// numbers the played one gave.
void StartBattleScene(game::SessionState& s, platform::ValueStore& save, platform::Random& dice);

}  // namespace rules
