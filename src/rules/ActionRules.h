#pragma once

#include <cstdint>

#include "platform/core/Random.h"
#include "rules/BattleOutcome.h"
#include "session/SessionState.h"

// Pages 2 to 7, the heroine's half of a turn: the command page, then the
// attack, the skill, the two stances, or the page for a heroine who has no
// stamina left. Damage, hit points and totals are single precision.
namespace rules {

// The stamina cost of an action: the turn times the stage, saturated, since
// hand-edited saves can make any turn count.
std::int32_t StaminaCost(const game::SessionState& s);

// Page 2: last turn's stances end and the turn is counted.
void CommandPage(game::SessionState& s);
// Page 3, one draw: the critical roll.
TurnOutcome Attack(game::SessionState& s, platform::Random& dice);
// Page 4, one draw: three times the damage for three times the stamina, the
// critical roll on top. Reached only through the skill command, which has
// started the cool-down already.
TurnOutcome Skill(game::SessionState& s, platform::Random& dice);
// Page 5, one draw: the enemy's turn adds AGIKaihi to AGI for its roll.
TurnOutcome Evade(game::SessionState& s, platform::Random& dice);
// Page 6, one draw: the enemy's turn divides its damage roll by DefenceRansu.
TurnOutcome Defend(game::SessionState& s, platform::Random& dice);
// Page 7: nothing happens but the message; the enemy's turn follows.
TurnOutcome NoStamina();

}  // namespace rules
