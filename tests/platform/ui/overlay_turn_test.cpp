// Overlays take turns: one asked for while another is up waits, hidden and
// untouchable, until the one in front has gone, whichever came first.
#include "platform/ui/OverlayTurn.h"

#include <gtest/gtest.h>

#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "support/EngineHarness.h"

namespace {

// Checks that two overlays loaded over a running game are shown one after the other. This helper
// builds an overlay scene from its name: a panel, and beside it a turn object whose component
// refers to the panel by name. The test loads two such scenes additively, ticking after each step,
// and reads both the panel's visibility and the component's waiting state.
std::string OverlayData(const std::string& name) {
  return R"({"objects": [
    {"name": ")" +
         name + R"(Panel", "box": [0, 0, 1080, 1920], "button": {}},
    {"name": ")" +
         name + R"(Turn", "components": [{"type": "OverlayTurn", "fields": {"Panel": ")" + name +
         R"(Panel"}}]}]})";
}

TEST(OverlayTurn, TheLaterOverlayWaitsHiddenUntilTheOneInFrontHasGone) {
  // Both orders are run, so load order must decide who waits, not the name.
  for (const auto& [first, second] : {std::pair{"Ad", "Review"}, std::pair{"Review", "Ad"}}) {
    SCOPED_TRACE(std::string(first) + " first");
    testsupport::EngineHarness harness;
    harness.AddAndLoad("Game", R"({"objects": [{"name": "GameScreen"}]})");
    harness.Library().Add("Ad", OverlayData("Ad"));
    harness.Library().Add("Review", OverlayData("Review"));
    platform::SceneManager& scenes = harness.Scenes();
    // Looks the object up on each call and dereferences it unchecked, so ask only about an overlay
    // whose scene is loaded.
    const auto waiting = [&](const std::string& name) {
      return scenes.Find(name + "Turn")->GetComponent<platform::OverlayTurn>()->Waiting();
    };
    const auto shown = [&](const std::string& name) {
      return scenes.Find(name + "Panel")->IsShown();
    };

    scenes.LoadScene(first, platform::LoadMode::Additive);
    harness.Tick();
    scenes.LoadScene(second, platform::LoadMode::Additive);
    harness.Tick();
    EXPECT_TRUE(shown(first));
    EXPECT_FALSE(waiting(first));
    EXPECT_FALSE(shown(second)) << "never drawn over the one in front, not even for a frame";
    EXPECT_TRUE(waiting(second));

    scenes.UnloadScene(first);
    harness.Tick();
    EXPECT_TRUE(shown(second));
    EXPECT_FALSE(waiting(second));
  }
}

}  // namespace
