#include "platform/ui/VerticalLayout.h"

#include <gtest/gtest.h>

#include "platform/scene/LayoutMath.h"
#include "platform/scene/Scene.h"
#include "support/EngineHarness.h"

namespace {

// A list whose rows are added at run time, as the ranking's are.
constexpr const char* ListScene = R"({"scene": "List", "objects": [
  {"name": "Content", "box": [40, 500, 900, 1000],
   "components": [{"type": "VerticalLayout", "fields": {"spacing": 10, "padding": 5}}],
   "children": [{"name": "Header", "box": [0, 0, 900, 80]}]}],
 "templates": [{"name": "Row", "box": [20, 0, 860, 40]}]})";

TEST(VerticalLayout, StacksActiveRowsFromTheTopInTheirOwnHeights) {
  testsupport::EngineHarness harness;
  harness.AddAndLoad("List", ListScene);
  platform::Scene& scene = *harness.Scenes().GetScene("List");
  platform::GameObject* content = scene.Find("Content");
  platform::GameObject& first = scene.Instantiate("Row", content);
  platform::GameObject& hidden = scene.Instantiate("Row", content);
  platform::GameObject& second = scene.Instantiate("Row", content);
  hidden.SetActive(false);
  harness.Tick();

  EXPECT_EQ(platform::ScreenRectOf(*scene.Find("Header")),
            (platform::ScreenRect{40, 505, 900, 80}));
  // An inactive row takes no room; rows keep their own x and width.
  EXPECT_EQ(platform::ScreenRectOf(first), (platform::ScreenRect{60, 595, 860, 40}));
  EXPECT_EQ(platform::ScreenRectOf(second), (platform::ScreenRect{60, 645, 860, 40}));
}

}  // namespace
