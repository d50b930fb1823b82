#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "app/GameApp.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "session/ProcessRecords.h"
#include "support/TempDir.h"

namespace testsupport {

// The whole game over the real assets with chosen store-service settings
// (device language, failing ads or review), its stores in a data folder
// that can outlive one launch, so a test can launch the same install again.
class StoreGame {
 public:
  struct Settings {
    app::ServiceOptions services;
    std::uint64_t seed = 1;
  };

  explicit StoreGame(const std::filesystem::path& dataDir) : StoreGame(dataDir, Settings{}) {}
  StoreGame(const std::filesystem::path& dataDir, const Settings& settings) {
    game::Records().Reset();  // a new process
    app::GameOptions options;
    options.dataDir = dataDir;
    options.seed = settings.seed;
    options.localeId = "en_US";
    options.services = settings.services;
    if (options.services.language.empty()) options.services.language = "ja_JP.UTF-8";
    app_ = std::make_unique<app::GameApp>(options);
    Frame();  // the launch: the start scene loads and its controller starts
  }

  app::GameApp& App() { return *app_; }
  app::ServiceLayers& Layers() { return app_->Layers(); }
  platform::SaveStore& Save() { return app_->Save(); }
  game::SessionState& State() { return game::Session(); }
  platform::SceneManager& Scenes() { return app_->Engine().Scenes(); }

  void Frame(float deltaTime = 1.0f / 60.0f) { app_->Frame(deltaTime); }
  void Wait(float seconds) {
    for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) Frame();
  }
  // Runs a handler as a button press would, then the frame that applies its loads.
  void Press(const std::string& handler) {
    auto call = Scenes().FindHandler(handler);
    if (!call) throw std::runtime_error("no handler " + handler);
    call();
    Frame();
  }
  // Presses the button on the named object only if a player could: shown and enabled.
  bool Tap(const std::string& objectName) {
    auto* button = Object(objectName).GetComponent<platform::Button>();
    if (!button) throw std::runtime_error(objectName + " is not a button");
    const bool taken = button->Press();
    Frame();
    return taken;
  }
  void Load(const std::string& scene) {
    Scenes().LoadScene(scene);
    Frame();
  }
  // The battle scene with the tutorial finished, on the page PageInt names.
  void EnterBattle() {
    Save().WriteFlag("StartTuF", true);
    Load("Main");
  }

  bool HasScene(const std::string& name) { return Scenes().GetScene(name) != nullptr; }
  std::string TopScene() { return Scenes().LoadedScenes().back()->Name(); }
  platform::GameObject& Object(const std::string& name) {
    platform::GameObject* object = Scenes().Find(name);
    if (!object) throw std::runtime_error("no object " + name);
    return *object;
  }
  bool Shown(const std::string& name) { return Object(name).IsShown(); }
  std::string Text(const std::string& name) {
    auto* label = Object(name).GetComponent<platform::Label>();
    if (!label) throw std::runtime_error(name + " is not a label");
    return label->Text();
  }

 private:
  std::unique_ptr<app::GameApp> app_;
};

}  // namespace testsupport
