#pragma once

#include "platform/core/Random.h"
#include "platform/storage/SaveStore.h"
#include "session/SessionState.h"

namespace rules {

// Page 1, the encounter: every visit starts the battle afresh against the
// stage's enemy with the heroine's full statistics (only the last visit
// before the command page counts), then draws the multiplier a rewarded ad
// offers after a defeat. The line it shows is Page1TxtInt of TekiInt.
void Encounter(game::SessionState& s, const platform::ValueStore& save, platform::Random& dice);

}  // namespace rules
