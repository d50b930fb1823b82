#pragma once

#include "platform/scene/ComponentRegistry.h"

namespace game {

struct GameTexts;

// Registers the battle flow's components under the names scene data uses.
void RegisterGameComponents(platform::ComponentRegistry& registry, const GameTexts& texts);

}  // namespace game
