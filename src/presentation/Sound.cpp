#include "presentation/Sound.h"

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"

namespace presentation {

void Sound::DeleteInstance() {
  if (!Instance) return;
  Sound* holder = Instance;
  Instance = nullptr;
  holder->GetEngine().Scenes().Destroy(holder->Object());
}

void Sound::Awake() {
  platform::SceneManager& scenes = GetEngine().Scenes();
  // A holder is already playing: this copy came with a reload and goes.
  if (Instance && Instance != this) {
    scenes.Destroy(Object());
    return;
  }
  Instance = this;
  scenes.KeepAcrossLoads(Object());
}

// An engine that shuts down takes the kept holder with it; the static must
// not point at it afterwards.
void Sound::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

}  // namespace presentation
