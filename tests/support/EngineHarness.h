#pragma once

#include <memory>
#include <string>

#include "platform/audio/HeadlessAudio.h"
#include "platform/core/Engine.h"
#include "platform/storage/PlainPrefs.h"
#include "platform/storage/SaveStore.h"
#include "platform/ui/EngineComponents.h"
#include "support/TempDir.h"

namespace testsupport {

// An engine over scenes given as text, with stores in a temp folder, for
// tests of the engine layer. Register test components before the first Load.
class EngineHarness {
 public:
  EngineHarness() : save_(dir_.Path()), prefs_(dir_.Path()), library_(dir_.Path() / "no-scenes") {
    platform::RegisterEngineComponents(registry_);
  }

  platform::ComponentRegistry& Registry() { return registry_; }
  // The cloud store the engine is made with; before the first Engine().
  void UseCloud(platform::CloudStore* cloud) { cloud_ = cloud; }
  platform::SceneLibrary& Library() { return library_; }

  platform::Engine& Engine() {
    if (!engine_)
      engine_ = std::make_unique<platform::Engine>(
          library_, registry_,
          platform::Services{.save = save_, .prefs = prefs_, .cloud = cloud_, .audio = &audio_}, 1,
          "en_US");
    return *engine_;
  }
  platform::SceneManager& Scenes() { return Engine().Scenes(); }
  // What the audio sources of the scenes have played.
  platform::HeadlessAudio& Audio() { return audio_; }

  // Adds a scene and loads it alone, running the frame that applies the load.
  void AddAndLoad(const std::string& name, const std::string& json) {
    library_.Add(name, json);
    Scenes().LoadScene(name);
    Tick();
  }
  void Tick(float deltaTime = 1.0f / 60.0f) { Engine().Tick(deltaTime); }

 private:
  TempDir dir_;
  platform::SaveStore save_;
  platform::PlainPrefs prefs_;
  platform::HeadlessAudio audio_;
  platform::SceneLibrary library_;
  platform::ComponentRegistry registry_;
  platform::CloudStore* cloud_ = nullptr;
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace testsupport
