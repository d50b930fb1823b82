#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/text/NumberFormat.h"

namespace platform {

class SaveStore;
class PlainPrefs;

// The outside services that components reach through the engine. They are
// owned by the app and outlive the engine.
struct Services {
  SaveStore& save;
  PlainPrefs& prefs;
};

// What a component can reach: the scenes, randomness, number texts in the
// device's format, the clock of frame time, and the services. One engine is
// made per run and handed to every component; nothing here is global.
class Engine {
 public:
  Engine(SceneLibrary& library, const ComponentRegistry& registry, Services services,
         std::uint64_t seed, const std::string& localeId = "");

  SceneManager& Scenes() { return scenes_; }
  Random& Rand() { return random_; }
  const NumberFormat& Numbers() const { return numbers_; }
  SaveStore& Save() { return services_.save; }
  PlainPrefs& Prefs() { return services_.prefs; }

  // Seconds of frame time since the engine started, and the last frame's length.
  double Time() const { return time_; }
  float DeltaTime() const { return deltaTime_; }

  void Tick(float deltaTime);

 private:
  Services services_;
  Random random_;
  NumberFormat numbers_;
  SceneManager scenes_;
  double time_ = 0.0;
  float deltaTime_ = 0.0f;
};

}  // namespace platform
