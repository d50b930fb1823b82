// What the renderer relies on to skip frames: every change to what is drawn
// moves the engine's revision on, and a screen that stands still leaves it.
#include "platform/scene/ChangeTracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "support/EngineHarness.h"
#include "support/GameHarness.h"

namespace {

// Offers the button its handler.
class Goes : public platform::Component {
 public:
  void Describe(platform::FieldBinder& binder) override {
    binder.Handler("Go", [] {});
  }
};

constexpr const char* Screen = R"({"scene": "Screen", "objects": [
  {"name": "Counter", "components": [{"type": "Goes"}]},
  {"name": "Title", "box": [0, 0, 1080, 200], "label": {"text": "はじめ", "size": 40}},
  {"name": "Go", "box": [0, 300, 400, 200], "color": "#3070B0", "button": {"handler": "Go"}},
  {"name": "Name", "box": [0, 600, 500, 100], "color": "#FFFFFF", "input": {"maxLength": 8}},
  {"name": "Panel", "box": [0, 800, 1080, 300], "color": "#202020"}]})";

TEST(ChangeTracker, EveryChangeToWhatIsDrawnCountsAndAStillFrameDoesNot) {
  testsupport::EngineHarness harness;
  harness.Registry().Register<Goes>("Goes");
  harness.AddAndLoad("Screen", Screen);
  platform::Scene& scene = *harness.Scenes().GetScene("Screen");
  auto& label = *scene.Find("Title")->GetComponent<platform::Label>();
  auto& button = *scene.Find("Go")->GetComponent<platform::Button>();
  auto& input = *scene.Find("Name")->GetComponent<platform::TextInput>();
  platform::GameObject& panel = *scene.Find("Panel");
  const auto revision = [&] { return harness.Engine().Changes().Revision(); };

  harness.Tick();
  const auto still = revision();
  harness.Tick();
  EXPECT_EQ(revision(), still) << "nothing changed";
  label.SetTextIfChanged("はじめ");
  button.SetInteractable(true);
  panel.SetActive(true);
  (void)std::as_const(panel).GetLayout();
  EXPECT_EQ(revision(), still) << "writes of what is already there";

  const std::pair<const char*, std::function<void()>> changes[] = {
      {"text", [&] { label.SetText("つづき"); }},
      {"mesh", [&] { label.MarkMeshDirty(); }},
      {"hidden", [&] { panel.SetActive(false); }},
      {"moved", [&] { panel.GetLayout().position[1] += 10.0f; }},
      {"dimmed", [&] { button.SetInteractable(false); }},
      {"switched off", [&] { label.SetEnabled(false); }},
      {"typed", [&] { input.SetText("ミオナ"); }},
      {"destroyed", [&] { harness.Scenes().Destroy(panel); }},
      {"unloaded", [&] { harness.Scenes().UnloadScene("Screen"), harness.Tick(); }},
  };
  for (const auto& [what, change] : changes) {
    const auto before = revision();
    change();
    EXPECT_GT(revision(), before) << what;
  }
}

// The battle screen once its encounter line has faded in: frame after frame
// shows the same picture, so the revision must stand still.
TEST(ChangeTracker, TheStandingBattleScreenChangesNothing) {
  testsupport::GameHarness game(7);
  game.EnterBattle();
  for (int i = 0; i < 60 * 6; ++i) game.Frame();
  const auto still = game.App().Engine().Changes().Revision();
  for (int i = 0; i < 120; ++i) game.Frame();
  EXPECT_EQ(game.App().Engine().Changes().Revision(), still);
  game.Press("Page1Go");
  EXPECT_GT(game.App().Engine().Changes().Revision(), still) << "a tap reloads the scene";
}

}  // namespace
