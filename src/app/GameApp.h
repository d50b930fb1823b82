#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ServiceLayers.h"
#include "platform/audio/HeadlessAudio.h"
#include "platform/cloud/CloudStore.h"
#include "platform/cloud/RemoteCloudStore.h"
#include "platform/cloud/SaveTransfer.h"
#include "platform/core/Engine.h"
#include "platform/core/FixedStepLoop.h"
#include "platform/storage/FlushWriter.h"
#include "platform/storage/PlainPrefs.h"
#include "platform/storage/SaveStore.h"
#include "ranking/RankingBoards.h"
#include "services/JournalCredentials.h"
#include "services/JournalRecorder.h"
#include "session/GameTexts.h"

namespace app {

struct GameOptions {
  std::filesystem::path assetDir = SOLMEA_ASSET_DIR;
  std::filesystem::path dataDir;  // where the stores live; required
  std::uint64_t seed = 0;         // 0: seeded from the clock
  std::string localeId;           // the number format's locale, such as "de_DE"; empty: en_US
  // The ranking server to use; empty: the build's, else the store on the device.
  std::string rankingServer;
  // The server the build ranks at when nothing is named, when that is not
  // the build's own (a page ranking at its own origin); empty: the build's.
  // Record ids it issued keep the key saves have always had.
  std::string rankingHome;
  // How long that server may take before a request counts as failed.
  platform::RemoteCloudStore::Timeouts rankingTimeouts;
  // The save transfer to use instead of that server's (a test's stand-in);
  // none: the server's, when there is one.
  platform::SaveTransfer* transfer = nullptr;
  // The device language and the store services' back ends.
  ServiceOptions services;
  // How the save's files are replaced; empty: on the disk (a test gives one
  // that fills up).
  platform::AtomicWriter saveFileWriter;
};

// One run of the game: the stores, the game's content, the engine with
// every component kind registered, and the start scene requested as on a
// phone's launch. Every scene file is checked when the app is made, so a
// broken file stops the launch with a clear message instead of a later tap.
class GameApp {
 public:
  explicit GameApp(const GameOptions& options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  platform::Engine& Engine() { return *engine_; }
  platform::SaveStore& Save() { return save_; }
  platform::PlainPrefs& Prefs() { return prefs_; }
  services::JournalRecorder& Journal() { return journal_; }
  // What the game plays; headless until the window brings a real mixer.
  platform::HeadlessAudio& Audio() { return audio_; }
  // Ads, review, reminders, links and the device, as the game reaches them.
  ServiceLayers& Layers() { return *services_; }
  const game::GameTexts& Texts() const { return texts_; }
  // The scene files, as read from the assets.
  platform::SceneLibrary& Scenes() { return scenes_; }
  // One displayed frame of a host (the window, the driver): the clock plays
  // the whole 1/60 s steps that the elapsed seconds make.
  void Tick(double elapsedSeconds) { clock_.Tick(elapsedSeconds); }
  platform::FixedStepLoop& Clock() { return clock_; }
  // One step of exactly that length, past the clock, for tests and
  // benchmarks that play frames of other lengths.
  void Frame(float deltaTime) { engine_->Tick(deltaTime); }

 private:
  // Before the stores, so that their last flushes are written before it goes.
  platform::FlushWriter flushWriter_;
  platform::SaveStore save_;
  platform::PlainPrefs prefs_;
  // The journal of the progress, beside the save (services/JournalRecorder.h).
  services::JournalRecorder journal_;
  // What the journal gives a server that verifies saves.
  services::JournalCredentials credentials_{journal_};
  // Before the engine, whose audio sources stop their clips as it goes.
  platform::HeadlessAudio audio_;
  game::GameTexts texts_;
  ranking::RankingBoards boards_;
  // Before the engine, which delivers the store's answers every frame.
  std::unique_ptr<platform::CloudStore> cloud_;
  // The same server's save transfer, when it has one and the options give none.
  std::unique_ptr<platform::SaveTransfer> ownTransfer_;
  platform::SceneLibrary scenes_;
  platform::ComponentRegistry registry_;
  // Before the engine, which delivers their callbacks every frame.
  std::unique_ptr<ServiceLayers> services_;
  std::unique_ptr<platform::Engine> engine_;
  platform::FixedStepLoop clock_{[this](float step) { engine_->Tick(step); },
                                 {.due = [this] { return engine_->NextStepDue(); },
                                  .rested = [this](double seconds) { engine_->Rest(seconds); }}};
};

// The ranking's data store: our server when one is named (by the options,
// else by the build), else the store in the player's data folder
// (DeviceRankingStore.h).
std::unique_ptr<platform::CloudStore> OpenRankingStore(
    const std::string& server, platform::RemoteCloudStore::Timeouts timeouts,
    const std::filesystem::path& dataDir, const ranking::RankingBoards& boards,
    platform::SaveCredentials* credentials = nullptr);

}  // namespace app
