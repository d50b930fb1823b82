#include "app/GameApp.h"

#include <chrono>

#include "gallery/Gallary.h"
#include "game/GameComponents.h"
#include "platform/cloud/RemoteCloudStore.h"
#include "platform/cloud/SqliteCloudStore.h"
#include "platform/storage/DataDir.h"
#include "platform/ui/EngineComponents.h"
#include "ranking/RankingComponents.h"
#include "services/ServiceComponents.h"

namespace app {

std::filesystem::path ResolveDataDir(const std::filesystem::path& requested) {
  return requested.empty() ? platform::DefaultDataDir() : requested;
}

namespace {

std::string RankingServer(const std::string& requested) {
  return requested.empty() ? std::string(SOLMEA_RANKING_SERVER) : requested;
}

std::uint64_t SeedOrClock(std::uint64_t seed) {
  if (seed != 0) return seed;
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

GameApp::GameApp(const GameOptions& options)
    : save_(ResolveDataDir(options.dataDir)),
      prefs_(ResolveDataDir(options.dataDir)),
      texts_(game::GameTexts::Load(options.assetDir / "texts")),
      boards_(ranking::RankingBoards::Load(options.assetDir / "ranking" / "boards.json")),
      scenes_(options.assetDir / "scenes") {
  // A battle's end saves in the middle of a tap; the disk's sync must not stall it.
  save_.WriteInBackground(flushWriter_);
  prefs_.WriteInBackground(flushWriter_);
  platform::RegisterEngineComponents(registry_);
  game::RegisterGameComponents(registry_, texts_);
  ranking::RegisterRankingComponents(registry_, boards_, texts_);
  services::RegisterServiceComponents(registry_, texts_);
  gallery::RegisterGalleryComponents(registry_);
  services_ = std::make_unique<ServiceLayers>(options.services, registry_);
  cloud_ = OpenRankingStore(RankingServer(options.rankingServer), options.rankingTimeouts,
                            ResolveDataDir(options.dataDir), boards_);
  engine_ = std::make_unique<platform::Engine>(scenes_, registry_,
                                               platform::Services{.save = save_,
                                                                  .prefs = prefs_,
                                                                  .cloud = cloud_.get(),
                                                                  .audio = &audio_,
                                                                  .store = &services_->Store()},
                                               SeedOrClock(options.seed), options.localeId);
  services_->Attach(engine_->Scenes());
  for (const std::string& name : scenes_.SceneNames()) engine_->Scenes().Validate(name);
  engine_->Scenes().LoadScene("AdMob");
}

std::unique_ptr<platform::CloudStore> OpenRankingStore(
    const std::string& server, platform::RemoteCloudStore::Timeouts timeouts,
    const std::filesystem::path& dataDir, const ranking::RankingBoards& boards) {
  if (!server.empty())
    return std::make_unique<platform::RemoteCloudStore>(
        platform::RemoteCloudStore::Settings{server, timeouts});
  return std::make_unique<platform::SqliteCloudStore>(dataDir / "ranking.sqlite",
                                                      ranking::StoreRules(boards));
}

}  // namespace app
