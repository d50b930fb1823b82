#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ComponentRegistry.h"

namespace platform::review {

class InGameReview;

// The controller of the review dialog (scene "ReviewDialog"): five star
// buttons ("ReviewStar1" to "ReviewStar5") that rate and close, and
// "ReviewNotNow" that closes without a rating. A scene change that takes the
// dialog away counts as "not now".
class ReviewDialog final : public Component {
 public:
  explicit ReviewDialog(InGameReview& review) : review_(review) {}

  void Describe(FieldBinder& binder) override;
  void Start() override;
  void OnDestroy() override;

 private:
  InGameReview& review_;
  std::uint64_t dialog_ = 0;
};

void RegisterReviewComponents(ComponentRegistry& registry, InGameReview& review);

}  // namespace platform::review
