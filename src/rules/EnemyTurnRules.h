#pragma once

#include "platform/core/Random.h"
#include "rules/BattleOutcome.h"
#include "session/SessionState.h"

namespace rules {

// Page 8, the enemy's turn: the skill cool-down, then four draws in a fixed
// order (evasion roll, the repeat stages' threshold, damage roll, attack
// kind), so a seed replays the same battle; then the blow that lands or is
// evaded.
TurnOutcome EnemyTurn(game::SessionState& s, platform::Random& dice);

}  // namespace rules
