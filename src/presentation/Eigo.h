#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

namespace game {
struct GameTexts;
}

namespace presentation {

// The English labels of the battle scene. Its fixed labels carry Japanese
// texts in the scene data; in English mode this replaces them, once per
// scene start (the scene is loaded again for every page, so they are set on
// every page), and shows the English game description that the scene keeps
// hidden. In Japanese mode it changes nothing.
class Eigo final : public platform::Component {
 public:
  explicit Eigo(const game::GameTexts& texts) : texts_(texts) {}

  void Describe(platform::FieldBinder& binder) override;
  void Start() override;

  // The names of the labels it sets, each with its text under EigoTextKey.
  static std::vector<std::string_view> LabelNames();

  platform::Label* Tatakau = nullptr;
  platform::Label* Kaihi = nullptr;
  platform::Label* Bogyo = nullptr;
  platform::Label* OptionStatus1 = nullptr;
  platform::Label* OptionStatus2 = nullptr;
  platform::Label* TotalDamage1 = nullptr;
  platform::Label* TotalDamage2 = nullptr;
  platform::Label* Modoru = nullptr;
  platform::Label* StatusSetumei = nullptr;
  platform::Label* Option = nullptr;
  platform::Label* ReviewRequest = nullptr;
  platform::Label* BugReport = nullptr;
  platform::Label* ZELVO = nullptr;
  platform::Label* PrivacyPolicy = nullptr;
  platform::Label* Gallery = nullptr;
  platform::Label* GameDescription = nullptr;
  platform::Label* StatusAssignment = nullptr;
  platform::Label* Modoru2 = nullptr;
  platform::GameObject* GameSetsumei1 = nullptr;
  platform::GameObject* GameSetsumei2 = nullptr;

 private:
  const game::GameTexts& texts_;
};

}  // namespace presentation
