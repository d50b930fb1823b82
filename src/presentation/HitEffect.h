#pragma once

#include <array>
#include <string_view>

#include "platform/scene/Component.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

namespace presentation {

// How a blow lands on the battle screen: the picture that is hit shakes
// briefly and the damage rises from it as a number (a bigger one for a
// critical), or a miss mark rises where an attack was evaded. The battle
// pages start it; it is idle on every other page. The numbers' labels and
// where they start are scene data; a frame moves objects and writes nothing
// else, so it costs no allocation.
class HitEffect final : public platform::Component {
 public:
  enum class Target { Enemy, Heroine };

  void Describe(platform::FieldBinder& binder) override;
  void Update(float deltaTime) override;
  // Every step while a number rises and the picture shakes.
  platform::StepDue NextUpdateDue() const override {
    return rising_ ? platform::DueNow : platform::DueOnEvent;
  }
  void OnDisable() override;

  // A landed blow of `damage` (the text the message shows) on the target.
  void Landed(Target target, std::string_view damage, bool critical);
  // The enemy's attack, evaded by the heroine.
  void Missed();

  platform::GameObject* EnemyPicture = nullptr;
  platform::GameObject* HeroinePicture = nullptr;
  platform::Label* EnemyHitTxt = nullptr;
  platform::Label* EnemyCriticalTxt = nullptr;
  platform::Label* HeroineHitTxt = nullptr;
  platform::Label* HeroineMissTxt = nullptr;
  float ShakeSeconds = 0.3f;
  float ShakeAmplitude = 14.0f;  // reference pixels
  float RiseSeconds = 0.9f;
  float RiseDistance = 120.0f;  // reference pixels

 private:
  void Begin(platform::GameObject* shaken, platform::Label& rising);
  void Place(float shakeOffset, float riseOffset);

  platform::GameObject* shaken_ = nullptr;
  platform::GameObject* rising_ = nullptr;
  std::array<float, 2> shakenHome_{};
  std::array<float, 2> risingHome_{};
  float time_ = 0.0f;
};

}  // namespace presentation
