#include "platform/ads/HouseAdOverlay.h"

#include <cmath>
#include <string>

#include "platform/ads/HouseAds.h"
#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Label.h"

namespace platform::ads {

void HouseAdOverlay::Describe(FieldBinder& b) {
  b.ObjectList("Creatives", creatives_);
  b.Ref("Countdown", countdown_);
  b.Object("CloseButton", closeButton_);
  b.Object("EarnedMark", earnedMark_);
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
  Refresh();
}

void HouseAdOverlay::Update(float deltaTime) {
  if (showId_ == 0) return;
  ads_.AdvanceShowing(showId_, deltaTime);
  Refresh();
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
