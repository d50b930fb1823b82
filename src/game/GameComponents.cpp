#include "game/GameComponents.h"

#include "game/BTN.h"
#include "game/Main.h"
#include "game/Title.h"
#include "presentation/TextFader.h"

namespace game {

void RegisterGameComponents(platform::ComponentRegistry& registry, const GameTexts& texts) {
  registry.Register<Title>("Title");
  registry.Register<presentation::TextFader>("TextFader");
  registry.Register<BTN>("BTN");
  registry.Register("Main", [&texts] { return std::make_unique<Main>(texts); });
}

}  // namespace game
