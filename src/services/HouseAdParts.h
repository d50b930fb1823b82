#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Follower.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

namespace game {
struct GameTexts;
}

namespace services {

// The play buttons of the house ads: each opens its game's address of this
// build, through the same link layer as the maker's page of the option menu.
class HouseAdLinks final : public platform::Component {
 public:
  void Describe(platform::FieldBinder& binder) override;
};

// What a reward pays, in the language EigoF chooses: the levels the reward
// button offered (the battle's levels times the offer's multiplier) on the
// rewarded ad's last screen, or, on the battle screen after the reward,
// the levels it paid, once, for `ShowSeconds`.
class RewardText final : public platform::Component {
 public:
  explicit RewardText(const game::GameTexts& texts) : texts_(texts) {}

  void Describe(platform::FieldBinder& binder) override;
  void Awake() override;
  void Start() override;
  void Update(float deltaTime) override;
  // The countdown of its showing once paid.
  platform::StepDue NextUpdateDue() const override;
  void Rested(float seconds) override;

  // "offered" or "paid".
  std::string moment = "offered";
  std::string key;
  float ShowSeconds = 3.0f;

 private:
  const game::GameTexts& texts_;
  platform::Label* label_ = nullptr;
};

// The rewarded ad's offer on a lost battle's end page: its button can be
// pressed only while an ad is ready; until then it is shown dimmed, with the
// short "loading" line (Loading) under it, never a button that does nothing.
class RewardOffer final : public platform::Follower {
 public:
  void Describe(platform::FieldBinder& binder) override;

 private:
  void Follow() override;

  platform::GameObject* loading_ = nullptr;
};

}  // namespace services
