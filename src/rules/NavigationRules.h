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

// Music turned back on, or the gallery left, from the battle's end: the end
// is not carried out again, the next battle begins (PageInt 1) through the
// start scene. Returns whether it was the battle's end.
bool LeaveBattleEnd(game::SessionState& s);
// The gallery left: from the battle's end as above, else back to the page,
// and the command page, which counts a turn each time it is carried out,
// counts none for the return.
void ReturnFromGallery(game::SessionState& s);

}  // namespace rules
