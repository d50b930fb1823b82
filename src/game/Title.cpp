#include "game/Title.h"

#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "session/SceneNames.h"

namespace game {

void Title::Describe(platform::FieldBinder& b) {
  b.Float("T1", T1);
  b.Float("T2", T2);
  b.Object("Fade", Fade);
}

void Title::Update(float deltaTime) {
  T1 -= deltaTime;
  if (T1 > 0.0f) return;
  Fade->SetActive(true);
  T2 -= deltaTime;
  if (T2 <= 0.0f) GetEngine().Scenes().LoadScene(SceneNames::Main);
}

// Each countdown is due when it runs out; the fade plays in between.
platform::StepDue Title::NextUpdateDue() const {
  if (T1 > 0.0f) return T1;
  return T2 > 0.0f ? T2 : platform::DueNow;
}

void Title::Rested(float seconds) {
  if (T1 > 0.0f)
    T1 -= seconds;
  else
    T2 -= seconds;
}

}  // namespace game
