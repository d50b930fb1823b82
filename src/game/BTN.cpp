/*
 * Publishes the button handlers under fixed names and turns the battle's page buttons into
 * commands. Each of those passes through Choose, which asks the rules first, then journals and
 * reloads the battle scene. The end of the tutorial goes its own way, through a flag in the save
 * store.
 */
#include "game/BTN.h"

#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "rules/Journal.h"
#include "rules/NavigationRules.h"
#include "services/JournalRecorder.h"
#include "session/SaveKeys.h"
#include "session/SceneNames.h"
#include "session/SessionState.h"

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

// When the rules return false the press ends here, with no journal entry and no reload. Without a
// journal an accepted command still goes ahead.
void BTN::Choose(rules::Command command) {
  if (!rules::Choose(Session(), command)) return;
  if (services::JournalRecorder* journal = services::Journal()) journal->Choose(command);
  ReloadBattle();
}

void BTN::Page1Go() { Choose(rules::Command::Continue); }
void BTN::TujoATK() { Choose(rules::Command::Attack); }
void BTN::SkillGo() { Choose(rules::Command::Skill); }
void BTN::KaihiGo() { Choose(rules::Command::Evade); }
void BTN::BogyoGo() { Choose(rules::Command::Defend); }
void BTN::StaminaZero() { Choose(rules::Command::NoStamina); }
void BTN::OptionGo() { Choose(rules::Command::Option); }
void BTN::StatusGo() { Choose(rules::Command::Status); }
void BTN::Modoru() { Choose(rules::Command::Back); }

// The saved flag makes this work once: a later press returns before it can journal or reload
// again. The flag is written before the reload, so the restarted scene already finds it set.
void BTN::StartTu() {
  platform::SaveStore& save = GetEngine().Save();
  if (Read(save, SaveKeys::StartTuF)) return;
  services::Record(rules::JournalEvent::TutorialDone);
  Write(save, SaveKeys::StartTuF, true);
  save.Flush();
  ReloadBattle();
}

}  // namespace game
