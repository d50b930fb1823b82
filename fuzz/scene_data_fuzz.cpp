// Scene files as the game reads them: the parser, then the builder with all
// its name checks, then a load that wakes the components, a few frames, a
// copy of every template and a press of every button. Broken data must stop
// with a SceneError; anything else that escapes, or any fault on the way, is
// a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/HeadlessAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/FieldBinder.h"
#include "platform/storage/PlainPrefs.h"
#include "platform/storage/SaveStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EngineComponents.h"
#include "support/TempDir.h"

namespace {

// A component with a field of every kind the binder knows, so that data can
// reach each check that the game's own components rely on.
class EveryField final : public platform::Component {
 public:
  void Describe(platform::FieldBinder& b) override {
    b.Object("Target", target_);
    b.ObjectList("Targets", targets_);
    b.Ref("Caption", caption_);
    b.Float("Delay", delay_);
    b.Int("Count", count_);
    b.Bool("Loop", loop_);
    b.Text("Message", message_);
    b.TextList("Lines", lines_);
    b.Colour("Tint", tint_);
    b.Handler("Go", [this] { ++calls_; });
    b.HandlerRef("OnDone", onDone_, onDoneName_);
  }
  void Update(float) override {
    if (onDone_) onDone_();
  }

 private:
  platform::GameObject* target_ = nullptr;
  std::vector<platform::GameObject*> targets_;
  platform::Button* caption_ = nullptr;
  float delay_ = 0;
  std::int32_t count_ = 0;
  bool loop_ = false;
  std::string message_;
  std::vector<std::string> lines_;
  platform::Color tint_;
  std::function<void()> onDone_;
  std::string onDoneName_;
  int calls_ = 0;
};

// One engine for the whole run, over scenes given as text.
struct World {
  World()
      : save(folder.Path()),
        prefs(folder.Path()),
        library(folder.Path() / "no-scenes"),
        engine(Make(*this)) {
    library.Add("Empty", "{}");
  }
  static platform::Engine Make(World& w) {
    platform::RegisterEngineComponents(w.registry);
    w.registry.Register<EveryField>("EveryField");
    return platform::Engine(w.library, w.registry,
                            platform::Services{.save = w.save, .prefs = w.prefs, .audio = &w.audio},
                            1, "en_US");
  }

  testsupport::TempDir folder{"solmea-fuzz", testsupport::TempDir::Place::InMemory};
  platform::SaveStore save;
  platform::PlainPrefs prefs;
  platform::HeadlessAudio audio;
  platform::SceneLibrary library;
  platform::ComponentRegistry registry;
  platform::Engine engine;
};

void PressEveryButton(platform::Scene& scene) {
  std::vector<platform::Button*> buttons;
  scene.ForEachObject([&](platform::GameObject& object) {
    if (auto* button = object.GetComponent<platform::Button>()) buttons.push_back(button);
  });
  for (auto* button : buttons) button->Press();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::SetLogThreshold(platform::LogLevel::Error);
  static World world;
  auto& scenes = world.engine.Scenes();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    world.library.Add("Fuzz", text);
    scenes.Validate("Fuzz");
  } catch (const platform::SceneError&) {
    return 0;
  }

  scenes.LoadScene("Fuzz");
  world.engine.Tick(1.0f / 60.0f);
  if (platform::Scene* scene = scenes.GetScene("Fuzz")) {
    const platform::SceneData& sceneData = world.library.Get("Fuzz");
    platform::GameObject* parent = scene->Roots().empty() ? nullptr : scene->Roots()[0].get();
    for (const auto& [name, object] : sceneData.templates) {
      try {
        scene->Instantiate(name, parent);
      } catch (const platform::SceneError&) {
      }
    }
    world.engine.Tick(1.0f / 60.0f);
    PressEveryButton(*scene);
    world.engine.Tick(0.5f);
  }
  // Off the stage before the next input replaces the data it was built from.
  scenes.LoadScene("Empty");
  world.engine.Tick(1.0f / 60.0f);
  return 0;
}
