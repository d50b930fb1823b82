#pragma once

#include "session/SessionState.h"

namespace rules {

// The battle's buttons that move it on, by what they mean.
enum class Command { Continue, Attack, Skill, Evade, Defend, NoStamina, Option, Status, Back };

// Chooses the page a button leads to. Returns whether the battle scene
// reloads to carry it out; false when the button does nothing at all (the
// skill while it cools down, the no-stamina check with stamina left). The
// commands check stamina after choosing: without it the no-stamina page wins.
bool Choose(game::SessionState& s, Command command);

}  // namespace rules
