#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ComponentRegistry.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

namespace platform::ads {

class HouseAds;

// The controller of the full-screen house ad (scene "HouseAd"): shows one of
// the scene's creatives, counts the ad down, and shows the close control
// when the ad may be left. Its button handler "HouseAdClose" closes the ad.
// If a scene change takes the overlay away first, the ad counts as left
// early, so a rewarded ad pays nothing. As the ads of the big services do,
// it takes no tap for its first TapGuardSeconds of game time (a cover over
// it swallows them), and its buttons keep out of the place of the control
// whose press opened it, where the player's finger still is. While another
// overlay is in front (OverlayTurn), it waits: no countdown, no guard time.
class HouseAdOverlay final : public Component {
 public:
  explicit HouseAdOverlay(HouseAds& ads) : ads_(ads) {}

  void Describe(FieldBinder& binder) override;
  void Start() override;
  void Update(float deltaTime) override;
  // Every step while an ad is shown.
  StepDue NextUpdateDue() const override { return showId_ != 0 ? DueNow : DueOnEvent; }
  void OnDestroy() override;

 private:
  void Refresh();
  bool InFront() const;
  // Moves each shown button that lies over the control pressed last to
  // just above it, or below it where there is no room above.
  void KeepButtonsClearOfOpener();

  HouseAds& ads_;
  std::uint64_t showId_ = 0;
  std::vector<GameObject*> creatives_;
  Label* countdown_ = nullptr;
  GameObject* closeButton_ = nullptr;
  GameObject* earnedMark_ = nullptr;
  GameObject* tapGuard_ = nullptr;
  float tapGuardSeconds_ = 0.8f;
  float shownSeconds_ = 0.0f;  // game time the ad has been in front
  bool placed_ = false;
};

// Registers the overlay's component under the name its scene data uses.
void RegisterHouseAdComponents(ComponentRegistry& registry, HouseAds& ads);

}  // namespace platform::ads
