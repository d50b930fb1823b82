#include "presentation/Eigo.h"

#include <string>
#include <utility>

#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Label.h"
#include "session/GameTexts.h"
#include "session/SessionState.h"
#include "session/TextKeys.h"

namespace presentation {
namespace {

// Each label field with the key of its English text, in the order they are set.
using LabelField = platform::Label* Eigo::*;
constexpr std::pair<const char*, LabelField> Labels[] = {
    {"Tatakau", &Eigo::Tatakau},
    {"Kaihi", &Eigo::Kaihi},
    {"Bogyo", &Eigo::Bogyo},
    {"OptionStatus1", &Eigo::OptionStatus1},
    {"OptionStatus2", &Eigo::OptionStatus2},
    {"TotalDamage1", &Eigo::TotalDamage1},
    {"TotalDamage2", &Eigo::TotalDamage2},
    {"Modoru", &Eigo::Modoru},
    {"StatusSetumei", &Eigo::StatusSetumei},
    {"Option", &Eigo::Option},
    {"ReviewRequest", &Eigo::ReviewRequest},
    {"BugReport", &Eigo::BugReport},
    {"ZELVO", &Eigo::ZELVO},
    {"PrivacyPolicy", &Eigo::PrivacyPolicy},
    {"Gallery", &Eigo::Gallery},
    {"GameDescription", &Eigo::GameDescription},
    {"StatusAssignment", &Eigo::StatusAssignment},
    {"Modoru2", &Eigo::Modoru2},
};

}  // namespace

std::vector<std::string_view> Eigo::LabelNames() {
  std::vector<std::string_view> names;
  for (const auto& [name, field] : Labels) names.push_back(name);
  return names;
}

void Eigo::Describe(platform::FieldBinder& binder) {
  for (const auto& [name, field] : Labels) binder.Ref(name, this->*field);
  binder.Object("GameSetsumei1", GameSetsumei1);
  binder.Object("GameSetsumei2", GameSetsumei2);
}

void Eigo::Start() {
  if (!game::Session().EigoF) return;
  for (const auto& [name, field] : Labels)
    (this->*field)->SetText(texts_.Get(game::EigoTextKey(name), true));
  GameSetsumei1->SetActive(true);
  GameSetsumei2->SetActive(true);
}

}  // namespace presentation
