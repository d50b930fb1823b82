// The option menu's music and sound-effect toggles.
#include "game/BTN.h"
#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "presentation/Sound.h"
#include "rules/Journal.h"
#include "rules/NavigationRules.h"
#include "services/JournalRecorder.h"
#include "session/SceneNames.h"
#include "session/SessionState.h"

namespace game {

void BTN::DescribeSound(platform::FieldBinder& b) {
  b.Handler("BGMON", [this] { BGMON(); });
  b.Handler("BGMOFF", [this] { BGMOFF(); });
  b.Handler("SEON", [this] { SEON(); });
  b.Handler("SEOFF", [this] { SEOFF(); });
}

// Music comes back with the page's own start, which shows its track. The
// battle-end page must not run twice, so from there the next battle begins
// through the start scene instead.
void BTN::BGMON() {
  SessionState& s = Session();
  s.BGMF = true;
  services::Record(rules::JournalEvent::MusicOn);
  if (rules::LeaveBattleEnd(s)) {
    GetEngine().Scenes().LoadScene(SceneNames::AdMob);
    return;
  }
  ReloadBattle();
}

// Stops the music at once and leaves the page as it is.
void BTN::BGMOFF() {
  Session().BGMF = false;
  presentation::Sound::DeleteInstance();
}

// Effects follow the flag from the next page on.
void BTN::SEON() { Session().SEF = true; }
void BTN::SEOFF() { Session().SEF = false; }

}  // namespace game
