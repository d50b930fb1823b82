#include "app/GameApp.h"

#include <chrono>
#include <stdexcept>

#include "app/DeviceRankingStore.h"
#include "app/LaunchChecks.h"
#include "gallery/Gallary.h"
#include "game/GameComponents.h"
#include "platform/cloud/RemoteCloudStore.h"
#include "platform/cloud/RemoteSaveTransfer.h"
#include "platform/cloud/ServerOrigin.h"
#include "platform/ui/EngineComponents.h"
#include "ranking/RankingComponents.h"
#include "services/ServiceComponents.h"
#include "session/ProcessRecords.h"
#include "session/SceneNames.h"

namespace app {

namespace {

// An empty folder would put the stores in whatever the working folder is;
// `main` always names one (the user's data folder unless --data-dir).
const std::filesystem::path& RequiredDataDir(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) throw std::invalid_argument("no data folder given");
  return dataDir;
}

std::string RankingServer(const std::string& requested) {
  return requested.empty() ? std::string(SOLMEA_RANKING_SERVER) : requested;
}

std::uint64_t SeedOrClock(std::uint64_t seed) {
  if (seed != 0) return seed;
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

GameApp::GameApp(const GameOptions& options)
    : save_(RequiredDataDir(options.dataDir),
            options.saveFileWriter ? options.saveFileWriter : platform::WriteFileAtomic),
      prefs_(options.dataDir),
      journal_(options.dataDir),
      texts_(game::GameTexts::Load(options.assetDir / "texts")),
      boards_(ranking::RankingBoards::Load(options.assetDir / "ranking" / "boards.json")),
      scenes_(options.assetDir / "scenes") {
  CheckNamesUsedInCode(texts_, scenes_);
  // A battle's end saves in the middle of a tap; the disk's sync must not stall it.
  save_.WriteInBackground(flushWriter_);
  prefs_.WriteInBackground(flushWriter_);
  journal_.WriteInBackground(flushWriter_);
  // The journal of the progress goes to the disk before the save that holds it.
  save_.FlushFirst([this] { journal_.Flush(); });
  platform::RegisterEngineComponents(registry_);
  game::RegisterGameComponents(registry_, texts_);
  ranking::RegisterRankingComponents(registry_, boards_, texts_,
                                     platform::ServerOrigin(RankingServer(options.rankingHome)));
  services::RegisterServiceComponents(registry_, texts_);
  gallery::RegisterGalleryComponents(registry_);
  services_ = std::make_unique<ServiceLayers>(options.services, registry_);
  const std::string server = RankingServer(options.rankingServer);
  cloud_ =
      OpenRankingStore(server, options.rankingTimeouts, options.dataDir, boards_, &credentials_);
  if (!options.transfer && !server.empty())
    ownTransfer_ = std::make_unique<platform::RemoteSaveTransfer>(server, options.rankingTimeouts,
                                                                  &credentials_);
  platform::SaveTransfer* transfer = options.transfer ? options.transfer : ownTransfer_.get();
  // The battle's rules draw from a stream of their own, so nothing the
  // screen draws moves them; both start from the launch's seed.
  const std::uint64_t seed = SeedOrClock(options.seed);
  game::Records().dice.Seed(seed);
  journal_.Launch(seed);
  services::SetJournal(&journal_);
  engine_ = std::make_unique<platform::Engine>(scenes_, registry_,
                                               platform::Services{.save = save_,
                                                                  .prefs = prefs_,
                                                                  .cloud = cloud_.get(),
                                                                  .transfer = transfer,
                                                                  .audio = &audio_,
                                                                  .store = &services_->Store()},
                                               seed, options.localeId);
  services_->Attach(engine_->Scenes(), engine_->Input(), engine_->Screen());
  for (const std::string& name : scenes_.SceneNames()) engine_->Scenes().Validate(name);
  engine_->Scenes().LoadScene(game::SceneNames::AdMob);
}

// The journal goes with this run; a later one sets its own.
GameApp::~GameApp() {
  if (services::Journal() == &journal_) services::SetJournal(nullptr);
  // The journal goes before the save that may still flush as it closes.
  save_.FlushFirst({});
  journal_.Flush();
}

std::unique_ptr<platform::CloudStore> OpenRankingStore(
    const std::string& server, platform::RemoteCloudStore::Timeouts timeouts,
    const std::filesystem::path& dataDir, const ranking::RankingBoards& boards,
    platform::SaveCredentials* credentials) {
  if (!server.empty())
    return std::make_unique<platform::RemoteCloudStore>(
        platform::RemoteCloudStore::Settings{server, timeouts, credentials});
  return OpenDeviceRankingStore(dataDir, ranking::StoreRules(boards));
}

}  // namespace app
