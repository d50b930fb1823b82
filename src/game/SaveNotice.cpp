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
    notice.secondsLeft = failing ? FailingSeconds : SavedSeconds;
  } else if (notice.secondsLeft > 0.0f) {
    notice.secondsLeft -= deltaTime;
  }
  Show();
}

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
