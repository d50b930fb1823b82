#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ComponentRegistry.h"

namespace platform::review {

class InGameReview;

// The controller of the review dialog (scene "ReviewDialog"): five star
// buttons ("ReviewStar1" to "ReviewStar5") that rate, and "ReviewNotNow"
// that closes without a rating. The stars start empty; a rating fills the
// chosen star and those before it, shows the thanks and closes the dialog
// ThanksSeconds later. A scene change that takes the dialog away before a
// rating counts as "not now".
class ReviewDialog final : public Component {
 public:
  explicit ReviewDialog(InGameReview& review) : review_(review) {}

  void Describe(FieldBinder& binder) override;
  void Start() override;
  void Update(float deltaTime) override;
  // The thanks' countdown once rated.
  StepDue NextUpdateDue() const override;
  void Rested(float seconds) override;
  void OnDestroy() override;

 private:
  void Rate(int stars);

  InGameReview& review_;
  std::uint64_t dialog_ = 0;
  // The filled look of each star, first to fifth, hidden by the scene.
  std::vector<GameObject*> fullStars_;
  // What a rating shows (the thanks) and hides (the choice).
  GameObject* thanks_ = nullptr;
  GameObject* choice_ = nullptr;
  float thanksSeconds_ = 1.2f;
  bool rated_ = false;
  bool closing_ = false;
};

void RegisterReviewComponents(ComponentRegistry& registry, InGameReview& review);

}  // namespace platform::review
