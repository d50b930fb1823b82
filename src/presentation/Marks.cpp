/*
 * Shows or hides small marks from the session's sound and music flags and the saved status points.
 * Each Follow reads its source afresh and hands the wanted state to ShowWhen.
 */
#include "presentation/Marks.h"

#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "session/SaveKeys.h"
#include "session/SessionState.h"

namespace presentation {
namespace {

// A mark left null is skipped, and SetActive is called only on a change.
void ShowWhen(platform::GameObject* mark, bool shown) {
  if (mark && mark->ActiveSelf() != shown) mark->SetActive(shown);
}

}  // namespace

void ToggleOffMarks::Describe(platform::FieldBinder& binder) {
  binder.Object("SoundOff", soundOff_);
  binder.Object("MusicOff", musicOff_);
}

void ToggleOffMarks::Follow() {
  const game::SessionState& s = game::Session();
  ShowWhen(soundOff_, !s.SEF);
  ShowWhen(musicOff_, !s.BGMF);
}

void PointsWaitingMark::Describe(platform::FieldBinder& binder) { binder.Object("Mark", mark_); }

void PointsWaitingMark::Follow() {
  ShowWhen(mark_, game::Read(GetEngine().Save(), game::SaveKeys::StatusInt) > 0);
}

}  // namespace presentation
