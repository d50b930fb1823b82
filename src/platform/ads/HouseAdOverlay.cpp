#include "platform/ads/HouseAdOverlay.h"

#include <cmath>
#include <string>

#include "platform/ads/HouseAds.h"
#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/LayoutMath.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/OverlayTurn.h"

namespace platform::ads {

void HouseAdOverlay::Describe(FieldBinder& b) {
  b.ObjectList("Creatives", creatives_);
  b.Ref("Countdown", countdown_);
  b.Object("CloseButton", closeButton_);
  b.Object("EarnedMark", earnedMark_);
  b.Object("TapGuard", tapGuard_);
  b.Float("TapGuardSeconds", tapGuardSeconds_);
  b.Handler("HouseAdClose", [this] { ads_.Close(showId_); });
}

void HouseAdOverlay::Start() {
  const auto showing = ads_.CurrentShowing();
  if (!showing) {
    // Loaded by hand with no ad to show: nothing to do here.
    GetEngine().Scenes().UnloadScene(Object().OwnerScene().Name());
    return;
  }
  showId_ = showing->id;
  // The ads take turns, one creative per show.
  for (std::size_t i = 0; i < creatives_.size(); ++i)
    creatives_[i]->SetActive(i == showing->creative % creatives_.size());
  if (tapGuard_) tapGuard_->SetActive(true);
  if (InFront()) KeepButtonsClearOfOpener();
  Refresh();
}

bool HouseAdOverlay::InFront() const {
  const auto* turn = Object().GetComponent<OverlayTurn>();
  return !turn || !turn->Waiting();
}

void HouseAdOverlay::Update(float deltaTime) {
  if (showId_ == 0) return;
  if (!InFront()) return;
  KeepButtonsClearOfOpener();
  // The fixed step's time, so a slow frame does not shorten the guard.
  shownSeconds_ += deltaTime;
  if (tapGuard_ && shownSeconds_ >= tapGuardSeconds_) tapGuard_->SetActive(false);
  ads_.AdvanceShowing(showId_, deltaTime);
  Refresh();
}

void HouseAdOverlay::KeepButtonsClearOfOpener() {
  // Once, when the ad first comes to the front, after the press that opened it.
  if (placed_) return;
  placed_ = true;
  const std::optional<ScreenRect>& opener = GetEngine().Input().LastPressed();
  if (!opener) return;
  constexpr float Gap = 24.0f;
  Object().OwnerScene().ForEachObject([&](GameObject& object) {
    if (&object == tapGuard_ || !object.GetComponent<Button>()) return;
    const ScreenRect rect = ScreenRectOf(object);
    if (!rect.Overlaps(*opener)) return;
    const float above = opener->y - Gap - rect.height;
    const float below = opener->y + opener->height + Gap;
    const float top = above >= 0.0f ? above : below;
    // Layout y grows upwards: a move up the screen raises the position.
    object.GetLayout().position[1] += rect.y - top;
  });
}

void HouseAdOverlay::OnDestroy() {
  if (showId_ != 0) ads_.Abandon(showId_);
}

void HouseAdOverlay::Refresh() {
  const auto showing = ads_.CurrentShowing();
  if (!showing || showing->id != showId_) return;
  const int seconds = static_cast<int>(std::ceil(showing->secondsLeft));
  countdown_->SetText(seconds > 0 ? std::to_string(seconds) : "");
  closeButton_->SetActive(ads_.CanClose(showId_));
  earnedMark_->SetActive(showing->kind == HouseAds::FullScreenKind::Rewarded && showing->watched);
}

void RegisterHouseAdComponents(ComponentRegistry& registry, HouseAds& ads) {
  registry.Register("HouseAdOverlay", [&ads] { return std::make_unique<HouseAdOverlay>(ads); });
}

}  // namespace platform::ads
