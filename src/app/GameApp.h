#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "game/GameTexts.h"
#include "platform/core/Engine.h"
#include "platform/storage/PlainPrefs.h"
#include "platform/storage/SaveStore.h"

namespace app {

struct GameOptions {
  std::filesystem::path assetDir = SOLMEA_ASSET_DIR;
  std::filesystem::path dataDir;  // empty: the user's data folder
  std::uint64_t seed = 0;         // 0: seeded from the clock
  std::string localeId;           // empty: the device's number format
};

// One run of the game: the stores, the game's content, the engine with
// every component kind registered, and the start scene requested as on a
// phone's launch. Every scene file is checked when the app is made, so a
// broken file stops the launch with a clear message instead of a later tap.
class GameApp {
 public:
  explicit GameApp(const GameOptions& options);

  platform::Engine& Engine() { return *engine_; }
  platform::SaveStore& Save() { return save_; }
  platform::PlainPrefs& Prefs() { return prefs_; }
  void Frame(float deltaTime) { engine_->Tick(deltaTime); }

 private:
  platform::SaveStore save_;
  platform::PlainPrefs prefs_;
  game::GameTexts texts_;
  platform::SceneLibrary scenes_;
  platform::ComponentRegistry registry_;
  std::unique_ptr<platform::Engine> engine_;
};

std::filesystem::path ResolveDataDir(const std::filesystem::path& requested);

}  // namespace app
