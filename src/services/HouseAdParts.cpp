#include "services/HouseAdParts.h"

#include "platform/core/SafeMath.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "services/AdMob.h"
#include "services/HouseAdGames.h"
#include "services/Links.h"
#include "session/GameTexts.h"
#include "session/MessageTemplate.h"
#include "session/SessionState.h"

namespace services {

void HouseAdLinks::Describe(platform::FieldBinder& binder) {
  for (const HouseAdGame& game : HouseAdGames)
    binder.Handler(game.link,
                   [this, address = LinkAddress(game.link)] { OpenLink(GetEngine(), address); });
}

void RewardText::Describe(platform::FieldBinder& binder) {
  binder.Text("moment", moment);
  binder.Text("key", key);
  binder.Float("ShowSeconds", ShowSeconds);
  const auto fail = [&](const std::string& field, const std::string& why) {
    throw platform::SceneError("scene \"" + Object().OwnerScene().Name() + "\": object \"" +
                               Object().Name() + "\", component \"RewardText\", field \"" + field +
                               "\": " + why);
  };
  if (moment != "offered" && moment != "paid") fail("moment", "expected offered or paid");
  if (!texts_.ja.Has(key) || !texts_.en.Has(key))
    fail("key", "no text \"" + key + "\" in both languages");
  label_ = Object().GetComponent<platform::Label>();
  if (!label_) fail("key", "needs a label on the same object");
}

// The offer's text is written when its mark first shows, at the end of the ad.
void RewardText::Awake() {
  if (moment != "offered") return;
  const game::SessionState& s = game::Session();
  const std::int32_t levels = platform::SaturatingMul(s.TrunLevelInt, s.AdsRansu);
  label_->SetText(
      game::FillTemplate(texts_.Get(key, s.EigoF), {{"levels", std::to_string(levels)}}));
}

// The battle screen tells of a reward only on its first page after it.
void RewardText::Start() {
  if (moment != "paid") return;
  const std::int32_t levels = AdMob::EarnedLevels;
  AdMob::EarnedLevels = 0;
  if (levels > 0)
    label_->SetText(game::FillTemplate(texts_.Get(key, game::Session().EigoF),
                                       {{"levels", std::to_string(levels)}}));
  Object().SetActive(levels > 0);
}

platform::StepDue RewardText::NextUpdateDue() const {
  return moment == "paid" ? std::max(0.0f, ShowSeconds) : platform::DueOnEvent;
}

void RewardText::Rested(float seconds) {
  if (moment == "paid") ShowSeconds -= seconds;
}

void RewardText::Update(float deltaTime) {
  if (moment != "paid") return;
  ShowSeconds -= deltaTime;
  if (ShowSeconds <= 0.0f) Object().SetActive(false);
}

void RewardOffer::Describe(platform::FieldBinder& binder) {
  binder.Object("Loading", loading_);
  if (!Object().GetComponent<platform::Button>())
    throw platform::SceneError("scene \"" + Object().OwnerScene().Name() + "\": object \"" +
                               Object().Name() +
                               "\", component \"RewardOffer\": needs a button on the same object");
}

void RewardOffer::Follow() {
  const bool ready = AdMob::RewardedReady();
  Object().GetComponent<platform::Button>()->SetInteractable(ready);
  if (loading_ && loading_->ActiveSelf() == ready) loading_->SetActive(!ready);
}

}  // namespace services
