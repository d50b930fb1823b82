#include "platform/core/Engine.h"

namespace platform {

Engine::Engine(SceneLibrary& library, const ComponentRegistry& registry, Services services,
               std::uint64_t seed, const std::string& localeId)
    : services_(services), random_(seed), numbers_(localeId), scenes_(library, registry, *this) {}

void Engine::Tick(float deltaTime) {
  deltaTime_ = deltaTime;
  time_ += deltaTime;
  scenes_.Tick(deltaTime);
}

}  // namespace platform
