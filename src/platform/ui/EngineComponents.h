#pragma once

#include "platform/scene/ComponentRegistry.h"

namespace platform {

// Registers the engine's own component kinds under the names scene data uses.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace platform
