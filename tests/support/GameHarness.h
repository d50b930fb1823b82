#pragma once

#include <string>

#include "app/GameApp.h"
#include "game/Main.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "session/ProcessRecords.h"
#include "session/SessionState.h"
#include "support/NewProcess.h"
#include "support/TempDir.h"

namespace testsupport {

// The whole game over the real assets, with its stores in a temp folder and
// a fixed seed. The game's records are process-wide, so each harness starts
// them afresh, as a new process would.
class GameHarness {
 public:
  explicit GameHarness(std::uint64_t seed = 1, platform::SaveTransfer* transfer = nullptr)
      : app_(Options(dir_.Path(), seed, transfer)) {
    Frame();
  }
  // The same with its ranking on that server.
  GameHarness(std::uint64_t seed, const std::string& rankingServer)
      : app_(Options(dir_.Path(), seed, nullptr, rankingServer)) {
    Frame();
  }
  // The same over a data folder of the test's, so a later harness (a later
  // launch of the same install) finds what this one left.
  GameHarness(std::uint64_t seed, const std::string& rankingServer,
              const std::filesystem::path& dataDir)
      : dataDir_(dataDir), app_(Options(dataDir, seed, nullptr, rankingServer)) {
    Frame();
  }

  app::GameApp& App() { return app_; }
  platform::SaveStore& Save() { return app_.Save(); }
  game::SessionState& State() { return game::Session(); }
  const std::filesystem::path& DataDir() const { return dataDir_.empty() ? dir_.Path() : dataDir_; }

  void Frame(float deltaTime = 1.0f / 60.0f) { app_.Frame(deltaTime); }
  void Wait(float seconds) {
    for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) Frame();
  }
  // Runs a handler as a button press would, then the frame that applies its loads.
  void Press(const std::string& handler) {
    auto call = app_.Engine().Scenes().FindHandler(handler);
    if (!call) throw std::runtime_error("no handler " + handler);
    call();
    Frame();
  }
  // Presses the button on the named object as a player's tap would: only a
  // shown, enabled button takes it. Then the frame that applies its loads.
  bool Tap(const std::string& objectName) {
    auto* button = Object(objectName).GetComponent<platform::Button>();
    if (!button) throw std::runtime_error(objectName + " is not a button");
    const bool taken = button->Press();
    Frame();
    return taken;
  }
  // Goes straight into the battle scene with the tutorial finished.
  void EnterBattle() {
    Save().WriteFlag("StartTuF", true);
    app_.Engine().Scenes().LoadScene("Main");
    Frame();
  }
  void ReloadBattle() {
    app_.Engine().Scenes().LoadScene("Main");
    Frame();
  }

  platform::GameObject& Object(const std::string& name) {
    platform::GameObject* object = app_.Engine().Scenes().Find(name);
    if (!object) throw std::runtime_error("no object " + name);
    return *object;
  }
  bool Shown(const std::string& name) { return Object(name).IsShown(); }
  std::string Text(const std::string& name) {
    auto* label = Object(name).GetComponent<platform::Label>();
    if (!label) throw std::runtime_error(name + " is not a label");
    return label->Text();
  }
  // The battle controller of the loaded battle scene, to run a page or a
  // step of it on its own.
  game::Main& Battle() {
    auto* main = Object("GameController").GetComponent<game::Main>();
    if (!main) throw std::runtime_error("no battle controller");
    return *main;
  }
  platform::HeadlessAudio& Audio() { return app_.Audio(); }
  // The battle rules' own dice, which the tests pin.
  platform::Random& Rand() { return game::Records().dice; }

 private:
  static app::GameOptions Options(const std::filesystem::path& dataDir, std::uint64_t seed,
                                  platform::SaveTransfer* transfer,
                                  const std::string& rankingServer = {}) {
    app::GameOptions options;
    options.transfer = transfer;
    options.rankingServer = rankingServer;
    options.dataDir = dataDir;
    options.seed = seed;
    options.localeId = "en_US";
    // The language the tests are written for, whatever the machine's.
    options.services.language = "ja_JP.UTF-8";
    return options;
  }

  NewProcess newProcess_;
  TempDir dir_;
  std::filesystem::path dataDir_;
  app::GameApp app_;
};

}  // namespace testsupport
