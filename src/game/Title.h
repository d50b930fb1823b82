#pragma once

#include "platform/scene/Component.h"

namespace platform {
class GameObject;
}

namespace game {

// The title screen of the start scene: after T1 seconds it shows its fade
// overlay, and T2 seconds later it leads on to the battle scene. It reads no
// input, so the start scene always moves on by itself.
class Title final : public platform::Component {
 public:
  void Describe(platform::FieldBinder& binder) override;
  void Update(float deltaTime) override;
  platform::StepDue NextUpdateDue() const override;
  void Rested(float seconds) override;

  float T1 = 3.0f;
  float T2 = 0.1f;
  platform::GameObject* Fade = nullptr;
};

}  // namespace game
