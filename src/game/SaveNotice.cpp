/*
 * Tracks whether saving fails against what the player was last told, and runs a timed line on a
 * label whenever the two differ. Both the state told and the seconds left sit in the process's
 * records, so Start only has to draw what an earlier scene left there. Update moves the countdown,
 * Rested takes off time slept through, and Show derives the label from the records.
 */
#include "game/SaveNotice.h"

#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/SaveStore.h"
#include "platform/ui/Label.h"
#include "session/GameTexts.h"
#include "session/ProcessRecords.h"
#include "session/SessionState.h"
#include "session/TextKeys.h"

namespace game {

void SaveNotice::Describe(platform::FieldBinder& binder) {
  binder.Ref("SaveNoticeTxt", SaveNoticeTxt);
}

void SaveNotice::Start() { Show(); }

void SaveNotice::Update(float deltaTime) {
  ProcessRecords::SaveNoticeRecord& notice = Records().saveNotice;
  const bool failing = GetEngine().Save().Failing();
  if (failing != notice.toldFailing) {
    notice.toldFailing = failing;
    // A change replaces a line still up: with 2 seconds left of the failing line, a recovery
    // starts 3 fresh seconds of the other one.
    notice.secondsLeft = failing ? FailingSeconds : SavedSeconds;
  } else if (notice.secondsLeft > 0.0f) {
    notice.secondsLeft -= deltaTime;
  }
  Show();
}

platform::StepDue SaveNotice::NextUpdateDue() const {
  const ProcessRecords::SaveNoticeRecord& notice = Records().saveNotice;
  // The engine steps while a save is failing and wakes when a write ends,
  // so a change of what to tell is seen at once; a notice shown counts down.
  if (GetEngine().Save().Failing() != notice.toldFailing) return platform::DueNow;
  if (notice.secondsLeft > 0.0f) return notice.secondsLeft;
  return platform::DueOnEvent;
}

// May leave the count below zero, which reads as no notice.
void SaveNotice::Rested(float seconds) { Records().saveNotice.secondsLeft -= seconds; }

void SaveNotice::Show() {
  const ProcessRecords::SaveNoticeRecord& notice = Records().saveNotice;
  const bool shown = notice.secondsLeft > 0.0f;
  if (shown) {
    const char* key = notice.toldFailing ? TextKeys::SaveFailing : TextKeys::SavedAgain;
    SaveNoticeTxt->SetTextIfChanged(texts_.Get(key, Session().EigoF));
  }
  if (SaveNoticeTxt->Object().IsShown() != shown) SaveNoticeTxt->Object().SetActive(shown);
}

}  // namespace game
