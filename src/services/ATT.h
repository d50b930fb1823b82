#pragma once

#include "platform/scene/Component.h"

namespace services {

// The tracking-permission step of the start scene. Our builds ask nothing
// of the player here; it stays as a component so the scene keeps its place.
class ATT final : public platform::Component {};

}  // namespace services
