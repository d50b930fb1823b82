#include "platform/review/ReviewDialog.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/review/InGameReview.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform::review {

void ReviewDialog::Describe(FieldBinder& b) {
  b.ObjectList("FullStars", fullStars_);
  b.Object("Thanks", thanks_);
  b.Object("Choice", choice_);
  b.Float("ThanksSeconds", thanksSeconds_);
  if (fullStars_.size() != 5)
    throw SceneError("scene \"" + Object().OwnerScene().Name() + "\": object \"" + Object().Name() +
                     "\", component \"ReviewDialog\", field \"FullStars\": expected 5 stars");
  for (int stars = 1; stars <= 5; ++stars)
    b.Handler("ReviewStar" + std::to_string(stars), [this, stars] { Rate(stars); });
  b.Handler("ReviewNotNow", [this] {
    if (!rated_) review_.Dismiss(dialog_);
  });
}

void ReviewDialog::Rate(int stars) {
  if (rated_) return;
  rated_ = true;
  review_.Rate(dialog_, stars);
  for (int i = 0; i < 5; ++i) fullStars_[static_cast<std::size_t>(i)]->SetActive(i < stars);
  choice_->SetActive(false);
  thanks_->SetActive(true);
}

// The thanks stays a moment, then the dialog asks once to be unloaded.
StepDue ReviewDialog::NextUpdateDue() const {
  return rated_ && !closing_ ? std::max(0.0f, thanksSeconds_) : DueOnEvent;
}

void ReviewDialog::Rested(float seconds) {
  if (rated_ && !closing_) thanksSeconds_ -= seconds;
}

void ReviewDialog::Update(float deltaTime) {
  if (!rated_ || closing_) return;
  thanksSeconds_ -= deltaTime;
  if (thanksSeconds_ > 0.0f) return;
  closing_ = true;
  GetEngine().Scenes().UnloadScene(Object().OwnerScene().Name());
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
