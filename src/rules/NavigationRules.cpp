#include "rules/NavigationRules.h"

#include "platform/core/SafeMath.h"
#include "session/StageTables.h"

namespace rules {
namespace {

using game::SessionState;

bool RunOutOfStamina(SessionState& s) {
  if (s.STM > 0) return false;
  s.StmGoF = true;
  s.PageInt = 7;
  return true;
}

// The continue control: the first check that applies decides.
void Continue(SessionState& s) {
  if (s.PageInt == 10) {
    if (game::HasTwoClosingLines(s.TekiInt) && s.Page10TxtInt == 1)
      s.Page10TxtInt = 2;  // this enemy has a second closing line
    else
      s.PageInt = 1;
  } else if (s.TekiHP <= 0.0f && s.PageInt != 9) {
    s.PageInt = 9;
  } else if (s.HP <= 0 && s.PageInt != 9) {
    s.PageInt = 9;
  } else if (s.STM <= 0 && !s.StmGoF && s.TekiHP > 0.0f) {
    RunOutOfStamina(s);
  } else if (s.PageInt == 9) {
    s.PageInt = s.HP >= 1 ? 10 : 1;
  } else if (s.PageInt == 8) {
    s.PageInt = 2;
  } else if (s.PageInt == 1) {
    const std::int32_t lastLine = game::HasTwoEncounterLines(s.TekiInt) ? 2 : 3;
    if (s.Page1TxtInt >= 1 && s.Page1TxtInt < lastLine) {
      ++s.Page1TxtInt;
    } else if (s.Page1TxtInt == lastLine) {
      s.Page1TxtInt = 0;
      s.PageInt = 2;
    }
  } else {
    s.PageInt = 8;
  }
}

}  // namespace

bool Choose(SessionState& s, Command command) {
  switch (command) {
    case Command::Continue: Continue(s); return true;
    case Command::Attack: s.PageInt = 3; break;
    case Command::Skill:
      if (s.SkillCoolInt > 0) return false;  // still cooling down: nothing happens at all
      s.SkillCoolInt = 4;
      s.PageInt = 4;
      break;
    case Command::Evade: s.PageInt = 5; break;
    case Command::Defend: s.PageInt = 6; break;
    case Command::NoStamina: return RunOutOfStamina(s);
    case Command::Option: s.PageInt = 10; return true;
    case Command::Status: s.PageInt = 11; return true;
    case Command::Back:
      if (s.HP <= 0) {
        s.PageInt = 1;
        s.TekiInt = 1;  // replaced from the save when the battle scene starts
      } else {
        s.PageInt = 2;
      }
      return true;
  }
  RunOutOfStamina(s);
  return true;
}

bool LeaveBattleEnd(SessionState& s) {
  if (s.PageInt != 9) return false;
  s.PageInt = 1;
  return true;
}

void ReturnFromGallery(SessionState& s) {
  if (!LeaveBattleEnd(s)) s.Turn = platform::SaturatingSub(s.Turn, 1);
}

}  // namespace rules
