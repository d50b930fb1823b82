#pragma once

#include "platform/scene/Component.h"

namespace platform {
class GameObject;
}

namespace presentation {

// Fades a full-screen surface from transparent to black: from its start, the
// surface's colour is black with an alpha that rises with the time since
// then, reaching 1 after fadeTime seconds, after which nothing changes.
class FadeOut final : public platform::Component {
 public:
  // An RGBA colour with channels from 0 upwards; only alpha is used.
  struct ColorF {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
  };

  void Describe(platform::FieldBinder& binder) override;
  void Start() override;
  void Update(float deltaTime) override;
  // Every step until the surface is black.
  platform::StepDue NextUpdateDue() const override {
    return alpha.a >= 1.0f ? platform::DueOnEvent : platform::DueNow;
  }

  platform::GameObject* fadeObj = nullptr;
  float startTime = 0.0f;
  float fadeTime = 0.0f;
  // The fade's progress in its alpha: 0 at the start, 1 or more when done.
  ColorF alpha;

 private:
  void SetSurfaceAlpha(float value);
};

}  // namespace presentation
