#include "platform/review/ReviewDialog.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/review/InGameReview.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"

namespace platform::review {

void ReviewDialog::Describe(FieldBinder& b) {
  for (int stars = 1; stars <= 5; ++stars)
    b.Handler("ReviewStar" + std::to_string(stars),
              [this, stars] { review_.Rate(dialog_, stars); });
  b.Handler("ReviewNotNow", [this] { review_.Dismiss(dialog_); });
}

void ReviewDialog::Start() {
  const auto open = review_.OpenDialog();
  if (!open) {
    // Loaded by hand with no review asked for: nothing to do here.
    GetEngine().Scenes().UnloadScene(Object().OwnerScene().Name());
    return;
  }
  dialog_ = *open;
  review_.DialogStarted(dialog_);
}

void ReviewDialog::OnDestroy() {
  if (dialog_ != 0) review_.Dismiss(dialog_);
}

void RegisterReviewComponents(ComponentRegistry& registry, InGameReview& review) {
  registry.Register("ReviewDialog", [&review] { return std::make_unique<ReviewDialog>(review); });
}

}  // namespace platform::review
