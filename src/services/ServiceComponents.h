#pragma once

#include "platform/scene/ComponentRegistry.h"

namespace game {
struct GameTexts;
}

namespace services {

// Registers the ads controller and the tracking step under the names scene data uses.
void RegisterServiceComponents(platform::ComponentRegistry& registry, const game::GameTexts& texts);

}  // namespace services
