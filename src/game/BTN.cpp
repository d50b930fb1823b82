#include "game/BTN.h"

#include "game/SaveKeys.h"
#include "game/SceneNames.h"
#include "game/SessionState.h"
#include "game/StageTables.h"
#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"

namespace game {

void BTN::Describe(platform::FieldBinder& b) {
  DescribeNavigation(b);
  DescribeStatus(b);
  DescribeSound(b);
  DescribeServices(b);
  DescribeRanking(b);
}

void BTN::DescribeNavigation(platform::FieldBinder& b) {
  b.Handler("Page1Go", [this] { Page1Go(); });
  b.Handler("TujoATK", [this] { TujoATK(); });
  b.Handler("SkillGo", [this] { SkillGo(); });
  b.Handler("KaihiGo", [this] { KaihiGo(); });
  b.Handler("BogyoGo", [this] { BogyoGo(); });
  b.Handler("StaminaZero", [this] { StaminaZero(); });
  b.Handler("OptionGo", [this] { OptionGo(); });
  b.Handler("StatusGo", [this] { StatusGo(); });
  b.Handler("Modoru", [this] { Modoru(); });
  b.Handler("StartTu", [this] { StartTu(); });
}

void BTN::ReloadBattle() { GetEngine().Scenes().LoadScene(SceneNames::Main); }

void BTN::Page1Go() {
  SessionState& s = Session();
  // The first check that applies decides; every path reloads the battle.
  if (s.PageInt == 10) {
    if ((s.TekiInt == 5 || s.TekiInt == 15) && s.Page10TxtInt == 1)
      s.Page10TxtInt = 2;  // this enemy has a second closing line
    else
      s.PageInt = 1;
  } else if (s.TekiHP <= 0.0f && s.PageInt != 9) {
    s.PageInt = 9;
  } else if (s.HP <= 0 && s.PageInt != 9) {
    s.PageInt = 9;
  } else if (s.STM <= 0 && !s.StmGoF && s.TekiHP > 0.0f) {
    StaminaZero();
    return;
  } else if (s.PageInt == 9) {
    s.PageInt = s.HP >= 1 ? 10 : 1;
  } else if (s.PageInt == 8) {
    s.PageInt = 2;
  } else if (s.PageInt == 1) {
    const std::int32_t lastLine = HasTwoEncounterLines(s.TekiInt) ? 2 : 3;
    if (s.Page1TxtInt >= 1 && s.Page1TxtInt < lastLine) {
      ++s.Page1TxtInt;
    } else if (s.Page1TxtInt == lastLine) {
      s.Page1TxtInt = 0;
      s.PageInt = 2;
    }
  } else {
    s.PageInt = 8;
  }
  ReloadBattle();
}

// The command handlers reload first and then check stamina in the same call:
// without stamina the later write wins and the no-stamina page is shown.
void BTN::TujoATK() {
  Session().PageInt = 3;
  ReloadBattle();
  StaminaZero();
}

void BTN::SkillGo() {
  SessionState& s = Session();
  if (s.SkillCoolInt > 0) return;  // still cooling down: nothing happens at all
  s.SkillCoolInt = 4;
  s.PageInt = 4;
  ReloadBattle();
  StaminaZero();
}

void BTN::KaihiGo() {
  Session().PageInt = 5;
  ReloadBattle();
  StaminaZero();
}

void BTN::BogyoGo() {
  Session().PageInt = 6;
  ReloadBattle();
  StaminaZero();
}

void BTN::StaminaZero() {
  SessionState& s = Session();
  if (s.STM > 0) return;
  s.StmGoF = true;
  s.PageInt = 7;
  ReloadBattle();
}

void BTN::OptionGo() {
  Session().PageInt = 10;
  ReloadBattle();
}

void BTN::StatusGo() {
  Session().PageInt = 11;
  ReloadBattle();
}

void BTN::Modoru() {
  SessionState& s = Session();
  if (s.HP <= 0) {
    s.PageInt = 1;
    s.TekiInt = 1;  // replaced from the save when the battle scene starts
  } else {
    s.PageInt = 2;
  }
  ReloadBattle();
}

void BTN::StartTu() {
  platform::SaveStore& save = GetEngine().Save();
  if (Read(save, SaveKeys::StartTuF)) return;
  Write(save, SaveKeys::StartTuF, true);
  save.Flush();
  ReloadBattle();
}

}  // namespace game
