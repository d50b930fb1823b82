#include "presentation/HitEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Label.h"

namespace presentation {
namespace {

// How often a second the picture swings; the swing eases out over the shake.
constexpr float ShakesPerSecond = 14.0f;
constexpr float TwoPi = 6.2831853f;

}  // namespace

void HitEffect::Describe(platform::FieldBinder& b) {
  b.Object("EnemyPicture", EnemyPicture);
  b.Object("HeroinePicture", HeroinePicture);
  b.Ref("EnemyHitTxt", EnemyHitTxt);
  b.Ref("EnemyCriticalTxt", EnemyCriticalTxt);
  b.Ref("HeroineHitTxt", HeroineHitTxt);
  b.Ref("HeroineMissTxt", HeroineMissTxt);
  b.Float("ShakeSeconds", ShakeSeconds);
  b.Float("ShakeAmplitude", ShakeAmplitude);
  b.Float("RiseSeconds", RiseSeconds);
  b.Float("RiseDistance", RiseDistance);
}

void HitEffect::Landed(Target target, std::string_view damage, bool critical) {
  platform::Label& number = target == Target::Heroine ? *HeroineHitTxt
                            : critical                ? *EnemyCriticalTxt
                                                      : *EnemyHitTxt;
  number.SetTextIfChanged(damage);
  Begin(target == Target::Enemy ? EnemyPicture : HeroinePicture, number);
}

// The miss mark's text is the scene's; nothing shakes.
void HitEffect::Missed() { Begin(nullptr, *HeroineMissTxt); }

void HitEffect::Begin(platform::GameObject* shaken, platform::Label& rising) {
  OnDisable();  // a blow that is still playing ends where it started
  shaken_ = shaken;
  rising_ = &rising.Object();
  if (shaken_) shakenHome_ = shaken_->GetLayout().position;
  risingHome_ = rising_->GetLayout().position;
  rising_->SetActive(true);
  time_ = 0.0f;
  Place(0.0f, 0.0f);
}

void HitEffect::Update(float deltaTime) {
  if (!rising_) return;
  time_ += deltaTime;
  if (time_ >= std::max(ShakeSeconds, RiseSeconds)) {
    OnDisable();
    return;
  }
  const float shakeLeft = ShakeSeconds > 0.0f ? std::max(0.0f, 1.0f - time_ / ShakeSeconds) : 0.0f;
  const float shake = ShakeAmplitude * shakeLeft * std::sin(time_ * ShakesPerSecond * TwoPi);
  // The number rises fast and slows down, as if thrown up.
  const float risen = RiseSeconds > 0.0f ? std::min(1.0f, time_ / RiseSeconds) : 1.0f;
  Place(shake, RiseDistance * (1.0f - (1.0f - risen) * (1.0f - risen)));
}

void HitEffect::OnDisable() {
  if (shaken_) shaken_->GetLayout().position = shakenHome_;
  if (rising_) {
    rising_->GetLayout().position = risingHome_;
    rising_->SetActive(false);
  }
  shaken_ = nullptr;
  rising_ = nullptr;
}

void HitEffect::Place(float shakeOffset, float riseOffset) {
  if (shaken_) shaken_->GetLayout().position = {shakenHome_[0] + shakeOffset, shakenHome_[1]};
  // Layout positions count upwards, as the anchors do.
  rising_->GetLayout().position = {risingHome_[0], risingHome_[1] + riseOffset};
}

}  // namespace presentation
