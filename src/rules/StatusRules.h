#pragma once

#include "platform/core/Random.h"
#include "platform/storage/SaveStore.h"
#include "session/SessionState.h"

namespace rules {

// The derived part of the session, worked out on every start of the battle
// scene (twice around its page): the stage, the statistics from the save,
// this page's attack damage (two draws), the floors of the hit points and
// the levels the battle has earned so far.
void DeriveStatus(game::SessionState& s, const platform::ValueStore& save, platform::Random& dice);

}  // namespace rules
