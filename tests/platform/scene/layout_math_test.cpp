#include "platform/scene/LayoutMath.h"

#include <gtest/gtest.h>

#include "platform/scene/SceneData.h"

namespace {

using platform::Layout;
using platform::PlaceInParent;
using platform::ScreenRect;

Layout LayoutOf(const std::string& objectJson) {
  return platform::ParseSceneData(R"({"objects": [)" + objectJson + "]}", "L").objects.at(0).layout;
}

TEST(LayoutMath, PlacesObjectsAsTheirDataSays) {
  const ScreenRect parent{100, 200, 1000, 500};
  struct Case {
    const char* object;
    ScreenRect expected;
  };
  for (const Case& c : {
           Case{R"({"name": "Fill"})", {100, 200, 1000, 500}},
           Case{R"({"name": "Box", "box": [10, 20, 300, 40]})", {110, 220, 300, 40}},
           Case{R"({"name": "Centre", "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                "size": [200, 100]}})",
                {500, 400, 200, 100}},
           Case{R"({"name": "Inset", "rect": {"size": [-40, -20]}})", {120, 210, 960, 480}},
           Case{R"({"name": "BottomBar", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0],
                "pivot": [0.5, 0], "size": [0, 80], "pos": [0, 10]}})",
                {100, 610, 1000, 80}},
       }) {
    EXPECT_EQ(PlaceInParent(LayoutOf(c.object), parent), c.expected) << c.object;
  }
}

TEST(LayoutMath, HitTestIncludesTopLeftEdgeOnly) {
  const ScreenRect rect{10, 10, 5, 5};
  EXPECT_TRUE(rect.Contains(10, 10));
  EXPECT_TRUE(rect.Contains(14.9f, 14.9f));
  EXPECT_FALSE(rect.Contains(15, 12));
  EXPECT_FALSE(rect.Contains(9.9f, 12));
}

}  // namespace
