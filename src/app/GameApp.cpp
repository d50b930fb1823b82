#include "app/GameApp.h"

#include <chrono>

#include "game/GameComponents.h"
#include "platform/storage/DataDir.h"
#include "platform/ui/EngineComponents.h"

namespace app {

std::filesystem::path ResolveDataDir(const std::filesystem::path& requested) {
  return requested.empty() ? platform::DefaultDataDir() : requested;
}

namespace {

std::uint64_t SeedOrClock(std::uint64_t seed) {
  if (seed != 0) return seed;
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

GameApp::GameApp(const GameOptions& options)
    : save_(ResolveDataDir(options.dataDir)),
      prefs_(ResolveDataDir(options.dataDir)),
      texts_(game::GameTexts::Load(options.assetDir / "texts")),
      scenes_(options.assetDir / "scenes") {
  platform::RegisterEngineComponents(registry_);
  game::RegisterGameComponents(registry_, texts_);
  engine_ =
      std::make_unique<platform::Engine>(scenes_, registry_, platform::Services{save_, prefs_},
                                         SeedOrClock(options.seed), options.localeId);
  for (const std::string& name : scenes_.SceneNames()) engine_->Scenes().Validate(name);
  engine_->Scenes().LoadScene("AdMob");
}

}  // namespace app
